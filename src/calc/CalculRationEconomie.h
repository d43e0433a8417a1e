#pragma once
// The economic items of a ration: daily money amounts per animal from its
// economic parameters (per-ration parameter rows of code type 500), in currency
// 1, or in currency 2 when amounts are shown in it.
#include <string>

class TRatFichierParamRation;

// The PAR_VALEUR of a ration's economic parameter; empty when absent. The table's
// filter is left as it is.
void TexteParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation, std::string& Texte);
// The same as a number, 0 when absent or empty; searched with the filter off.
// Throws vx::ConversionError when the text is not a number.
double ValeurParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation);
bool ExisteParamEco(const std::string& Nom, TRatFichierParamRation& Table, int NoRation);

// Each item tells the user of an error (a value that is not a number, a
// duration or herd level of 0 it divides by) and returns 0. Given Erreur, the
// item shows no box: the error, after the item's prefix, goes there instead
// (left as it was when the item succeeds), for windows that refresh on their own.
double ProduitLait(TRatFichierParamRation& Table, int NoRation, double Litres, double TB, double TP,
                   std::string* Erreur = nullptr);
double ProduitViande(TRatFichierParamRation& Table, int NoRation, double X, std::string* Erreur = nullptr);
double FraisVeto(TRatFichierParamRation& Table, int NoRation, std::string* Erreur = nullptr);
double FraisElevage(TRatFichierParamRation& Table, int NoRation, double Litres, std::string* Erreur = nullptr);
double CoutRenouvellement(TRatFichierParamRation& Table, int NoRation, double Litres,
                          std::string* Erreur = nullptr);
double PrimeJB(TRatFichierParamRation& Table, int NoRation, std::string* Erreur = nullptr);
