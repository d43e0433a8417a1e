/*
 * Builds a synthetic workbook of n rations and writes it to a file, with n taken from the
 * environment by nombreRations500. ecrireClasseur500 fills the ten open tables of a ClasseurBench
 * one ration at a time: the ration row, its 20 lines, its 7 total rows, one bare row in each of
 * five further total tables, and two result rows. All rows of a ration carry its number. Nothing
 * is written to disk until every ration is filled, when enregistrer saves the workbook and its
 * result is returned.
 */
#pragma once
// The window benchmarks' big workbook: 500 dairy rations (10 with
// VELANTIX_BENCH_SHORT) of 20 feed lines each, their seven total rows and two
// results, in one group. `types` spreads the rations over those productions in
// turn; five forages, then concentrates, the last three minerals.
#include "SessionFenetre.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Only the variable's presence is tested, so any value, even an empty one, selects 10.
inline int nombreRations500() {
  return std::getenv("VELANTIX_BENCH_SHORT") ? 10 : 500;
}

// types must hold at least one production, since each ration's type is picked by taking r modulo
// its size.
inline bool ecrireClasseur500(const std::string &chemin, int n,
                              const std::vector<int> &types = {10020}) {
  ClasseurBench classeur;
  auto &[rations, lignes, cumuls, res, min, max, state, cout, resultats,
         parametres] = classeur;
  // Total row j gets name codes[j] and order j + 1, so the names go in this listed order, not in
  // numeric order.
  const char *codes[] = {"1", "0", "3", "2", "5", "4", "6"};
  for (int r = 1; r <= n; ++r) {
    // Numbers step by ten: ration 1 is 10 and ration 500 is 5000.
    const int no = r * 10;
    // With types {a, b, c}, ration 1 takes b, ration 2 takes c and ration 3 takes a; the default
    // single type gives every ration 10020.
    const int type = types[static_cast<std::size_t>(r) % types.size()];
    rations.append();
    rations.fieldByName("RAT_NORAT").setAsInteger(no);
    rations.fieldByName("RAT_LIBELLE")
        .setAsString("Ration " + std::to_string(r));
    rations.fieldByName("RAT_ESPECE").setAsInteger(10);
    rations.fieldByName("RAT_TYPERAT").setAsInteger(type);
    rations.fieldByName("RAT_GROUPNUMBER").setAsInteger(0);
    rations.fieldByName("RAT_GROUPLIBELLE").setAsString("Troupeau");
    rations.fieldByName("RAT_PDSVIF").setAsFloat(600 + r % 50);
    rations.fieldByName("RAT_PRODLAIT").setAsFloat(30);
    // Only type 10030 gets a varying stage: r % 5 gives 1.0, 1.2, 1.4, 1.6 or 1.8. Every other
    // type stays at 4.
    rations.fieldByName("RAT_STADE_LACT")
        .setAsFloat(type == 10030 ? 1.0 + (r % 5) * 0.2 : 4);
    rations.fieldByName("RAT_DUREE").setAsInteger(30);
    rations.fieldByName("RAT_ETATCORP").setAsFloat(3);
    rations.fieldByName("RAT_TB").setAsFloat(40);
    rations.fieldByName("RAT_TP").setAsFloat(32);
    rations.post();
    for (int k = 1; k <= 20; ++k) {
      lignes.append();
      lignes.fieldByName("DRA_NORAT").setAsInteger(no);
      lignes.fieldByName("DRA_ORDRE").setAsInteger(k * 10);
      lignes.fieldByName("DRA_NOALI").setAsInteger(k);
      lignes.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
      lignes.fieldByName("DRA_NOM").setAsString("Aliment " + std::to_string(k));
      for (const char *c : {"DRA_KGMS", "DRA_KGMB", "DRA_PMS", "DRA_PDIN",
                            "DRA_PDIE", "DRA_CADIG", "DRA_PDIG"})
        lignes.fieldByName(c).setAsFloat(k * 0.5 + r % 7);
      lignes.fieldByName(k <= 5 ? "DRA_UEL" : "DRA_UFL")
          .setAsFloat(k <= 17 ? 1.0 : 0.0);
      lignes.fieldByName("DRA_MAT").setAsFloat(k * 3);
      lignes.post();
    }
    for (int j = 0; j < 7; ++j) {
      cumuls.append();
      cumuls.fieldByName("CRA_NORAT").setAsInteger(no);
      cumuls.fieldByName("CRA_NOMCUMUL").setAsString(codes[j]);
      cumuls.fieldByName("CRA_ORDRE").setAsInteger(j + 1);
      for (const char *c :
           {"CRA_KGMS", "CRA_UEL", "CRA_UFL", "CRA_PDIN", "CRA_PDIE"})
        cumuls.fieldByName(c).setAsFloat(1234.5 + j);
      cumuls.post();
    }
    for (auto *t : {&res, &min, &max, &state, &cout}) {
      t->append();
      t->fieldByName("CRA_NORAT").setAsInteger(no);
      t->post();
    }
    // Code "7" gets 18 + (r % 4) * 5 + (r % 13) * 0.1, so ration 7 gives 18 + 15 + 0.7 = 33.7.
    // Code "9" is always -0.2.
    for (auto [code, valeur] :
         {std::pair{"7", 18.0 + (r % 4) * 5 + (r % 13) * 0.1},
          std::pair{"9", -0.2}}) {
      resultats.append();
      resultats.fieldByName("RES_NORAT").setAsInteger(no);
      resultats.fieldByName("RES_LIBELLE").setAsString(code);
      resultats.fieldByName("RES_VALEUR").setAsFloat(valeur);
      resultats.post();
    }
  }
  return classeur.enregistrer(chemin);
}

} // namespace bench
