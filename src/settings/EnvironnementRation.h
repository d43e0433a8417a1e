#pragma once
// What the environment window shows and saves: the ration's choice for each
// environment parameter of its production (code type 140) and the
// cross-coefficient table those choices give. Every change is written into the
// ration at once: the choices, the environment coefficients (code 400) and,
// for three named parameters, ration inputs that follow from them.
#include "platform/dataset/Dataset.h"
#include "settings/CoefficientsCroises.h"

#include <string>
#include <utility>
#include <vector>

class TRatParametres;
class TRatFichierParamRation;
class TDmRation;
class IServicesCalcul;

class TEnvironnementRation {
public:
    TEnvironnementRation();
    TEnvironnementRation(const TEnvironnementRation&) = delete;
    TEnvironnementRation& operator=(const TEnvironnementRation&) = delete;

    // NOM (translated name), ID, VALEUR (translated chosen code), DEFVAL (code of
    // the default choice), CODEVAL (code of the ration's choice). Open from
    // construction; one row per listed parameter.
    vx::Dataset tbValeurs;
    TCoefficientsCroises Coefs;

    // The recompute marks of "ENVSEMIA", "ENVNECVELAGE" and "ENVPERFENGANG":
    // set by a change of that parameter, cleared by a load and by a save.
    bool MarqueSemia = false;
    bool MarqueNecVelage = false;
    bool MarquePerfEngang = false;

    // Reloads both tables from the set's system code-140 rows and the current
    // ration's rows: choices (140), calculation values (110), environment
    // coefficients (400). Parameters without a name, or hidden (PAR_LARG or
    // PAR_POS -1, unless the alternative edition), are not listed. A missing set
    // gives two empty tables.
    void ChargerEnvironnement(TRatParametres* Parametres, TRatFichierParamRation& ParamRation);

    // The choices of the current value row's parameter, in order: (code, text).
    std::vector<std::pair<std::string, std::string>> ChoixEnvironnement(TRatParametres& Parametres);

    // The current value row takes the choice; false, and nothing changes, when
    // its text is the one shown. Sets the row's mark.
    bool Choisir(const std::string& Code, const std::string& Texte);
    // Every row back to its default choice, marks set for those that changed.
    void Reinitialiser();

    // The environment coefficients of the choices shown, applied to the
    // coefficient rows.
    void CalculerCoefficientsEnv(TRatParametres& Parametres);

    // Writes the choices into the current ration (a missing row is created),
    // stamps it, rebuilds its code-400 rows, then, for the marked parameters,
    // the dependent inputs through the engine (posted), and clears the marks.
    // TypeCalcul is the application's calculation type.
    void EnregistrerEnvironnement(TDmRation& Dm, IServicesCalcul* Calcul, int TypeCalcul);

    // Whether a value row's choice differs from its default (drawn on yellow).
    static bool HorsDefaut(const std::string& CodeVal, const std::string& DefVal) { return CodeVal != DefVal; }

private:
    void Marquer(const std::string& Id);
};
