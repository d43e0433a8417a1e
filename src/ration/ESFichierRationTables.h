#pragma once
// The table readers and writers of the current layouts. Each takes the file
// stream (input positioned on the first record of its run, or output open)
// and the table, and returns true when every record was read and posted or
// every row written. Readers take their count from BlocCompteurs.
#include <string>

class TFluxClasseur;
class TRatFichierRation;
class TRatFichierDetailRation;
class TRatFichierCumulRation;
class TRatFichierResultatRation;
class TRatFichierParamRation;

// Readers of the current layouts: "3.2" ration headers, and the line and
// total-row records of "3.0" to "3.2".
bool LireRations32(TFluxClasseur& Fichier, TRatFichierRation& Rations);
bool LireLignesRationCourant(TFluxClasseur& Fichier, TRatFichierDetailRation& Lignes);
bool LireCumulsCourant(TFluxClasseur& Fichier, TRatFichierCumulRation& Cumuls, int N);
// Readers of every version. A short file fails either one; the rows read stay.
bool LireResultats(TFluxClasseur& Fichier, TRatFichierResultatRation& Resultats);
bool LireParametres(TFluxClasseur& Fichier, TRatFichierParamRation& Parametres);

// Writers of the current layouts: every row, filter off, in the table's order.
bool EcrireRations(TFluxClasseur& Fichier, TRatFichierRation& Rations);
bool EcrireLignesRation(TFluxClasseur& Fichier, TRatFichierDetailRation& Lignes, bool Progression);
bool EcrireCumuls(TFluxClasseur& Fichier, TRatFichierCumulRation& Cumuls);
// One optimisation row per ration of Rations, in their order: the first row of
// the table for that ration, or an empty one when it has none; rows of no
// ration are left out, so the file always holds one run of NbRations records.
bool EcrireCumulsOptimisation(TFluxClasseur& Fichier, TRatFichierCumulRation& Optimisation,
                              TRatFichierRation& Rations);
bool EcrireResultats(TFluxClasseur& Fichier, TRatFichierResultatRation& Resultats);
bool EcrireParametres(TFluxClasseur& Fichier, TRatFichierParamRation& Parametres);

// Conversions of the readers, shared with the readers of older versions.
// An old result label becomes its code; anything else is kept.
std::string ConvertirLibelleResultat(std::string Libelle);
// An old total-row label becomes its code; anything else is kept.
std::string ConvertirLibelleCumul(std::string Libelle);
// A stored parameter value as this computer reads it: decimal separator
// adapted, environment labels and economic texts turned into their ids.
std::string ConvertirValeurParametre(const std::string& Id, std::string Valeur, int CodeType);
