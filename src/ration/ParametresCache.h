#pragma once
// The parameter-set cache: one loaded parameter table per production for the
// whole run, so that moving between rations of already used productions reads
// no file again. A production whose files fail to load is not cached, so the
// next selection tries again.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TRatParametres;

class TParametresCache {
public:
    // Opens and loads the table of a production; nothing on failure.
    using Ouvreur = std::function<std::unique_ptr<TRatParametres>(int TypeRation)>;

    // Tables are read from RepertoireData; a test may give its own opener.
    explicit TParametresCache(std::string RepertoireData, Ouvreur ouvreur = {});
    ~TParametresCache();
    TParametresCache(const TParametresCache&) = delete;
    TParametresCache& operator=(const TParametresCache&) = delete;

    // The cached table of a production, or nothing.
    TRatParametres* TrouverParametresTypeRation(int TypeRation) const;
    // A new table of the production loaded from the data folder; nothing (and no
    // message of its own) when the load fails.
    std::unique_ptr<TRatParametres> OuvrirParametresTypeRation(int TypeRation) const;

    // Makes a production current: the cached table (opened and cached on first
    // use) goes to Courants, nothing when it cannot be opened. TypeCalcul takes
    // the integer of the "Objectifs" formula; it keeps its previous value and
    // the result is false when the table or the entry is missing or not an integer.
    bool Choisir(int TypeRation, TRatParametres*& Courants, int& TypeCalcul);

    // Saves every cached table that holds records; false when one failed (the
    // others are still saved). Numbers of the failed productions in *Echecs.
    bool SauverTout(std::vector<int>* Echecs = nullptr);

    // True when a production failed to load while none has loaded yet and the
    // data folder holds no other production's files: no production can be used
    // at all, and the program ends.
    bool AucuneProductionUtilisable() const { return m_echecSansProduction && m_tables.empty(); }

    // Tells the user that a parameter file is missing (TexteId 100039) or
    // unreadable (100040), the file named once while the cache lives: a
    // production retried at every change of ration, or whose number is also its
    // family's, is not reported again. A Production other than 0 is named as the
    // one whose rations cannot be calculated without the file.
    void SignalerFichier(int TexteId, const std::string& Fichier, int Production) const;

    int Count() const { return int(m_tables.size()); }
    TRatParametres* Item(int i) const { return m_tables.at(std::size_t(i)).get(); }
    // Frees table i and takes it off the list: the next selection reads its files again.
    void Retirer(int i);

private:
    // The data folder holds the user and system files of a production other than Sauf.
    bool AutreProductionPresente(int Sauf) const;

    std::string m_repertoire;
    Ouvreur m_ouvreur;
    std::vector<std::unique_ptr<TRatParametres>> m_tables;
    bool m_echecSansProduction = false;
    mutable std::set<std::string> m_signales; // text id and file of what was said
};

// The cache of the run, created and freed by the main window; nothing outside it.
extern TParametresCache* ParametresCache;

// Makes the production current for the program: RatApp.ParametresCourants and
// RatApp.TypeCalcul through the cache (see TParametresCache::Choisir). False when
// there is no cache, no table or no integer "Objectifs"; a calculation must not run then.
bool ChoisirParametresTypeRation(int TypeRation);

// The production's name from the texts; a number the texts do not know (a
// workbook made for a production this edition lacks) is named by its number.
std::string NomProduction(int TypeRation);
