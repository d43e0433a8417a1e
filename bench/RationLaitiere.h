/*
 * Builds one fixed dairy ration, number 10 of type 10020, from the feed table Lignes through
 * RemplirRationLaitiere. The function opens any table that is closed and appends the ration row.
 * It then copies the total-row definitions read from the caller's parameter table and adds 26 bare
 * result rows. Next it stores the coverage parameters found in that table and appends one detail
 * row per entry of Lignes. Each detail row gets a quantity in both dry matter and fresh weight.
 * The caller must pass a parameter table for that production.
 */
#pragma once
// The twenty-line dairy-cow ration (production 10020 of the default data folder)
// that the calculation benchmarks time, in the engine alone and through the window.
#include "calc/ParseCritere.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace bench {

using Valeurs = std::initializer_list<std::pair<const char*, double>>;

// A feed line: values per kg (dry matter for a forage), a quantity and whether it is calculated.
struct Ligne {
    // Field name and value pairs are written onto the line as they stand. DRA_PMS, DRA_KGMS and
    // DRA_KGMB also drive the quantity conversion in RemplirRationLaitiere.
    Valeurs valeurs;
    // The line is marked calculated only when RemplirRationLaitiere is also called with calculees
    // true.
    bool calculee;
};

// Forage values per kg of dry matter, others per kg as fed.
const Ligne Lignes[] = {
    // Maize silage (calculated in b), grass silage, hay, straw.
    {{{"DRA_UEL", 1.0}, {"DRA_UFL", 0.9}, {"DRA_PDIN", 44}, {"DRA_PDIE", 66}, {"DRA_PMS", 32}, {"DRA_KGMS", 12},
      {"DRA_CATOT", 2.5}, {"DRA_CADIG", 1.0}, {"DRA_PTOT", 2.0}, {"DRA_PDIG", 1.4}, {"DRA_MGTOT", 1.2},
      {"DRA_MGDIG", 0.3}},
     true},
    {{{"DRA_UEL", 1.08}, {"DRA_UFL", 0.82}, {"DRA_PDIN", 92}, {"DRA_PDIE", 70}, {"DRA_PMS", 35}, {"DRA_KGMS", 3},
      {"DRA_CATOT", 6}, {"DRA_CADIG", 2.5}, {"DRA_PTOT", 3}, {"DRA_PDIG", 2}, {"DRA_MGTOT", 1.8}, {"DRA_MGDIG", 0.4}},
     false},
    {{{"DRA_UEL", 1.1}, {"DRA_UFL", 0.7}, {"DRA_PDIN", 65}, {"DRA_PDIE", 75}, {"DRA_PMS", 85}, {"DRA_KGMS", 2},
      {"DRA_CATOT", 5}, {"DRA_CADIG", 2}, {"DRA_PTOT", 2.5}, {"DRA_PDIG", 1.6}, {"DRA_MGTOT", 1.5}, {"DRA_MGDIG", 0.3}},
     false},
    {{{"DRA_UEL", 1.6}, {"DRA_UFL", 0.42}, {"DRA_PDIN", 22}, {"DRA_PDIE", 44}, {"DRA_PMS", 88}, {"DRA_KGMS", 0.5},
      {"DRA_CATOT", 3}, {"DRA_CADIG", 1}, {"DRA_PTOT", 1}, {"DRA_PDIG", 0.6}, {"DRA_MGTOT", 0.8}, {"DRA_MGDIG", 0.2}},
     false},
    // Four concentrates (calculated in b): wheat, barley, soya bean meal, rapeseed meal.
    {{{"DRA_UFL", 1.03}, {"DRA_PDIN", 72}, {"DRA_PDIE", 88}, {"DRA_PMS", 87}, {"DRA_KGMB", 3}, {"DRA_CATOT", 0.5},
      {"DRA_CADIG", 0.3}, {"DRA_PTOT", 3.3}, {"DRA_PDIG", 2.5}, {"DRA_MGTOT", 1.1}, {"DRA_MGDIG", 0.2}},
     true},
    {{{"DRA_UFL", 0.94}, {"DRA_PDIN", 67}, {"DRA_PDIE", 83}, {"DRA_PMS", 87}, {"DRA_KGMB", 2}, {"DRA_CATOT", 0.6},
      {"DRA_CADIG", 0.3}, {"DRA_PTOT", 3.5}, {"DRA_PDIG", 2.6}, {"DRA_MGTOT", 1.2}, {"DRA_MGDIG", 0.2}},
     true},
    {{{"DRA_UFL", 1.06}, {"DRA_PDIN", 343}, {"DRA_PDIE", 240}, {"DRA_PMS", 88}, {"DRA_KGMB", 2}, {"DRA_CATOT", 3.3},
      {"DRA_CADIG", 1.5}, {"DRA_PTOT", 6.5}, {"DRA_PDIG", 4.5}, {"DRA_MGTOT", 2.8}, {"DRA_MGDIG", 0.6}},
     true},
    {{{"DRA_UFL", 0.86}, {"DRA_PDIN", 227}, {"DRA_PDIE", 142}, {"DRA_PMS", 89}, {"DRA_KGMB", 1}, {"DRA_CATOT", 7},
      {"DRA_CADIG", 3}, {"DRA_PTOT", 11}, {"DRA_PDIG", 7}, {"DRA_MGTOT", 5}, {"DRA_MGDIG", 1}},
     true},
    // Three minerals (calculated in b): a phosphorus mineral, a calcium mineral, limestone.
    {{{"DRA_PMS", 97}, {"DRA_KGMB", 0.1}, {"DRA_CATOT", 70}, {"DRA_CADIG", 35}, {"DRA_PTOT", 210}, {"DRA_PDIG", 150},
      {"DRA_MGTOT", 50}, {"DRA_MGDIG", 10}},
     true},
    {{{"DRA_PMS", 97}, {"DRA_KGMB", 0.1}, {"DRA_CATOT", 180}, {"DRA_CADIG", 90}, {"DRA_PTOT", 60}, {"DRA_PDIG", 40},
      {"DRA_MGTOT", 45}, {"DRA_MGDIG", 9}},
     true},
    {{{"DRA_PMS", 99}, {"DRA_KGMB", 0.05}, {"DRA_CATOT", 380}, {"DRA_CADIG", 150}}, true},
    // Fixed concentrates and others.
    {{{"DRA_UFL", 1.05}, {"DRA_PDIN", 62}, {"DRA_PDIE", 87}, {"DRA_PMS", 86}, {"DRA_KGMB", 1}, {"DRA_CATOT", 0.3},
      {"DRA_CADIG", 0.2}, {"DRA_PTOT", 2.5}, {"DRA_PDIG", 1.8}},
     false},
    {{{"DRA_UFL", 1.02}, {"DRA_PDIN", 61}, {"DRA_PDIE", 103}, {"DRA_PMS", 89}, {"DRA_KGMB", 1}, {"DRA_CATOT", 10},
      {"DRA_CADIG", 4}, {"DRA_PTOT", 0.9}, {"DRA_PDIG", 0.6}},
     false},
    {{{"DRA_UFL", 0.95}, {"DRA_PDIN", 125}, {"DRA_PDIE", 105}, {"DRA_PMS", 88}, {"DRA_KGMB", 1}, {"DRA_CATOT", 8},
      {"DRA_CADIG", 4}, {"DRA_PTOT", 5}, {"DRA_PDIG", 3.5}},
     false},
    {{{"DRA_UFL", 0.86}, {"DRA_PDIN", 32}, {"DRA_PDIE", 67}, {"DRA_PMS", 74}, {"DRA_KGMB", 0.3}, {"DRA_CATOT", 2.5},
      {"DRA_CADIG", 1}}, false},
    {{{"DRA_UFL", 0.77}, {"DRA_PDIN", 103}, {"DRA_PDIE", 82}, {"DRA_PMS", 87}, {"DRA_KGMB", 0.5}, {"DRA_CATOT", 1.2},
      {"DRA_CADIG", 0.6}, {"DRA_PTOT", 10}, {"DRA_PDIG", 7}},
     false},
    {{{"DRA_UFL", 0.88}, {"DRA_PDIN", 131}, {"DRA_PDIE", 95}, {"DRA_PMS", 88}, {"DRA_KGMB", 0.5}, {"DRA_CATOT", 0.5},
      {"DRA_CADIG", 0.3}, {"DRA_PTOT", 8}, {"DRA_PDIG", 5}},
     false},
    {{{"DRA_UFL", 0.24}, {"DRA_PDIN", 40}, {"DRA_PDIE", 37}, {"DRA_PMS", 24}, {"DRA_KGMB", 2}, {"DRA_CATOT", 0.8},
      {"DRA_CADIG", 0.4}}, false},
    {{{"DRA_PMS", 99}, {"DRA_KGMB", 0.05}, {"DRA_NATOT", 390}, {"DRA_NADIG", 350}}, false},
    {{{"DRA_PMS", 99}, {"DRA_KGMB", 0.02}, {"DRA_MGTOT", 550}, {"DRA_MGDIG", 250}}, false},
};

// Ration 10 (650 kg, 30 kg of milk) into opened or closed tables: the lines, the
// production's total rows, the 26 result rows and the coverage parameters. With
// calculees, one forage, four concentrates and three minerals are calculated.
inline void RemplirRationLaitiere(TRatParametres* table, TRatFichierRation& rations, TRatFichierCumulRation& cumuls,
                                  TRatFichierDetailRation& lignes, TRatFichierResultatRation& resultats,
                                  TRatFichierParamRation& parametres, bool calculees)
{
    // Tables that are already active are left as they are, and closed ones are opened before any
    // append.
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &cumuls, &lignes, &resultats,
                                                             &parametres})
        if (!t->active())
            t->open();
    rations.append();
    rations.fieldByName("RAT_NORAT").setAsInteger(10);
    rations.fieldByName("RAT_TYPERAT").setAsInteger(10020);
    for (const auto& [champ, v] : Valeurs{{"RAT_PDSVIF", 650}, {"RAT_PRODLAIT", 30}, {"RAT_TB", 40},
                                          {"RAT_TP", 31}, {"RAT_ETATCORP", 3}, {"RAT_STADE_LACT", 12}})
        rations.fieldByName(champ).setAsFloat(v);
    rations.post();
    // The production's total rows, as a new ration gets them.
    table->SetParamFilter(false, true, 80, "PAR_POS");
    for (table->first(); !table->eof(); table->next()) {
        cumuls.append();
        cumuls.fieldByName("CRA_ORDRE").setAsInteger(table->fieldByName("PAR_POS").asInteger());
        cumuls.fieldByName("CRA_NORAT").setAsInteger(10);
        cumuls.fieldByName("CRA_NOMCUMUL").setAsString(table->fieldByName("PAR_FORMULE").asString());
        cumuls.post();
    }
    table->ResetParamFilter();
    // The result rows get labels "1" to "26" and no value.
    for (int code = 1; code <= 26; ++code) {
        resultats.append();
        resultats.fieldByName("RES_NORAT").setAsInteger(10);
        resultats.fieldByName("RES_LIBELLE").setAsString(std::to_string(code));
        resultats.post();
    }
    // The ration number is set before the values below are stored.
    parametres.NoRation = 10;
    // An id is stored, with 110, only when its PAR_FORMULE in the table is not empty, so absent
    // ids are skipped silently.
    for (const char* id : {"COUVBESENTR_UF_", "COUVBESPROD_UF_", "COUVBESENTR_PDI_", "COUVBESPROD_PDI_", "PDIUFTOL"}) {
        const std::string v = GetParamField(table, id, "PAR_FORMULE");
        if (!v.empty())
            parametres.SetParamValue(id, v, 110);
    }
    // The order runs 10, 20, ... 200, and DRA_NOALI = ordre / 10 gives feed numbers 1 to 20.
    int ordre = 10;
    for (const Ligne& l : Lignes) {
        lignes.append();
        lignes.fieldByName("DRA_NORAT").setAsInteger(10);
        lignes.fieldByName("DRA_ORDRE").setAsInteger(ordre);
        lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
        lignes.fieldByName("DRA_NOALI").setAsInteger(ordre / 10);
        // The values the checks require, 0 where the feed has none.
        for (const char* champ : {"DRA_UFL", "DRA_PDIN", "DRA_PDIE", "DRA_CATOT", "DRA_CADIG", "DRA_PTOT",
                                  "DRA_PDIG", "DRA_MGTOT", "DRA_MGDIG"})
            lignes.fieldByName(champ).setAsFloat(0);
        // A feed without DRA_PMS counts as 100 percent dry matter, so its two quantities come out
        // equal. A quantity of -1 marks that quantity as not given.
        double pms = 100, kgms = -1, kgmb = -1;
        // Every pair is written, including the given quantity, while the three values the
        // conversion needs are noted.
        for (const auto& [champ, v] : l.valeurs) {
            lignes.fieldByName(champ).setAsFloat(v);
            const std::string c = champ;
            if (c == "DRA_PMS")
                pms = v;
            else if (c == "DRA_KGMS")
                kgms = v;
            else if (c == "DRA_KGMB")
                kgmb = v;
        }
        // A forage given in dry matter gets fresh weight kgms / (pms / 100): maize silage, 12 kg
        // at 32, gives 37.5 kg. Otherwise fresh weight converts to dry matter kgmb * pms / 100:
        // wheat, 3 kg at 87, gives 2.61 kg. A line with neither quantity gets no conversion.
        if (kgms >= 0)
            lignes.fieldByName("DRA_KGMB").setAsFloat(kgms / (pms / 100));
        else if (kgmb >= 0)
            lignes.fieldByName("DRA_KGMS").setAsFloat(kgmb * pms / 100);
        // Both conditions must hold, so with calculees false every line stays fixed.
        lignes.fieldByName("DRA_CALC").setAsBoolean(calculees && l.calculee);
        lignes.post();
        ordre += 10;
    }
}

} // namespace bench
