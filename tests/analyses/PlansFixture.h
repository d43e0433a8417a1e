#pragma once
// A workbook of dairy rations opened in the ration data module, for the plans'
// model tests: the application object on a folder of its own, scripted answers.
#include "ClasseurPlans.h"
#include "TempDir.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"

#include <gtest/gtest.h>

#include <memory>

class PlansTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        vx::ui::setUi(&ui);
        app = std::make_unique<TRatApplication>(dossier.path());
        RatApp = app.get();
        RatApp->Monnaie1 = TRatApplication::Monnaie1ParDefaut();
    }
    void TearDown() override
    {
        dm.reset();
        RatApp = nullptr;
        app.reset();
        vx::ui::setUi(nullptr);
        vx::FormatSettings::setDecimalSeparator('.');
    }
    // The workbook as built so far, saved and opened.
    void ouvrir()
    {
        const std::string chemin = dossier.path() + "Plans.rat";
        ASSERT_TRUE(c.enregistrer(chemin));
        dm = std::make_unique<TDmRation>();
        dm->FichierRation().NomFichier = chemin;
        ASSERT_TRUE(dm->OuvrirClasseur());
        ui.clear();
    }
    void reglage(const std::string& cle, const std::string& valeur)
    {
        ASSERT_TRUE(EcrireIni(RatApp->FichierIni(), "PARAMETRES", cle, valeur));
    }

    TempDir dossier;
    vx::ui::ScriptedUi ui;
    std::unique_ptr<TRatApplication> app;
    ClasseurPlans c;
    std::unique_ptr<TDmRation> dm;
};
