#pragma once
// A small workbook for the engine's row operations: one current ration (10)
// beside another (20), total rows whose values the tests fill, result rows, a
// production's parameter rows, per-ration parameters and requirement
// equations with fixed values.
#include "calc/CalculRation.h"
#include "calc/EquationsBesoins.h"
#include "calc/ParseCritere.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

// Requirement equations with the values a test sets; the neutral values apply
// while the engine calculates without coefficients.
struct FixedEquations : IEquationsBesoins {
    explicit FixedEquations(const TCalculRation& e) : engine(e) {}
    const TCalculRation& engine;
    double ufSansProduction = 0, ufAvecProduction = 0, ufEntretien = 0, ufParGramme = 0;
    double pdinSansProduction = 0, pdieSansProduction = 0, pdieAvecProduction = 0, pdiEntretien = 0;
    double pdinNeutre = 0, pdieNeutre = 0, ufNeutre = 0;
    double caDig = 0, pDigHorsProduction = 0, caDigProduction = 0;
    double ufParL = 0, pdinParL = 0, pdieParL = 0, caParL = 0;
    double kCa = 0.35, kP = 0.55, kMg = 0.2;
    double capacite = 0, tauxSubstitution = 0;
    double pDigRumenSansProduction = 0, pDigRumenAvecProduction = 0;
    bool neutre() const { return engine.CoefficientsNeutres; }

    double BesoinUF(bool avecProduction, bool, bool) override
    {
        if (avecProduction)
            return ufAvecProduction;
        return neutre() ? ufNeutre : ufSansProduction;
    }
    double BesoinUFEntretien() override { return ufEntretien; }
    double BesoinUFCroissance(double g) override
    {
        EXPECT_GT(g, 0) << "the growth need takes the logarithm of the gain";
        return ufParGramme * g;
    }
    double BesoinPDIN(bool) override { return neutre() ? pdinNeutre : pdinSansProduction; }
    double BesoinPDIE(bool avecProduction) override
    {
        if (avecProduction)
            return pdieAvecProduction;
        return neutre() ? pdieNeutre : pdieSansProduction;
    }
    double BesoinPDIEntretien() override { return pdiEntretien; }
    double BesoinCaDig(bool avecProduction) override { return caDig + (avecProduction ? caDigProduction : 0); }
    double BesoinPDigHorsProduction() override { return pDigHorsProduction; }
    double UFparLitre() override { return ufParL; }
    double PDINparLitre() override { return pdinParL; }
    double PDIEparLitre() override { return pdieParL; }
    double CaDigParLitre() override { return caParL; }
    double CoefAbsorptionCa() override { return kCa; }
    double CoefAbsorptionP() override { return kP; }
    double CoefAbsorptionMg() override { return kMg; }
    // A test may make the capacity follow the calls (one intake pass asks twice).
    std::function<double(double)> capaciteSelon;
    double CapaciteIngestion(double x) override { return capaciteSelon ? capaciteSelon(x) : capacite; }
    double TauxSubstitution() override { return tauxSubstitution; }
    double BesoinPDigCalcPRumen(bool avecProduction) override
    {
        return avecProduction ? pDigRumenAvecProduction : pDigRumenSansProduction;
    }
};

class EngineRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        std::string pattern = (std::filesystem::temp_directory_path() / "vxrows-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dossier = pattern + "/";
        std::filesystem::create_directories(dossier + "Data");
        app = std::make_unique<TRatApplication>(dossier);
        RatApp = app.get();
        RatApp->NoRation = 10;
        RatApp->TypeCalcul = 1;
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats,
                                                                  &paramRation, &params})
            t->open();
        for (int no : {10, 20}) {
            rations.append();
            rations.fieldByName("RAT_NORAT").setAsInteger(no);
            rations.post();
        }
        rations.first();
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(false);
        resultats.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
            accept = t.fieldByName("RES_NORAT").asInteger() == RatApp->NoRation;
        };
        resultats.setFiltered(true);
        paramRation.NoRation = 10;
        RatApp->ParametresCourants = &params;
        engine.SetTables(&rations, &cumuls, &lignes, &resultats, &paramRation);
        engine.Critere->SetParametres(&params);
        engine.NoRation = 10;
        engine.ChampUE = "RA_UEL";
        engine.ChampUF = "RA_UFL";
        engine.Equations = &eq;
    }
    void TearDown() override
    {
        RatApp = nullptr;
        vx::FormatSettings::setDecimalSeparator('.');
        std::error_code ec;
        std::filesystem::remove_all(dossier, ec);
    }

    // Total row Code of ration No, created when missing; fields given as name, value.
    void cumul(const char* code, std::initializer_list<std::pair<const char*, double>> valeurs, int no = 10)
    {
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(no)), vx::Variant(code)};
        if (cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", cle)) {
            cumuls.edit();
        } else {
            cumuls.append();
            cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
            cumuls.fieldByName("CRA_NOMCUMUL").setAsString(code);
            cumuls.fieldByName("CRA_ORDRE").setAsInteger(1);
        }
        for (const auto& [champ, v] : valeurs)
            cumuls.fieldByName(champ).setAsFloat(v);
        cumuls.post();
    }
    // A field of total row Code of ration 10; 2147483647 when empty, -1 when the row is missing.
    double valeur(const char* code, const char* champ)
    {
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(10)), vx::Variant(code)};
        if (!cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", cle))
            return -1;
        return LireChampReel(cumuls.fieldByName(champ));
    }
    void resultat(const char* code, double v, int no = 10)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(no);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(v);
        resultats.post();
    }
    // RES_VALEUR of a result of ration 10; -2 when it has no row.
    double valeurResultat(const char* code)
    {
        if (!resultats.locate("RES_LIBELLE", vx::Variant(std::string(code))))
            return -2;
        return LireChampReel(resultats.fieldByName("RES_VALEUR"));
    }
    void param(const char* id, const std::string& formule, std::function<void()> plus = {})
    {
        if (params.locate("PAR_ID", vx::Variant(std::string(id)))) {
            params.edit();
        } else {
            params.append();
            params.fieldByName("PAR_ID").setAsString(id);
            params.fieldByName("PAR_FILE").setAsInteger(1);
            params.fieldByName("PAR_CODETYPE").setAsInteger(90);
        }
        params.fieldByName("PAR_FORMULE").setAsString(formule);
        if (plus)
            plus();
        params.post();
    }
    void entete(const char* champ, double v)
    {
        rations.first();
        rations.edit();
        rations.fieldByName(champ).setAsFloat(v);
        rations.post();
    }
    void ini(const char* section, const char* cle, const char* v) { EcrireIni(RatApp->FichierIni(), section, cle, v); }

    std::string dossier;
    std::unique_ptr<TRatApplication> app;
    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatFichierRation rations;
    TRatFichierCumulRation cumuls;
    TRatFichierDetailRation lignes;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation paramRation;
    TRatParametres params;
    TCalculRation engine;
    FixedEquations eq{engine};
};
