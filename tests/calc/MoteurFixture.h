#pragma once
// A small workbook for the engine's calculation steps: ration 10 (current) with
// total rows "0" to "3", ration 20 beside it, an empty line table, result rows,
// per-ration parameters and a production's parameter table filled by each test.
#include "calc/CalculRation.h"
#include "calc/ParseCritere.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MoteurTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        std::string pattern = (std::filesystem::temp_directory_path() / "vxmoteur-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dossier = pattern + "/";
        std::filesystem::create_directories(dossier + "Data");
        app = std::make_unique<TRatApplication>(dossier);
        RatApp = app.get();
        RatApp->NoRation = 10;
        RatApp->TypeCalcul = 1;
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->Monnaie3.NbKgPourPrix = 1;
        RatApp->RemplirChampsSaisieRation();
        traductor = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        traductor->ChargerLangue(1);
        Traductor = traductor.get();
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats, &paramRation,
                                                                 &params})
            t->open();
        for (int no : {10, 20}) {
            rations.append();
            rations.fieldByName("RAT_NORAT").setAsInteger(no);
            rations.post();
        }
        rations.first();
        for (const char* code : {"0", "1", "2", "3"})
            ajouterCumul(10, code);
        ajouterCumul(20, "1");
        ajouterCumul(20, "3");
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(false);
        resultats.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
            accept = t.fieldByName("RES_NORAT").asInteger() == RatApp->NoRation;
        };
        resultats.setFiltered(true);
        paramRation.NoRation = 10;
        RatApp->ParametresCourants = &params;
        moteur.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        moteur.Critere->SetParametres(&params);
        moteur.NoRation = 10;
        moteur.ChampUE = "RA_UEL";
        moteur.ChampUF = "RA_UFL";
    }

    void TearDown() override
    {
        RatApp = nullptr;
        Traductor = nullptr;
        vx::FormatSettings::setDecimalSeparator('.');
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
    }

    void ajouterCumul(int no, const char* code)
    {
        cumuls.append();
        cumuls.fieldByName("CRA_ORDRE").setAsInteger(1);
        cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
        cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
        cumuls.post();
    }

    // A row of the production's parameter table: PAR_FORMULE and other columns.
    void param(const std::string& id, const std::string& formule,
               std::initializer_list<std::pair<const char*, const char*>> colonnes = {})
    {
        params.append();
        params.fieldByName("PAR_ID").setAsString(id);
        params.fieldByName("PAR_FORMULE").setAsString(formule);
        params.fieldByName("PAR_CODETYPE").setAsInteger(90);
        params.fieldByName("PAR_FILE").setAsInteger(1);
        for (const auto& [c, v] : colonnes)
            params.fieldByName(c).setAsString(v);
        params.post();
    }

    void entete(const char* champ, double valeur)
    {
        rations.edit();
        rations.fieldByName(champ).setAsFloat(valeur);
        rations.post();
    }

    void resultat(const char* code, double valeur)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(10);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
        resultats.post();
    }

    // A line of ration 10 with a feed number, kind 1, fixed; the values given
    // (DRA_ fields) set or change that.
    void ligne(std::initializer_list<std::pair<const char*, double>> valeurs)
    {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(10 * (lignes.recordCount() + 1));
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        lignes.fieldByName("DRA_NOALI").setAsInteger(1);
        for (const auto& [c, v] : valeurs) {
            if (std::string(c) == "DRA_CALC")
                lignes.fieldByName(c).setAsBoolean(v != 0);
            else
                lignes.fieldByName(c).setAsFloat(v);
        }
        lignes.post();
    }

    // A field of a total row of ration 10; 2147483647 when empty or no such row.
    double cumul(const char* code, const std::string& champ)
    {
        cumuls.setFiltered(false);
        double v = ValeurVide;
        for (cumuls.first(); !cumuls.eof(); cumuls.next())
            if (cumuls.fieldByName("CRA_NORAT").asInteger() == 10
                && cumuls.fieldByName("CRA_NOMCUMUL").asString() == code)
                v = LireChampReel(cumuls.fieldByName(champ));
        cumuls.setFiltered(true);
        return v;
    }

    std::string dossier;
    std::unique_ptr<TRatApplication> app;
    std::unique_ptr<TTraductor> traductor;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatFichierRation rations;
    TRatFichierCumulRation cumuls;
    TRatFichierDetailRation lignes;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation paramRation;
    TRatParametres params;
    TCalculRation moteur;
};
