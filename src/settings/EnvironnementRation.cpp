/*
 * Keeps tbValeurs, one in-memory row per environment parameter of the production, holding its
 * default code (DEFVAL), the ration's chosen code (CODEVAL) and that code's translated text
 * (VALEUR), next to the cross-coefficient table Coefs. ChargerEnvironnement fills both from the
 * production parameters and the current ration, and Choisir and Reinitialiser change choices while
 * marking three particular parameters. EnregistrerEnvironnement writes the codes back as the
 * ration's code-140 values, has the data module recompute the coefficients, updates the ration
 * inputs that depend on marked parameters, and clears the marks.
 */
#include "settings/EnvironnementRation.h"

#include "core/Edition.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "ration/ServicesCalcul.h"

#include <map>

namespace {

const vx::FieldDef kChamps[] = {
    {"NOM", vx::FieldType::String, 100},
    {"ID", vx::FieldType::String, 100},
    {"VALEUR", vx::FieldType::String, 100},
    {"DEFVAL", vx::FieldType::String, 100},
    {"CODEVAL", vx::FieldType::String, 8},
};

std::string Tr(const std::string& id)
{
    return Traductor ? Traductor->TraduireTexte(id) : id;
}

vx::Field& C(vx::Dataset& t, const char* nom)
{
    return t.fieldByName(nom);
}

} // namespace

TEnvironnementRation::TEnvironnementRation()
{
    tbValeurs.setName("tbValeurs");
    tbValeurs.setFieldDefs(kChamps);
    tbValeurs.open();
}

void TEnvironnementRation::Marquer(const std::string& Id)
{
    // Marks are only ever set here and cleared on load and after saving, so a parameter changed
    // and then changed back still counts.
    MarqueSemia = MarqueSemia || Id == "ENVSEMIA";
    MarqueNecVelage = MarqueNecVelage || Id == "ENVNECVELAGE";
    MarquePerfEngang = MarquePerfEngang || Id == "ENVPERFENGANG";
}

void TEnvironnementRation::ChargerEnvironnement(TRatParametres* Parametres, TRatFichierParamRation& ParamRation)
{
    MarqueSemia = MarqueNecVelage = MarquePerfEngang = false;
    // Held for the whole load, the early return included.
    vx::ControlsDisabled valeurs(tbValeurs);
    vx::ControlsDisabled coefs(Coefs.tbCoefs);
    // Emptied before the checks, so a missing or inactive set leaves both tables empty rather than
    // stale.
    tbValeurs.emptyTable();
    Coefs.tbCoefs.emptyTable();
    if (!Parametres || !Parametres->active() || !ParamRation.active())
        return;

    std::map<std::string, std::string> choix;
    {
        TFiltreCodeType filtre(ParamRation, 140);
        for (ParamRation.first(); !ParamRation.eof(); ParamRation.next())
            choix.emplace(C(ParamRation, "PAR_ID").asString(), C(ParamRation, "PAR_VALEUR").asString());
    }

    {
        TFiltreParametres filtre(*Parametres, true, false, 140, "PAR_NUM");
        auto& p = *Parametres;
        const bool toutes = EstEditionAlternative();
        for (p.first(); !p.eof(); p.next()) {
            if (C(p, "PAR_NOMLONG").asString().empty())
                continue;
            // Rows without a long name are always skipped; unless EstEditionAlternative holds,
            // rows with PAR_LARG or PAR_POS at -1 are skipped too.
            if (!toutes && (C(p, "PAR_LARG").asInteger() == -1 || C(p, "PAR_POS").asInteger() == -1))
                continue;
            const std::string id = C(p, "PAR_ID").asString();
            const auto it = choix.find(id);
            tbValeurs.append();
            C(tbValeurs, "NOM").setAsString(Tr(C(p, "PAR_NOMLONG").asString()));
            C(tbValeurs, "ID").setAsString(id);
            C(tbValeurs, "DEFVAL").setAsString(C(p, "PAR_FORMULE").asString());
            // A parameter the ration has no choice for keeps CODEVAL and VALEUR empty.
            if (it != choix.end()) {
                C(tbValeurs, "CODEVAL").setAsString(it->second);
                C(tbValeurs, "VALEUR").setAsString(Tr(it->second));
            }
            tbValeurs.post();
        }
    }
    tbValeurs.first();

    // CALC is linked before the ration's ENV values are applied, so their RESULTAT already
    // includes the linked calculation coefficient.
    Coefs.Construire(*Parametres);
    Coefs.LierValeursRation(ParamRation);
    Coefs.AppliquerCoefficientsRation(ParamRation);
}

std::vector<std::pair<std::string, std::string>> TEnvironnementRation::ChoixEnvironnement(TRatParametres& Parametres)
{
    std::vector<std::pair<std::string, std::string>> r;
    if (tbValeurs.isEmpty())
        return r;
    const std::string id = C(tbValeurs, "ID").asString();
    TFiltreParametres filtre(Parametres, true, false, 140, "PAR_NUM");
    // The options are the consecutive rows sharing the current row's ID from the located one on,
    // in the filtered order, each as (code, translated text); an empty table or an unknown id
    // gives none.
    if (!Parametres.locate("PAR_ID", vx::Variant(id)))
        return r;
    for (; !Parametres.eof() && C(Parametres, "PAR_ID").asString() == id; Parametres.next()) {
        const std::string code = C(Parametres, "PAR_FORMULE").asString();
        r.emplace_back(code, Tr(code));
    }
    return r;
}

bool TEnvironnementRation::Choisir(const std::string& Code, const std::string& Texte)
{
    // Compared on the shown text: a choice whose text equals the current one is no change and sets
    // no mark.
    if (tbValeurs.isEmpty() || Texte == C(tbValeurs, "VALEUR").asString())
        return false;
    if (!tbValeurs.edit())
        return false;
    C(tbValeurs, "VALEUR").setAsString(Texte);
    C(tbValeurs, "CODEVAL").setAsString(Code);
    tbValeurs.post();
    Marquer(C(tbValeurs, "ID").asString());
    return true;
}

void TEnvironnementRation::Reinitialiser()
{
    const auto b = tbValeurs.bookmark();
    tbValeurs.disableControls();
    for (tbValeurs.first(); !tbValeurs.eof(); tbValeurs.next()) {
        const std::string defaut = C(tbValeurs, "DEFVAL").asString();
        // Rows already on their default are left alone and not marked.
        if (C(tbValeurs, "CODEVAL").asString() == defaut)
            continue;
        tbValeurs.edit();
        C(tbValeurs, "CODEVAL").setAsString(defaut);
        C(tbValeurs, "VALEUR").setAsString(Tr(defaut));
        tbValeurs.post();
        Marquer(C(tbValeurs, "ID").asString());
    }
    if (b)
        tbValeurs.gotoBookmark(b);
    tbValeurs.enableControls();
}

void TEnvironnementRation::CalculerCoefficientsEnv(TRatParametres& Parametres)
{
    std::vector<TCoefficientsCroises::Choix> choix;
    const auto b = tbValeurs.bookmark();
    for (tbValeurs.first(); !tbValeurs.eof(); tbValeurs.next())
        choix.emplace_back(C(tbValeurs, "ID").asString(), C(tbValeurs, "CODEVAL").asString());
    if (b)
        tbValeurs.gotoBookmark(b);
    Coefs.CalculerCoefficientsEnv(Parametres, choix);
}

void TEnvironnementRation::EnregistrerEnvironnement(TDmRation& Dm, IServicesCalcul* Calcul, int TypeCalcul)
{
    auto& pr = *Dm.RatFichierParamRation;
    {
        const auto b = tbValeurs.bookmark();
        std::vector<std::pair<std::string, std::string>> valeurs;
        for (tbValeurs.first(); !tbValeurs.eof(); tbValeurs.next())
            valeurs.emplace_back(C(tbValeurs, "ID").asString(), C(tbValeurs, "CODEVAL").asString());
        if (b)
            tbValeurs.gotoBookmark(b);
        // Every row is written, one with an empty CODEVAL included.
        for (const auto& [id, code] : valeurs)
            pr.SetParamValue(id, code, 140);
    }
    Dm.MarquerRationModifiee();
    Dm.CalculerCoefficientsEnvironnement();

    auto& rat = *Dm.RatFichierRation;
    auto present = [&rat](const char* nom) { return !C(rat, nom).isNull(); };
    // Each dependent input is posted at once: a record left in edit would be
    // posted, or lost, by whatever touches the ration table next.
    auto ecrire = [&rat](auto&& f) {
        // An edit already open is reused and posted along with the new values; a refused edit
        // skips this write.
        if (!rat.isEditing() && !rat.edit())
            return;
        try {
            f();
        } catch (...) {
            rat.cancel();
            throw;
        }
        if (!rat.post())
            rat.cancel();
    };
    // Nothing dependent is written without an active, non-empty ration table and a calculation
    // service.
    const bool actif = rat.active() && !rat.isEmpty() && Calcul;
    const bool laitier = actif && present("RAT_NIV_ETABLE") && present("RAT_STADE_LACT") && present("RAT_POURPRIM");
    if (MarqueSemia && laitier)
        ecrire([&] { C(rat, "RAT_PRODLAIT").setAsFloat(Calcul->ProductionLaitPotentielle()); });
    if (MarqueNecVelage && laitier)
        ecrire([&] {
            C(rat, "RAT_ETATCORP").setAsFloat(Calcul->EtatCorporelObjectif());
            if (present("RAT_DUREE"))
                C(rat, "RAT_ECARTETAT").setAsFloat(Calcul->EcartEtatObjectif());
        });
    // Runs after the SEMIA update, so when both apply this value is the one left in RAT_PRODLAIT.
    if (MarquePerfEngang && actif && TypeCalcul == 14 && present("RAT_PROLIFICITE"))
        ecrire([&] { C(rat, "RAT_PRODLAIT").setAsFloat(Calcul->LaitSelonProlificite()); });
    // Cleared even when nothing was written.
    MarqueSemia = MarqueNecVelage = MarquePerfEngang = false;
}
