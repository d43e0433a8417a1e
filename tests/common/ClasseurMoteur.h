#pragma once
// The calculation engine over the five tables of a workbook, open and empty, in
// a program folder of its own; ration 10 is the current one. The engine tests
// and the calculation benchmark fill the tables each their own way.
#include "TempDir.h"

#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <initializer_list>
#include <memory>

struct ClasseurMoteur {
    ClasseurMoteur()
    {
        vx::FormatSettings::setDecimalSeparator('.');
        app = std::make_unique<TRatApplication>(dossier.path());
        RatApp = app.get();
        RatApp->NoRation = 10;
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats, &paramRation})
            t->open();
        moteur.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        moteur.NoRation = 10;
    }
    ~ClasseurMoteur()
    {
        moteur.SetTables(nullptr, nullptr, nullptr, nullptr, nullptr);
        RatApp = nullptr;
        vx::FormatSettings::setDecimalSeparator('.');
    }
    ClasseurMoteur(const ClasseurMoteur&) = delete;
    ClasseurMoteur& operator=(const ClasseurMoteur&) = delete;

    // Feed prices per tonne in the first currency, per kg in the others, and the
    // ration's entry fields, as the program sets them at start-up.
    void reglagesDuProgramme()
    {
        RatApp->Monnaie1.NbKgPourPrix = 1000;
        RatApp->Monnaie2.NbKgPourPrix = 1;
        RatApp->Monnaie3.NbKgPourPrix = 1;
        RatApp->RemplirChampsSaisieRation();
    }

    TempDir dossier;
    std::unique_ptr<TRatApplication> app;
    TRatFichierRation rations;
    TRatFichierCumulRation cumuls;
    TRatFichierDetailRation lignes;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation paramRation;
    TCalculRation moteur;
};
