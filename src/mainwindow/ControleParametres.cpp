#include "mainwindow/ControleParametres.h"

#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <array>
#include <functional>

namespace {

// Filters both tables for the walk and puts their filters and positions back
// however it ends: the marks may be refreshed while someone else reads the tables.
struct Filtres {
    Filtres(TRatParametres& p, TRatFichierParamRation& r, bool systemeSeul, int codeType)
        : parametres(p, systemeSeul, false, codeType, "PAR_NUM", TFiltreParametres::Rendre), ration(r, codeType)
    {
    }
    TFiltreParametres parametres;
    TFiltreCodeType ration; // put back first
};

// Walks the ration's rows until the test says false.
bool chaqueLigne(TRatFichierParamRation& r, const std::function<bool(const std::string&, const std::string&)>& test)
{
    vx::Field& id = r.fieldByName("PAR_ID");
    vx::Field& valeur = r.fieldByName("PAR_VALEUR");
    for (r.first(); !r.eof(); r.next())
        if (!test(id.asString(), valeur.asString()))
            return false;
    return true;
}

} // namespace

bool CheckEnvParams(TRatParametres* Parametres, TRatFichierParamRation& Ration)
{
    if (!Parametres || !Parametres->active() || !Ration.active())
        return true;
    Filtres filtres(*Parametres, Ration, true, CodeTypeEnvironnement);
    vx::Field& nomLong = Parametres->fieldByName("PAR_NOMLONG");
    return chaqueLigne(Ration, [&](const std::string& id, const std::string& valeur) {
        const std::array<vx::Variant, 2> cle{vx::Variant(id), vx::Variant(valeur)};
        return !(Parametres->locate("PAR_ID;PAR_FORMULE", cle) && nomLong.asString().empty());
    });
}

bool CheckCalcParams(TRatParametres* Parametres, TRatFichierParamRation& Ration)
{
    if (!Parametres || !Parametres->active() || !Ration.active())
        return true;
    Filtres filtres(*Parametres, Ration, false, CodeTypeCalcul);
    vx::Field& formule = Parametres->fieldByName("PAR_FORMULE");
    vx::Field& parId = Parametres->fieldByName("PAR_ID");
    vx::Field& fichier = Parametres->fieldByName("PAR_FILE");
    // A user row the default values editor just added has an empty PAR_FILE,
    // which counts as the user file as well.
    auto ligneUtilisateur = [&](const std::string& id) {
        for (Parametres->first(); !Parametres->eof(); Parametres->next())
            if (parId.asString() == id && fichier.asInteger() == TRatParametres::OrigineUtilisateur)
                return true;
        return false;
    };
    return chaqueLigne(Ration, [&](const std::string& id, const std::string& valeur) {
        const bool trouve = ligneUtilisateur(id) || Parametres->locate("PAR_ID", vx::Variant(id));
        return !trouve || formule.asString() == valeur;
    });
}
