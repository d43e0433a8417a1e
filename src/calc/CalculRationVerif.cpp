// Checks before a calculation: animal inputs within their bounds, mandatory inputs
// present, feed lines carrying the values the calculation needs, mixes totalling 100 %.
#include "calc/CalculRation.h"

#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MessageErreur = 1;
constexpr int BoutonOk = 4;
const char* const SautDeLigne = "\r\n";
// "Ligne %s": a line without name or feed number, by its rank.
constexpr int TexteLigneDeRang = 109821;

void erreur(const std::string& texte)
{
    AfficherMessage(texte, MessageErreur, BoutonOk);
}

// A bound as the parameter rows hold it; empty (or not a number) counts as 0.
double borne(const std::string& texte)
{
    double v = 0;
    return vx::tryStrToFloatAnySeparator(texte, v) ? v : 0;
}

// A line value as the user knows it: the title of its grid column, not the field's name.
std::string LibelleValeurLigne(const vx::Field& Champ)
{
    const std::string& nom = Champ.name();
    if (RatApp && nom.rfind("DRA_", 0) == 0) {
        const auto& champs = RatApp->ChampsAliment;
        const auto pos = std::find(champs.begin(), champs.end(), nom.substr(4));
        if (pos != champs.end()) {
            const std::string titre = Texte(304000 + int(pos - champs.begin()));
            if (!titre.empty())
                return titre;
        }
    }
    return Champ.displayLabel();
}

// A line as a message names it: its name; without one its feed number ("N° 700"),
// and without either its rank among the ration's lines ("Ligne 3").
std::string NomLigneVerifiee(const vx::Dataset& Lignes, int Rang)
{
    const std::string nom = Lignes.fieldByName("DRA_NOM").asString();
    if (!nom.empty())
        return nom;
    const vx::Field& numero = Lignes.fieldByName("DRA_NOALI");
    if (!numero.isNull())
        return Texte(302000) + " " + numero.asString();
    std::string texte = Texte(TexteLigneDeRang);
    if (const auto p = texte.find("%s"); p != std::string::npos)
        texte.replace(p, 2, std::to_string(Rang));
    return texte;
}

} // namespace

bool TCalculRation::VerifierSaisieRation()
{
    TRatFichierRation& rations = *RatFichierRation;
    if (rations.state() == vx::DatasetState::Edit)
        rations.post();
    TRatParametres* p = RatApp->ParametresCourants;
    Critere->SetParametres(p);
    ChampUE = "RA_" + GetParamField(p, "TypeUE", "PAR_FORMULE");
    ChampUF = "RA_" + GetParamField(p, "TypeUF", "PAR_FORMULE");
    if (!p)
        return true;

    TFiltreParametres filtre(*p, true, false, 120, "PAR_POS");
    for (; !p->eof(); p->next()) {
        if (p->fieldByName("PAR_LARG").asInteger() < 0)
            continue;
        const std::string id = p->fieldByName("PAR_ID").asString();
        const std::string nomChamp = "RAT" + id.substr(std::min<std::size_t>(3, id.size()));
        const vx::Field& champ = rations.fieldByName(nomChamp);
        const std::string libelle = LibelleSaisie(nomChamp.c_str());
        if (!champ.asString().empty()) {
            const std::string min = p->fieldByName("PAR_MIN").asString();
            const std::string max = p->fieldByName("PAR_MAX").asString();
            const double valeur = champ.asFloat();
            if (borne(min) > valeur || valeur > borne(max)) {
                erreur(Texte(100088) + SautDeLigne + libelle + SautDeLigne + Texte(100089) + " " + min
                       + " - " + max);
                if (Focus)
                    Focus->FocaliserChamp(nomChamp);
                return false;
            }
        } else if (p->fieldByName("PAR_FORMULE").asString() == "Obligatoire") {
            erreur(Texte(100087) + SautDeLigne + libelle);
            if (Focus)
                Focus->FocaliserChamp(nomChamp);
            return false;
        }
    }
    return true;
}

std::string TCalculRation::LibelleSaisie(const char* Champ) const
{
    const auto& saisie = RatApp->ChampsSaisieRation;
    const auto pos = std::find(saisie.begin(), saisie.end(), Champ);
    return pos != saisie.end() ? Texte(301000 + int(pos - saisie.begin()))
                               : RatFichierRation->fieldByName(Champ).displayLabel();
}

bool TCalculRation::VerifierEtatCorporel()
{
    // Only the types whose energy requirement has a condition term, and only when
    // the production lets the user type the change.
    const int t = RatApp->TypeCalcul;
    if (!typecalcul::EtatCorporel(t))
        return true;
    TRatParametres* p = RatApp->ParametresCourants;
    if (!p)
        return true;
    bool saisie = false;
    {
        TFiltreParametres filtre(*p, true, false, 120, "PAR_POS");
        for (; !p->eof() && !saisie; p->next())
            saisie = p->fieldByName("PAR_ID").asString() == "PAR_ECARTETAT"
                     && p->fieldByName("PAR_LARG").asInteger() >= 0;
    }
    const double ecart = EntreeRation("RAT_ECARTETAT");
    if (!saisie || ecart == 0)
        return true;
    auto refuser = [this](const std::string& texte, const char* focus) {
        erreur(texte);
        if (Focus)
            Focus->FocaliserChamp(focus);
        return false;
    };
    const std::string ecartDuree = LibelleSaisie("RAT_ECARTETAT") + SautDeLigne + LibelleSaisie("RAT_DUREE");
    // Without a duration the energy of the change has no value while its protein
    // would be counted over one day.
    if (EntreeRation("RAT_DUREE") <= 0)
        return refuser(Texte(100094) + SautDeLigne + ecartDuree, "RAT_DUREE");
    if (ecart > 0)
        return true;
    const double mobilisation = -BesoinUFEtatCorporel();
    if (mobilisation <= 0)
        return true;
    // What the reserves offset: maintenance, gestation, calving date and the
    // production typed; neither the permitted milk nor the ration's starch is known yet.
    const double besoin = BesoinUF(true, false, true) + mobilisation - TermeAmidon(true);
    if (mobilisation <= besoin)
        return true;
    const std::string unite = ChampUF.size() > 3 ? ChampUF.substr(3) : ChampUF;
    return refuser(Texte(100095) + SautDeLigne + ecartDuree + SautDeLigne + vx::formatFloat("0.00", mobilisation)
                       + " " + unite + " > " + vx::formatFloat("0.00", besoin) + " " + unite,
                   "RAT_ECARTETAT");
}

bool TCalculRation::VerifierRation(bool VueOptimisation)
{
    if (!VerifierSaisieRation())
        return false;
    if (RatApp->ParametresCourants && !VerifierEtatCorporel())
        return false;
    // Without its production's parameters (the failed load was reported when the
    // ration became current) the lines have no unit fields to check against.
    if (!RatApp->ParametresCourants)
        return false;
    TRatFichierDetailRation& lignes = *RatFichierDetailRation;
    if (lignes.state() == vx::DatasetState::Edit)
        lignes.post();
    double totauxMelanges[5] = {0, 0, 0, 0, 0};
    static const char* const champsCroissance[] = {
        "DRA_PMS",   "DRA_PDIN",  "DRA_PDIE",  "DRA_CATOT", "DRA_CADIG", "DRA_PTOT", "DRA_PDIG",  "DRA_MGTOT",
        "DRA_MGDIG", "DRA_NATOT", "DRA_NADIG", "DRA_KTOT",  "DRA_KDIG",  "DRA_CLTOT", "DRA_CLDIG"};
    const int t = RatApp->TypeCalcul;
    const int nbChamps = typecalcul::Croissance(t) ? 15 : 9;
    const std::string champUE = "D" + ChampUE;
    const std::string champUF = "D" + ChampUF;

    bool resultat = true;
    lignes.disableControls();
    const vx::Bookmark signet = lignes.bookmark();
    int rang = 0;
    auto message = [&](const vx::Field& manquant) {
        std::string detail = NomLigneVerifiee(lignes, rang) + " - " + LibelleValeurLigne(manquant);
        std::replace(detail.begin(), detail.end(), '\r', ' ');
        erreur(Texte(100087) + SautDeLigne + detail);
    };
    try {
        for (lignes.first(); !lignes.eof(); lignes.next()) {
            ++rang;
            const vx::Field& noAli = lignes.fieldByName("DRA_NOALI");
            const int genre = lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
            const bool aliment = !noAli.isNull() && noAli.asInteger() != 0;
            if (!aliment && genre != 5 && !(genre == 4 && !VueOptimisation))
                continue;
            const vx::Field& ue = lignes.fieldByName(champUE);
            if (GenreLigne() == 1 && (ue.isNull() || ue.asFloat() == 0)) {
                message(ue);
                resultat = false;
                break;
            }
            const vx::Field& uf = lignes.fieldByName(champUF);
            if (uf.isNull()) {
                message(uf);
                resultat = false;
                break;
            }
            for (int i = 0; i < nbChamps; ++i) {
                const vx::Field& f = lignes.fieldByName(champsCroissance[i]);
                if (f.isNull()) {
                    message(f);
                    resultat = false;
                    break;
                }
            }
            // Only mixes 1 to 5 exist.
            const int melange = lignes.fieldByName("DRA_NOMEL").asInteger();
            if (melange >= 1 && melange <= 5)
                totauxMelanges[melange - 1] += lignes.fieldByName("DRA_PCTMEL").asFloat();
        }
        for (int n = 1; n <= 5; ++n) {
            // Rounded so that shares summing to exactly 99.5 or 100.5 on paper pass.
            const double total = vx::roundHalfEven(totauxMelanges[n - 1], 6);
            if (total > 0 && (total < 99.5 || total > 100.5)) {
                erreur(Texte(100092) + " " + std::to_string(n) + " " + Texte(100093) + " "
                       + vx::formatFloat("0.00", total) + "%");
                resultat = false;
            }
        }
    } catch (...) {
        if (signet)
            lignes.gotoBookmark(signet);
        lignes.enableControls();
        throw;
    }
    if (signet)
        lignes.gotoBookmark(signet);
    lignes.enableControls();
    return resultat;
}
