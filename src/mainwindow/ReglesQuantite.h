#pragma once
// What the quantities screen computes for display: its caption, the optimised
// cost, the titles of the free-value columns and the production total row's
// number format.
#include <string>

// Species label, " -> ", then the production label in which the first "--"
// (any case) becomes "-" and the first "Saanen -" (any case) is dropped.
std::string CaptionQuantite(const std::string& LibelleEspece, const std::string& LibelleProduction);

// "<label> = <cost> <symbol>" with the currency's own decimals; empty when
// there is no cost.
std::string TexteCoutOptimise(const std::string& Libelle, bool CoutPresent, double Cout, int Decimales,
                              const std::string& Symbole);

// Title of a free-value column: label, a line break, "(", unit, then "/kg)"
// for the line grids or ")" for the total grids.
std::string TitreValeurLibre(const std::string& Libelle, const std::string& Unite, bool ParKg);

// The text a production total-row cell shows: the number read without thousand
// separators, shown with thousands grouping and Decimales decimals. A text that
// is not a number comes back as it was.
std::string TexteLigneProduction(const std::string& Texte, int Decimales);

// A group or ration name as stored: its first 30 characters.
std::string NomGroupeOuRation(const std::string& Saisie);
