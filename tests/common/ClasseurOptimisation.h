#pragma once
// Rations to optimise, written into the ration data module as a user would
// leave them in the optimisation view: feed lines (from the feed library or
// with values of their own) with their computed flag, quantity bounds and
// unit, choice groups, and the ration's minimum and maximum constraints. The
// optimisation tests, the fixture writer and the optimisation benchmark share
// them, over a program folder of their own with the default data.
#include "ProgrammeSurCopie.h"

#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace optimfix {

using Valeurs = std::vector<std::pair<const char*, double>>;

// A line: a library feed (0: values of its own, DRA_NOALI the order / 10), its
// quantity as fed, whether the optimisation computes it, its price (currency 1
// per tonne; per tonne of DM for a forage), its bounds and their unit, its kind
// and sub-line (choice groups, custom-feed components), and values that replace
// the library's.
struct Ligne {
    int aliment = 0;
    double kgmb = 0;
    bool calcule = false;
    double prix = 0;
    std::optional<double> qmin = {}, qmax = {};
    const char* unite = "Kg";
    int type1 = 1, type2 = 0;
    int ordre = 0; // 0: the next order (10, 20 ...); a choice alternative gives its head's
    Valeurs valeurs = {};
    const char* nom = nullptr;
    // Fields given as text (flags, names), after the values.
    std::vector<std::pair<const char*, const char*>> textes = {};
};

struct Ration {
    int production = 10020;
    Valeurs entete;
    std::vector<Ligne> lignes;
    Valeurs min, max; // CRA_ codes without the prefix
    const char* libelle = nullptr;
};

// A dairy cow of 650 kg giving 30 kg of milk.
inline const Valeurs Vache = {{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40},
                              {"RAT_TP", 31},     {"RAT_ETATCORP", 3},  {"RAT_STADE_LACT", 12}};

// The program's globals over a copy of the default data folder, the feed
// library, the engine and a data module holding a new workbook.
class Environnement {
public:
    explicit Environnement(bool AvecAliments = true)
    {
        app->NomUtilisateur = "VELANTIX";
        app->NumerosGroupes = {"0"};
        if (AvecAliments)
            m_programme.chargerAliments();
    }
    Environnement(const Environnement&) = delete;
    Environnement& operator=(const Environnement&) = delete;

    std::string dossier() const { return m_programme.dossier.path(); }

    // Opens a workbook file.
    bool ouvrir(const std::string& fichier) { return m_programme.Ouvrir(fichier); }
    // Makes ration No the current one.
    bool choisir(int no) { return m_programme.Choisir(no); }
    // Ration No has a line whose quantity the optimisation computes.
    bool ligneACalculer(int no)
    {
        auto& l = *dm->RatFichierDetailRation;
        const bool filtre = l.filtered();
        if (filtre)
            l.setFiltered(false);
        bool trouve = false;
        for (l.first(); !l.eof() && !trouve; l.next())
            trouve = l.fieldByName("DRA_NORAT").asInteger() == no && l.fieldByName("DRA_OPTICALC").asBoolean();
        if (filtre)
            l.setFiltered(true);
        return trouve;
    }
    std::vector<int> numeros() { return m_programme.Numeros(); }

    // A new workbook holding the rations, one after the other.
    void remplir(const std::vector<Ration>& rations)
    {
        dm->FichierRation().NomFichier = TDmRation::NomClasseurSansTitre();
        app->FichierModele.clear();
        bool premiere = true;
        for (const Ration& r : rations) {
            app->TypeRation = r.production;
            if (premiere)
                dm->NouveauClasseur();
            else
                dm->AjouterRation();
            premiere = false;
            remplirRation(r);
        }
    }

    vx::ui::ScriptedUi ui;

private:
    vx::ui::ScopedUi m_scoped{ui};
    ProgrammeSurCopie m_programme;

public:
    TRatFichierAliment& aliments = m_programme.Aliments();
    TRatApplication* const app = &m_programme.App();
    TCalculRation& moteur = m_programme.Moteur();
    TDmRation* const dm = &m_programme.Dm();

private:
    void remplirRation(const Ration& r)
    {
        auto& rat = *dm->RatFichierRation;
        rat.last();
        rat.edit();
        rat.fieldByName("RAT_TYPERAT").setAsInteger(r.production);
        rat.fieldByName("RAT_ESPECE").setAsInteger(r.production / 1000);
        rat.fieldByName("RAT_LIBELLE").setAsString(r.libelle ? r.libelle : "Ration " + std::to_string(r.production));
        for (const auto& [champ, v] : r.entete)
            rat.fieldByName(champ).setAsFloat(v);
        rat.post();
        const int no = rat.fieldByName("RAT_NORAT").asInteger();
        auto& l = *dm->RatFichierDetailRation;
        auto occupe = dm->Occuper();
        int ordre = 0;
        for (const Ligne& a : r.lignes) {
            const int o = a.ordre ? a.ordre : (ordre += 10);
            if (a.ordre > ordre)
                ordre = a.ordre;
            // The blank line of that order, or a new one (beyond the first lines, sub-lines).
            bool trouve = false;
            if (a.type2 == 0)
                for (l.first(); !l.eof() && !trouve; l.next())
                    if (l.fieldByName("DRA_ORDRE").asInteger() == o && l.fieldByName("DRA_NOALI").isNull() &&
                        l.fieldByName("DRA_TYPE2LIGNE").asInteger() == 0) {
                        trouve = true;
                        break;
                    }
            if (trouve)
                l.edit();
            else
                l.append();
            l.fieldByName("DRA_NORAT").setAsInteger(no);
            l.fieldByName("DRA_ORDRE").setAsInteger(o);
            if (a.aliment > 0) {
                const std::array<vx::Variant, 1> cle{vx::Variant(std::int32_t(a.aliment))};
                if (!aliments.locate("ALI_NO", cle))
                    throw std::runtime_error("feed " + std::to_string(a.aliment) + " not in the library");
                dm->RemplirLigneDepuisAliment(aliments, l);
                l.fieldByName("DRA_NOALI").setAsInteger(a.aliment);
            } else {
                l.fieldByName("DRA_NOALI").setAsInteger(o / 10);
                // The values the checks require, 0 where the feed has none.
                for (const char* champ : {"DRA_UFL", "DRA_PDIN", "DRA_PDIE", "DRA_CATOT", "DRA_CADIG", "DRA_PTOT",
                                          "DRA_PDIG", "DRA_MGTOT", "DRA_MGDIG"})
                    l.fieldByName(champ).setAsFloat(0);
                l.fieldByName("DRA_PMS").setAsFloat(100);
            }
            if (a.nom)
                l.fieldByName("DRA_NOM").setAsString(a.nom);
            else if (l.fieldByName("DRA_NOM").isNull())
                l.fieldByName("DRA_NOM").setAsString("Aliment " + std::to_string(o) + "-" + std::to_string(a.type2));
            for (const auto& [champ, v] : a.valeurs)
                l.fieldByName(champ).setAsFloat(v);
            for (const auto& [champ, v] : a.textes)
                l.fieldByName(champ).setAsString(v);
            l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(a.type1);
            l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(a.type2);
            const double pms = l.fieldByName("DRA_PMS").asFloat();
            l.fieldByName("DRA_KGMB").setAsFloat(a.kgmb);
            l.fieldByName("DRA_KGMS").setAsFloat(a.kgmb * pms / 100);
            l.fieldByName("DRA_CALC").setAsBoolean(false);
            l.fieldByName("DRA_OPTICALC").setAsBoolean(a.calcule);
            l.fieldByName("DRA_COUT1").setAsFloat(a.prix);
            l.fieldByName("DRA_OPTIUNITE").setAsString(a.unite);
            if (a.qmin)
                l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(*a.qmin);
            else
                l.fieldByName("DRA_OPTIQTEMIN").clear();
            if (a.qmax)
                l.fieldByName("DRA_OPTIQTEMAX").setAsFloat(*a.qmax);
            else
                l.fieldByName("DRA_OPTIQTEMAX").clear();
            if (!l.post())
                throw std::runtime_error("line not posted");
        }
        borner(*dm->RatMin, no, r.min);
        borner(*dm->RatMax, no, r.max);
    }

    static void borner(TRatFichierCumulRation& t, int no, const Valeurs& bornes)
    {
        const bool filtre = t.filtered();
        if (filtre)
            t.setFiltered(false);
        bool trouve = false;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("CRA_NORAT").asInteger() == no) {
                trouve = true;
                break;
            }
        if (!trouve)
            throw std::runtime_error("no constraint row for ration " + std::to_string(no));
        t.edit();
        for (const auto& [code, v] : bornes)
            t.fieldByName(std::string("CRA_") + code).setAsFloat(v);
        t.post();
        if (filtre)
            t.setFiltered(true);
    }

};

} // namespace optimfix
