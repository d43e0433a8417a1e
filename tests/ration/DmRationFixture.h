/*
 * Builds a fresh in-memory workbook around a TDmRation for each test. SetUp installs the scripted
 * user interface, creates the application on a scratch folder with a fixed user, group and ration
 * type, and opens the current parameter table. It then builds the module on the recording
 * calculation and window services and opens any workbook table not yet active. TearDown destroys
 * the module before the application and clears both global pointers, so tests that loop over cases
 * call TearDown then SetUp to start clean. The helpers add rations and lines the way the workbook
 * operations do, and read rows back.
 */
#pragma once
// An in-memory workbook for the ration data module: the application object on
// a scratch folder, scripted user interface, recording engine and main window.
#include "core/RatApplication.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesCalcul.h"
#include "ration/ServicesFenetrePrincipale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Calculation services: SetNoRation records each ration number passed, distributions and
// CalculAutoPA calls are counted, and the value methods return the configured fields. With echouer
// set, NiveauEtable throws.
class FakeCalcul : public IServicesCalcul {
public:
    std::vector<int> noRations;
    int distributions = 0;
    int autoPA = 0;
    double lait = 0, laitPotentiel = 0, niveau = 0, etat = 0, ecart = 0;
    bool echouer = false; // the animal equations throw
    void SetNoRation(int n) override { noRations.push_back(n); }
    void CalculerQuantitesDistribuees() override { ++distributions; }
    double LaitSelonProlificite() override { return lait; }
    double ProductionLaitPotentielle() override { return laitPotentiel; }
    double NiveauEtable() override
    {
        if (echouer)
            throw std::runtime_error("equation");
        return niveau;
    }
    double EtatCorporelObjectif() override { return etat; }
    double EcartEtatObjectif() override { return ecart; }
    void CalculAutoPA(vx::Dataset&) override { ++autoPA; }
};

// Main window services: each call is counted, QuantiteOuverte reports quantite, and the refresh
// and layout calls throw before counting when their flag is set.
class FakeFenetre : public IServicesFenetrePrincipale {
public:
    bool quantite = false;
    bool echouerRefresh = false, echouerLayout = false; // the screen throws
    int actions = 0, menus = 0, defaire = 0, refresh = 0, layout = 0, readOnly = 0, fin = 0;
    void UpdateActions() override { ++actions; }
    void UpdateSpeciesMenus() override { ++menus; }
    void DesactiverDefaireCalcul() override { ++defaire; }
    bool QuantiteOuverte() const override { return quantite; }
    void RefreshQuantite() override
    {
        if (echouerRefresh)
            throw std::runtime_error("screen");
        ++refresh;
    }
    void SaveGridLayout() override
    {
        if (echouerLayout)
            throw std::runtime_error("layout");
        ++layout;
    }
    void ApplyLineReadOnly() override { ++readOnly; }
    void TerminerProgramme() override { ++fin; }
};

class DmRationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global UI points at this fixture's ScriptedUi until TearDown clears it.
        vx::ui::setUi(&ui);
        app = std::make_unique<TRatApplication>(dossier);
        // Global application pointer, cleared in TearDown before the application is destroyed.
        RatApp = app.get();
        app->NomUtilisateur = "DUPONT";
        app->NumerosGroupes = {"0"};
        // The same ration type on the application and the current parameters; the header-clearing
        // test expects it in RAT_TYPERAT.
        app->TypeRation = 10020;
        courants = std::make_unique<TRatParametres>();
        courants->TypeRation = 10020;
        courants->open();
        app->ParametresCourants = courants.get();
        // The module keeps pointers to calcul and fenetre, members that outlive it because
        // TearDown resets dm first.
        dm = std::make_unique<TDmRation>(&calcul, &fenetre);
        // What opening a workbook does: every table open, controls as the screens leave them.
        for (auto* t : tables())
            if (!t->active())
                t->open();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the module, then the global pointer and the application, then
        // the UI.
        dm.reset();
        RatApp = nullptr;
        app.reset();
        vx::ui::setUi(nullptr);
    }

    std::vector<vx::Dataset*> tables()
    {
        // Copies the workbook's table list into a vector of dataset pointers.
        const auto toutes = dm->TablesDuClasseur().Toutes();
        return {toutes.begin(), toutes.end()};
    }

    // A parameter record of the current production.
    void parametre(TRatParametres& p, const std::string& id, int code, int fichier, const std::string& formule,
                   int pos = 0, const std::string& nomLong = "x", int num = 0)
    {
        // ASSERT failures here only return from this helper, so the caller goes on after a failed
        // append or post.
        ASSERT_TRUE(p.append());
        p.fieldByName("PAR_ID").setAsString(id);
        p.fieldByName("PAR_CODETYPE").setAsInteger(code);
        p.fieldByName("PAR_FILE").setAsInteger(fichier);
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.fieldByName("PAR_POS").setAsInteger(pos);
        p.fieldByName("PAR_NOMLONG").setAsString(nomLong);
        p.fieldByName("PAR_NUM").setAsInteger(num);
        ASSERT_TRUE(p.post());
    }

    // Adds a ration as the workbook operations do; it becomes current.
    int ajouterRation()
    {
        auto& r = *dm->RatFichierRation;
        EXPECT_TRUE(r.append());
        dm->CreerCumulsRation();
        dm->CreerLignesOptimisation();
        dm->CreerResultatsRation();
        // The header is posted only if it is still being edited after the three Creer calls.
        if (r.isEditing()) {
            EXPECT_TRUE(r.post());
        }
        // Tests number rations 10, 20 and so on from this value.
        return r.fieldByName("RAT_NORAT").asInteger();
    }

    // Appends a line of the current ration.
    void ligne(int ordre, int type1 = 1, int type2 = 0, int noAli = 0)
    {
        auto& l = *dm->RatFichierDetailRation;
        ASSERT_TRUE(l.append());
        l.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(type1);
        l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(type2);
        if (noAli) {
            dm->DefinirOccupe(true); // no feed table here: keep the number as given
            l.fieldByName("DRA_NOALI").setAsInteger(noAli);
            dm->DefinirOccupe(false);
        }
        ASSERT_TRUE(l.post());
    }

    // The visible lines' (order, kind) in view order.
    std::vector<std::pair<int, int>> lignesVisibles()
    {
        // Reads the current view, so sub-lines appear only while AfficherLignes(true) is on.
        auto& l = *dm->RatFichierDetailRation;
        std::vector<std::pair<int, int>> v;
        for (l.first(); !l.eof(); l.next())
            v.emplace_back(l.fieldByName("DRA_ORDRE").asInteger(), l.fieldByName("DRA_TYPE1LIGNE").asInteger());
        return v;
    }

    // Tests rely on moving the header cursor to make that ration current, with app->NoRation
    // following it.
    bool allerRation(int no)
    {
        return dm->RatFichierRation->locate("RAT_NORAT", vx::Variant(std::int32_t(no)));
    }

    // Declared before dossier, and members initialise in declaration order, so the scratch path
    // exists when dossier reads it.
    TempDir tmp;
    const std::string dossier = tmp.path();
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TRatApplication> app;
    std::unique_ptr<TRatParametres> courants;
    FakeCalcul calcul;
    FakeFenetre fenetre;
    // Declared last, so it is also destroyed first.
    std::unique_ptr<TDmRation> dm;
};
