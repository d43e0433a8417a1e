#pragma once
// The formula gauges of the analysis windows, worked out without a window: the
// parameter row (code type 100) a gauge takes its formulas from, and each
// formula turned into the number the gauge draws.
#include "core/GrapheMeterZones.h"

#include <cstdint>
#include <functional>
#include <string>

// The value of a formula for the current ration as text; empty when it cannot be
// evaluated (no engine, a function fault, a parameter that is no number). A
// formula the evaluator rejects as malformed throws EExpressionParserError, one
// naming an unknown field vx::DatasetError.
std::string FormuleEnTexte(const std::string& Formule);

// What evaluates one formula; FormuleEnTexte unless a caller gives another.
using EvaluateurFormule = std::function<std::string(const std::string&)>;

// One gauge datum from its formula text: empty stays empty; a plain number (no
// "%", not letter-led, parsable with the machine separator) is kept as it
// stands; anything else is evaluated and a result that is no number gives empty.
// A malformed formula, or one naming a field the tables lack, gives empty and
// its message in *Erreur when given (the first one only: an earlier one is kept).
std::string EvaluerDonneeJauge(const std::string& Texte, std::string* Erreur = nullptr,
                               const EvaluateurFormule& Evaluer = {});

// A gauge's row and what it evaluates to.
struct SeuilsJauge {
    bool Trouve = false;  // the current parameters hold a code-100 row with the id
    DonneesJauge Formules; // the row's texts: PAR_BORNEINF, PAR_CAR, PAR_MIN, PAR_RECOM, PAR_MAX, PAR_TOX, PAR_BORNESUP, PAR_FORMULE
    DonneesJauge Donnees;  // each evaluated (EvaluerDonneeJauge)
};

// The gauge of PAR_ID Id on the current parameters (RatApp->ParametresCourants).
// No row, no parameters or an empty id: nothing found, every text empty. A
// malformed formula leaves its datum empty, the others are still evaluated, and
// the first message goes to *Erreur.
SeuilsJauge ChargerSeuilsJauge(const std::string& Id, std::string* Erreur = nullptr,
                               const EvaluateurFormule& Evaluer = {});

// The legend colours of the gauge print (0x00BBGGRR): red, yellow and green, the
// softer triple on screens of more than 256 colours, the pure one otherwise.
struct CouleursLegende {
    std::uint32_t Rouge, Jaune, Vert;
};
CouleursLegende CouleursLegendeJauges(bool PlusDe256Couleurs);
