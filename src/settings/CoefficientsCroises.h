#pragma once
// The cross-coefficient table: for each environment coefficient of a ration,
// the percentage its environment gives (ENV), the calculation coefficient
// linked to it (CALC) and their combined effect (RESULTAT). The production's
// "ENVLIBELLE", "ENVCODE" and "ENVLINKED" rows (code type 140) describe it,
// one column per slot; a slot holding "|" describes two rows sharing one
// environment coefficient. Shared by the parameter editor and the environment
// window, which differ only in where CALC and ENV come from.
#include "platform/dataset/Dataset.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TRatParametres;
class TRatFichierParamRation;

class TCoefficientsCroises {
public:
    // The text fields of a code-140 row that hold its column slots 1 to 11.
    static constexpr std::array<const char*, 11> Slots = {"PAR_LONGMAX", "PAR_DECIMALES", "PAR_BORNEINF",
                                                          "PAR_BORNESUP", "PAR_MIN", "PAR_MAX", "PAR_RECOM",
                                                          "PAR_CAR", "PAR_TOX", "PAR_POIDS_MM", "PAR_POIDS_CT"};
    // ETAT: the combined effect below, above or at 100 %.
    enum Etat { EtatSous = 0, EtatSur = 1, EtatEgal = 2 };

    // The value of a linked calculation parameter: nullopt when the id is not
    // among the values at hand (the row keeps its CALC); otherwise its text, an
    // empty or non-numeric text leaving CALC empty.
    using ValeurLiee = std::function<std::optional<std::string>(const std::string& PAR_ID)>;
    // A ration's choice of an environment parameter: PAR_ID and the chosen code.
    using Choix = std::pair<std::string, std::string>;

    TCoefficientsCroises();
    TCoefficientsCroises(const TCoefficientsCroises&) = delete;
    TCoefficientsCroises& operator=(const TCoefficientsCroises&) = delete;

    // NOM, COEFENV, COEFCALC (texts 100), ENV, CALC, RESULTAT (reals shown
    // "0.0 %"), ETAT, NBCOEFSCALC (integers). Open from construction.
    vx::Dataset tbCoefs;

    // Empties the table and builds its rows from the system code-140 rows of the
    // set: NOM (translated), NBCOEFSCALC, COEFENV, COEFCALC; CALC from Valeurs
    // when given. The set's filter is reset afterwards. A production without an
    // "ENVLIBELLE" row or whose first slot is empty gives an empty table.
    void Construire(TRatParametres& Parametres, const ValeurLiee& Valeurs = {});
    // Columns in use (slot 1 up to the last before the first empty
    // "ENVLIBELLE" slot) as of the last Construire.
    int NbColonnes() const { return m_nbColonnes; }

    // CALC of every row whose COEFCALC is one of the current ration's code-110
    // rows; the others keep CALC empty.
    void LierValeursRation(TRatFichierParamRation& ParamRation);
    // ENV from the current ration's code-400 rows, in table order, each applied to
    // the row whose COEFENV is its PAR_ID (none: skipped; not a number: skipped).
    void AppliquerCoefficientsRation(TRatFichierParamRation& ParamRation);

    // On the current row: ENV := Valeur, RESULTAT := ENV x CALC / 100 (ENV when
    // CALC is empty), ETAT, posted; goes on with the next row while the row just
    // set has NBCOEFSCALC 2.
    void AppliquerCoefficientLie(double Valeur);
    // AppliquerCoefficientLie on the first row whose COEFENV is that name; false
    // when there is none.
    bool AppliquerCoefficient(const std::string& COEFENV, double Valeur);
    // CALC, RESULTAT and ETAT of every row whose COEFCALC Valeurs knows; the
    // other rows keep their values. Observers are told once.
    void RecalculerCoefficients(const ValeurLiee& Valeurs);
    // The environment coefficients of the choices (see ValeursCoefficientsEnv),
    // applied to their rows.
    void CalculerCoefficientsEnv(TRatParametres& Parametres, const std::vector<Choix>& Choix);

    static int EtatDe(double Resultat);

private:
    void Calculer(vx::Dataset& t);
    int m_nbColonnes = 0;
};

// The environment coefficient of each of the first NbColonnes columns, from
// the choices: each starts as "100"; every choice that is an option of its
// parameter multiplies it by each non-empty slot of that option / 100, the text
// being rounded to "0.0" after every factor (the next factor reads the rounded
// text). Gives (name from "ENVCODE", value text) for every column with a name.
// The set's filter is reset afterwards.
std::vector<std::pair<std::string, std::string>> ValeursCoefficientsEnv(
    TRatParametres& Parametres, const std::vector<TCoefficientsCroises::Choix>& Choix, int NbColonnes);
