#pragma once
// The engine's calculation steps over a small workbook: ration 10 (current)
// beside ration 20, an empty line table, result rows, per-ration parameters and
// a production's parameter table filled by each test. MoteurTest runs the
// engine's own requirement equations over total rows "0" to "3"; EngineRows
// gives it equations with fixed values and lets each test make its total rows.
#include "ClasseurMoteur.h"

#include "calc/CalculRation.h"
#include "calc/EquationsBesoins.h"
#include "calc/ParseCritere.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedUi.h"
#include "ration/RatParametres.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What both share: the workbook's two rations, the result rows filtered on the
// current ration and the production's parameter table.
class MoteurFixture : public ::testing::Test, protected ClasseurMoteur {
protected:
    void SetUp() override
    {
        RatApp->TypeCalcul = 1;
        params.open();
        for (int no : {10, 20}) {
            rations.append();
            rations.fieldByName("RAT_NORAT").setAsInteger(no);
            rations.post();
        }
        rations.first();
        totauxDeDepart();
        cumuls.NoRation = 10;
        cumuls.SetRationFilter(false);
        resultats.MemOnFilterRecord = [](vx::Dataset& t, bool& accept) {
            accept = t.fieldByName("RES_NORAT").asInteger() == RatApp->NoRation;
        };
        resultats.setFiltered(true);
        paramRation.NoRation = 10;
        RatApp->ParametresCourants = &params;
        moteur.Critere->SetParametres(&params);
        moteur.ChampUE = "RA_UEL";
        moteur.ChampUF = "RA_UFL";
    }

    // The total rows the workbook starts with.
    virtual void totauxDeDepart() {}

    void resultat(const char* code, double valeur, int no = 10)
    {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(no);
        resultats.fieldByName("RES_LIBELLE").setAsString(code);
        resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
        resultats.post();
    }

    // The per-ration copies of the production's calculation parameters (code 110),
    // as a ration gets them from its production.
    void copierParametresCalcul(TRatParametres* table)
    {
        for (table->first(); !table->eof(); table->next())
            if (table->fieldByName("PAR_CODETYPE").asInteger() == 110)
                paramRation.SetParamValue(table->fieldByName("PAR_ID").asString(),
                                          table->fieldByName("PAR_FORMULE").asString(), 110);
    }

    // The engine lets go of the parameter table before it goes.
    ~MoteurFixture() override { moteur.Critere->SetParametres(nullptr); }

    vx::ui::ScriptedUi ui;
    vx::ui::ScopedUi scoped{ui};
    TRatParametres params;
};

class MoteurTest : public MoteurFixture {
protected:
    void SetUp() override
    {
        reglagesDuProgramme();
        traductor = std::make_unique<TTraductor>(std::string(VELANTIX_DATA_DIR) + "/Data/");
        traductor->ChargerLangue(1);
        Traductor = traductor.get();
        MoteurFixture::SetUp();
    }
    void totauxDeDepart() override
    {
        for (const char* code : {"0", "1", "2", "3"})
            ajouterCumul(10, code);
        ajouterCumul(20, "1");
        ajouterCumul(20, "3");
    }

    void TearDown() override { Traductor = nullptr; }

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

    std::unique_ptr<TTraductor> traductor;
};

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

class EngineRows : public MoteurFixture {
protected:
    void SetUp() override
    {
        MoteurFixture::SetUp();
        moteur.Equations = &eq;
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

    TCalculRation& engine = moteur;
    FixedEquations eq{engine};
};
