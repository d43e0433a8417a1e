#pragma once
// The optimisation command over a fresh workbook: the ration data module, the
// engine and the dairy cow's parameter set (fill code UEL, energy code UFL) of a
// copy of the default data folder. One ration, current; each test types its
// lines and its constraint rows.
#include "ProgrammeSurCopie.h"

#include "calc/CalculRation.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "optim/OptimisationRation.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using ChampsLigne = std::map<std::string, std::string>;

class OptimisationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        app->NumerosGroupes = {"0"};
        app->Monnaie1.NbKgPourPrix = 1000;
        app->Monnaie1.NbDecimales = 2;
        app->Monnaie1.Symbole = "EUR";
        app->Monnaie2.NbKgPourPrix = 1;
        dm->AppliquerFormatsMonnaie();
        dm->FichierRation().NomFichier = TDmRation::NomClasseurSansTitre();
        app->TypeRation = 10020;
        dm->NouveauClasseur();
        auto& rat = *dm->RatFichierRation;
        rat.last();
        rat.edit();
        rat.fieldByName("RAT_TYPERAT").setAsInteger(10020);
        rat.fieldByName("RAT_ESPECE").setAsInteger(10);
        rat.fieldByName("RAT_PDSVIF").setAsFloat(650);
        rat.fieldByName("RAT_PRODLAIT").setAsFloat(30);
        rat.post();
        moteur.NoRation = rat.fieldByName("RAT_NORAT").asInteger();
        // The lines of the new ration are empty: the tests make their own.
        auto& l = *dm->RatFichierDetailRation;
        {
            auto g = dm->Occuper();
            dm->AfficherLignes(true);
            while (!l.isEmpty()) {
                l.first();
                l.remove();
            }
            dm->AfficherLignes(false);
        }
        optim = std::make_unique<TOptimisationRation>(*dm, moteur);
    }
    void TearDown() override { optim.reset(); }

    // A line of the current ration: kind 1, sub-line 0, feed number 1, computed,
    // unless the fields say otherwise (texts with "." decimals; "" empties a field).
    void ligne(int ordre, const ChampsLigne& champs)
    {
        auto& l = *dm->RatFichierDetailRation;
        auto g = dm->Occuper();
        ASSERT_TRUE(l.append());
        l.fieldByName("DRA_NORAT").setAsInteger(moteur.NoRation);
        l.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(0);
        l.fieldByName("DRA_NOALI").setAsInteger(1);
        l.fieldByName("DRA_OPTICALC").setAsBoolean(true);
        l.fieldByName("DRA_NOM").setAsString("Aliment " + std::to_string(ordre));
        for (const auto& [nom, valeur] : champs) {
            if (valeur.empty())
                l.fieldByName(nom).clear();
            else
                l.fieldByName(nom).setAsString(valeur);
        }
        ASSERT_TRUE(l.post());
    }
    // A forage at 35 % dry matter: values per kg DM, fill value given.
    void fourrage(int ordre, double ufl, double uel, double prix, const ChampsLigne& plus = {})
    {
        ChampsLigne c = {{"DRA_PMS", "35"},
                         {"DRA_UFL", vx::floatToStr(ufl)},
                         {"DRA_UEL", vx::floatToStr(uel)},
                         {"DRA_PDIE", "70"},
                         {"DRA_PDIN", "70"},
                         {"DRA_COUT1", vx::floatToStr(prix)}};
        for (const auto& [k, v] : plus)
            c[k] = v;
        ligne(ordre, c);
    }
    // A concentrate at 88 % dry matter: values per kg as fed.
    void concentre(int ordre, double ufl, double pdie, double prix, const ChampsLigne& plus = {})
    {
        ChampsLigne c = {{"DRA_PMS", "88"},
                         {"DRA_UFL", vx::floatToStr(ufl)},
                         {"DRA_PDIE", vx::floatToStr(pdie)},
                         {"DRA_PDIN", vx::floatToStr(pdie)},
                         {"DRA_COUT1", vx::floatToStr(prix)}};
        for (const auto& [k, v] : plus)
            c[k] = v;
        ligne(ordre, c);
    }
    // A bound of the current ration ("" empties it).
    void borne(vx::Dataset& t, const std::string& code, const std::string& valeur)
    {
        ASSERT_FALSE(t.isEmpty());
        t.first();
        ASSERT_TRUE(t.edit());
        if (valeur.empty())
            t.fieldByName("CRA_" + code).clear();
        else
            t.fieldByName("CRA_" + code).setAsString(valeur);
        ASSERT_TRUE(t.post());
    }
    void minimum(const std::string& code, const std::string& v) { borne(*dm->RatMin, code, v); }
    void maximum(const std::string& code, const std::string& v) { borne(*dm->RatMax, code, v); }

    // Every line of the current ration (every kind), each field as text, in line order.
    std::vector<std::string> instantane()
    {
        std::vector<std::string> v;
        auto& l = *dm->RatFichierDetailRation;
        auto g = dm->Occuper();
        dm->AfficherLignes(true);
        for (l.first(); !l.eof(); l.next()) {
            std::string s;
            for (int i = 0; i < l.fieldCount(); ++i)
                s += l.field(i).name() + "=" + (l.field(i).isNull() ? std::string() : l.field(i).asString()) + ";";
            v.push_back(s);
        }
        for (vx::Dataset* t : {dm->RatRes.get(), dm->RatState.get(), dm->RatMin.get(), dm->RatMax.get(),
                               dm->RatCout.get()}) {
            std::string s;
            for (t->first(); !t->eof(); t->next())
                for (int i = 0; i < t->fieldCount(); ++i)
                    s += t->field(i).isNull() ? std::string("-;") : t->field(i).asString() + ";";
            v.push_back(s);
        }
        dm->AfficherLignes(false);
        return v;
    }

    // A field of the line (ordre, kind, sub-line) of the current ration; "?" when there is none.
    std::string champ(int ordre, const std::string& nom, int sorte = 1, int sousLigne = 0)
    {
        auto& l = *dm->RatFichierDetailRation;
        auto g = dm->Occuper();
        const bool toutes = dm->AfficherToutesLignes;
        dm->AfficherLignes(true);
        std::string v = "?";
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_ORDRE").asInteger() == ordre && l.fieldByName("DRA_TYPE1LIGNE").asInteger() == sorte &&
                l.fieldByName("DRA_TYPE2LIGNE").asInteger() == sousLigne)
                v = l.fieldByName(nom).isNull() ? std::string() : l.fieldByName(nom).asString();
        dm->AfficherLignes(toutes);
        return v;
    }
    double quantite(int ordre, int sorte = 1, int sousLigne = 0)
    {
        double v = NAN;
        vx::tryStrToFloat(champ(ordre, "DRA_KGMS", sorte, sousLigne), v);
        return v;
    }
    std::string etat(const std::string& code)
    {
        auto& t = *dm->RatState;
        t.first();
        return t.fieldByName("CRA_" + code).isNull() ? std::string() : t.fieldByName("CRA_" + code).asString();
    }

    void optimiser() { optim->OptimiserRation(1, 1, 1); }

    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    ProgrammeSurCopie programme{LangueAnglais};
    TRatApplication* const app = &programme.App();
    TCalculRation& moteur = programme.Moteur();
    TDmRation* const dm = &programme.Dm();
    std::unique_ptr<TOptimisationRation> optim;
};
