#include "ProgrammeSansFenetre.h"

#include "CalculRation.h"
#include "ParseCritere.h"
#include "ServicesCalculMoteur.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/ParametresCache.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <array>
#include <exception>
#include <filesystem>
#include <stdexcept>

struct TProgrammeSansFenetre::Pieces {
    std::unique_ptr<TTraductor> textes; // only when no texts were installed before
    std::unique_ptr<TRatApplication> app;
    std::unique_ptr<TParametresCache> cache;
    std::unique_ptr<TCalculRation> moteur;
    std::unique_ptr<TDmRation> dm;
    TESFichierAliment fichierAliments;
    TRatFichierAliment aliments;
};

TProgrammeSansFenetre::TProgrammeSansFenetre() = default;

TProgrammeSansFenetre::~TProgrammeSansFenetre() { Arreter(); }

void TProgrammeSansFenetre::Arreter()
{
    if (!m)
        return;
    if (m->moteur) {
        m->moteur->SetTables(nullptr, nullptr, nullptr, nullptr, nullptr);
        // The production's tables belong to the cache, which goes first.
        if (m->moteur->Critere)
            m->moteur->Critere->SetParametres(nullptr);
    }
    if (m->app)
        m->app->ParametresCourants = nullptr;
    if (m->dm)
        m->dm->RatFichierAliment = nullptr;
    m->dm.reset();
    if (CalculRation == m->moteur.get())
        CalculRation = nullptr;
    m->moteur.reset();
    if (ParametresCache == m->cache.get())
        ParametresCache = nullptr;
    m->cache.reset();
    if (RatApp == m->app.get())
        RatApp = nullptr;
    m->app.reset();
    if (m->textes && Traductor == m->textes.get())
        Traductor = nullptr;
    m.reset();
}

bool TProgrammeSansFenetre::Demarrer(const std::string& DossierProgramme, int Langue)
{
    Arreter();
    m_erreur.clear();
    std::string dossier = DossierProgramme;
    if (!dossier.empty() && dossier.back() != '/' && dossier.back() != '\\')
        dossier += '/';
    const std::string data = dossier + "Data/";
    std::error_code ec;
    if (!std::filesystem::is_directory(data, ec)) {
        m_erreur = data + ": no data folder";
        return false;
    }
    vx::FormatSettings::setDecimalSeparator('.');
    m = std::make_unique<Pieces>();
    try {
        if (!Traductor) {
            m->textes = std::make_unique<TTraductor>(data);
            m->textes->ChargerLangue(Langue);
            Traductor = m->textes.get();
        }
        m->app = std::make_unique<TRatApplication>(dossier);
        RatApp = m->app.get();
        m->app->RemplirChampsSaisieRation();
        m->cache = std::make_unique<TParametresCache>(m->app->RepertoireData);
        ParametresCache = m->cache.get();
        m->moteur = std::make_unique<TCalculRation>();
        CalculRation = m->moteur.get();
        m->dm = std::make_unique<TDmRation>(&ServicesCalculMoteur(), nullptr, m->cache.get());
        m->moteur->SetTables(m->dm->RatFichierRation.get(), m->dm->RatFichierCumulRation.get(),
                             m->dm->RatFichierDetailRation.get(), m->dm->RatFichierResultatRation.get(),
                             m->dm->RatFichierParamRation.get());
    } catch (const std::exception& e) {
        m_erreur = data + ": " + e.what();
        Arreter();
        return false;
    }
    return true;
}

bool TProgrammeSansFenetre::ChargerAliments(const std::string& Fichier)
{
    Verifier();
    m->dm->RatFichierAliment = nullptr;
    m->fichierAliments.NomFichierPrinc = Fichier;
    m->fichierAliments.NomFichierSec = Fichier;
    if (!m->fichierAliments.ChargerFichiersAliment(m->aliments, TESFichierAliment::PartieLesDeux, true, false, false,
                                                   true)) {
        m_erreur = Fichier + ": feed library not read";
        return false;
    }
    m->dm->RatFichierAliment = &m->aliments;
    return true;
}

bool TProgrammeSansFenetre::Ouvrir(const std::string& Classeur)
{
    Dm().FichierRation().NomFichier = Classeur;
    if (!Dm().OuvrirClasseur()) {
        m_erreur = Classeur + ": cannot be read";
        return false;
    }
    return true;
}

std::vector<int> TProgrammeSansFenetre::Numeros()
{
    std::vector<int> v;
    auto& r = *Dm().RatFichierRation;
    for (r.first(); !r.eof(); r.next())
        v.push_back(r.fieldByName("RAT_NORAT").asInteger());
    return v;
}

bool TProgrammeSansFenetre::Choisir(int No)
{
    const std::array<vx::Variant, 1> cle{vx::Variant(std::int32_t(No))};
    if (!Dm().RatFichierRation->locate("RAT_NORAT", cle))
        return false;
    Moteur().NoRation = No;
    return true;
}

void TProgrammeSansFenetre::Verifier() const
{
    if (!m || !m->dm)
        throw std::logic_error("the program is not started");
}

TRatApplication& TProgrammeSansFenetre::App() { return Verifier(), *m->app; }
TParametresCache& TProgrammeSansFenetre::Cache() { return Verifier(), *m->cache; }
TCalculRation& TProgrammeSansFenetre::Moteur() { return Verifier(), *m->moteur; }
TDmRation& TProgrammeSansFenetre::Dm() { return Verifier(), *m->dm; }
TRatFichierAliment& TProgrammeSansFenetre::Aliments() { return Verifier(), m->aliments; }
