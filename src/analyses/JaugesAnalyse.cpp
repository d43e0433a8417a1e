#include "analyses/JaugesAnalyse.h"

#include "calc/CalculRation.h"
#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <array>

std::string FormuleEnTexte(const std::string& Formule)
{
    if (!CalculRation)
        return {};
    try {
        return CalculRation->FormuleEnTexte(Formule);
    } catch (const EFloatingPointFault&) {
        return {};
    } catch (const vx::ConversionError&) {
        return {};
    }
}

std::string EvaluerDonneeJauge(const std::string& Texte, std::string* Erreur, const EvaluateurFormule& Evaluer)
{
    if (Texte.empty())
        return {};
    if (const auto constante = ConstanteDeFormule(Texte))
        return *constante;
    std::string resultat;
    try {
        resultat = Evaluer ? Evaluer(Texte) : FormuleEnTexte(Texte);
    } catch (const EExpressionParserError& e) {
        if (Erreur && Erreur->empty())
            *Erreur = e.what();
        return {};
    } catch (const vx::DatasetError& e) { // a field name the tables do not hold
        if (Erreur && Erreur->empty())
            *Erreur = e.what();
        return {};
    }
    double v = 0;
    if (!resultat.empty() && !vx::tryStrToFloat(resultat, v))
        return {};
    return resultat;
}

SeuilsJauge ChargerSeuilsJauge(const std::string& Id, std::string* Erreur, const EvaluateurFormule& Evaluer)
{
    SeuilsJauge s;
    TRatParametres* par = RatApp ? RatApp->ParametresCourants : nullptr;
    if (Id.empty() || !par || !par->active())
        return s;
    const vx::Variant cle[] = {vx::Variant(Id), vx::Variant(100)};
    if (!par->locate("PAR_ID;PAR_CODETYPE", std::span<const vx::Variant>(cle)))
        return s;
    s.Trouve = true;
    DonneesJauge& f = s.Formules;
    const std::array<std::pair<const char*, std::string*>, 8> champs = {{{"PAR_BORNEINF", &f.AxeMin},
                                                                          {"PAR_BORNESUP", &f.AxeMax},
                                                                          {"PAR_CAR", &f.Carence},
                                                                          {"PAR_MIN", &f.NormaleMin},
                                                                          {"PAR_RECOM", &f.Recommandation},
                                                                          {"PAR_MAX", &f.NormaleMax},
                                                                          {"PAR_TOX", &f.Toxicite},
                                                                          {"PAR_FORMULE", &f.Valeur}}};
    for (const auto& [champ, texte] : champs) {
        const vx::Field& c = par->fieldByName(champ);
        *texte = c.isNull() ? std::string() : c.asString();
    }
    // The evaluation moves nothing the row's texts need: they are all read first.
    DonneesJauge& d = s.Donnees;
    d.AxeMin = EvaluerDonneeJauge(f.AxeMin, Erreur, Evaluer);
    d.Carence = EvaluerDonneeJauge(f.Carence, Erreur, Evaluer);
    d.NormaleMin = EvaluerDonneeJauge(f.NormaleMin, Erreur, Evaluer);
    d.Recommandation = EvaluerDonneeJauge(f.Recommandation, Erreur, Evaluer);
    d.NormaleMax = EvaluerDonneeJauge(f.NormaleMax, Erreur, Evaluer);
    d.Toxicite = EvaluerDonneeJauge(f.Toxicite, Erreur, Evaluer);
    d.AxeMax = EvaluerDonneeJauge(f.AxeMax, Erreur, Evaluer);
    d.Valeur = EvaluerDonneeJauge(f.Valeur, Erreur, Evaluer);
    return s;
}

CouleursLegende CouleursLegendeJauges(bool PlusDe256Couleurs)
{
    const auto& f = CouleursFeux[PlusDe256Couleurs ? 1 : 0];
    return {f[0], f[1], f[2]};
}
