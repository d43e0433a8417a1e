#include "ration/EditionRation.h"

#include "core/EditionCommune.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/UiPort.h"
#include "ration/DmEditionRation.h"
#include "ration/ParametresCache.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"
#include "ration/RatPrintResultatRation.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

void setCaption(vx::report::Report& r, const std::string& nom, const std::string& s)
{
    if (vx::report::ReportComponent* c = r.component(nom))
        c->caption = s;
}

void setField(vx::report::Report& r, const char* nom, const std::string& champ)
{
    if (vx::report::ReportComponent* c = r.component(nom))
        c->field = champ;
}

// A grid title on one line: each line break becomes a blank.
std::string surUneLigne(std::string s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            continue;
        out += s[i] == '\r' || s[i] == '\n' ? ' ' : s[i];
    }
    return out;
}

int position(const std::vector<std::string>& liste, const std::string& nom)
{
    const auto it = std::find(liste.begin(), liste.end(), nom);
    return it == liste.end() ? -1 : int(it - liste.begin());
}

std::string parametre(const char* id)
{
    return RatApp && RatApp->ParametresCourants ? GetParamField(RatApp->ParametresCourants, id, "PAR_FORMULE")
                                                : std::string();
}

} // namespace

std::vector<ColonneEdition> ObjectifsRenseignes(const TDmEditionRation& Dm)
{
    std::vector<ColonneEdition> colonnes;
    if (!RatApp || Dm.Ration->isEmpty())
        return colonnes;
    const auto& champs = RatApp->ChampsSaisieRation;
    for (std::size_t i = 0; i < champs.size(); ++i) {
        const vx::Field* f = Dm.Ration->findField(champs[i]);
        if (f && !f->isNull())
            colonnes.push_back({Texte(301000 + int(i)), champs[i]});
    }
    return colonnes;
}

std::string NomClasseurEdition()
{
    std::string classeur = RatApp && RatApp->FichierRation ? RatApp->FichierRation->NomFichier : std::string();
    if (const std::size_t p = classeur.find_last_of("/\\"); p != std::string::npos)
        classeur.erase(0, p + 1);
    if (const std::size_t p = classeur.rfind('.'); p != std::string::npos)
        classeur.erase(p);
    return classeur;
}

std::string NomFichierEditionRation(const std::string& Classeur, const std::string& Ration)
{
    std::string nom = Classeur;
    if (!Classeur.empty() && !Ration.empty())
        nom += " - ";
    nom += Ration;
    // Characters no file system takes in a name become "_".
    for (char& c : nom)
        if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
            c = '_';
    // Nor may a name end with a blank or a dot.
    while (!nom.empty() && (nom.back() == ' ' || nom.back() == '.'))
        nom.pop_back();
    return nom;
}

std::string TemplatePrefix()
{
    return "Vx";
}

std::string NomModeleRation()
{
    const std::string perso = RatApp ? RatApp->Reglages().Brut(CleRapportRationPerso) : std::string();
    if (!perso.empty() &&
        vx::ui::ui().message("Utiliser le rapport " + perso + " ?", vx::ui::Confirmation,
                             vx::ui::ButtonYes | vx::ui::ButtonNo, "Question") == vx::ui::ResultYes)
        return perso + ".rtm";
    return TemplatePrefix() + "Ration.rtm";
}

std::string RationTypeLabel(int TypeRation)
{
    std::string s = NomProduction(TypeRation);
    if (const std::size_t p = s.find("--"); p != std::string::npos)
        s.erase(p, 1);
    std::string bas = s;
    std::transform(bas.begin(), bas.end(), bas.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (const std::size_t p = bas.find("saanen -"); p != std::string::npos)
        s.erase(p, 8);
    return s;
}

bool SetPrintObjectiveColumn(vx::report::Report& Rapport, int n, const std::string& Caption, const std::string& Field)
{
    if (n > 10 || n < 1)
        return false;
    if (vx::report::ReportComponent* lb = Rapport.component("lbObj" + std::to_string(n))) {
        lb->caption = Caption;
        lb->visible = true;
    }
    if (vx::report::ReportComponent* db = Rapport.component("dbObj" + std::to_string(n))) {
        db->field = Field;
        db->visible = true;
    }
    return true;
}

std::string PrintCaption(const std::string& Titre)
{
    return Titre;
}

void AjusterCadreObjectifs(vx::report::Report& Rapport, int n)
{
    constexpr double bloc = 67.47; // one block of five objectives
    constexpr double rang = 4.23;  // one objective's row
    auto* droite = Rapport.component("ppLineDroiteObj");
    auto* haut = Rapport.component("ppLineHautObj");
    auto* bas = Rapport.component("ppLineBasObj");
    auto* gauche = Rapport.component("ppLineGaucheObj");
    if (n < 6) {
        if (droite)
            droite->left -= bloc;
        if (haut)
            haut->width -= bloc;
        if (bas)
            bas->width -= bloc;
    }
    if (n < 5) {
        const double d = (5 - n) * rang;
        if (droite)
            droite->height -= d;
        if (gauche)
            gauche->height -= d;
        if (bas)
            bas->top -= d;
    }
    // A frame never turns inside out, whatever the template's sizes.
    for (auto* c : {droite, haut, bas, gauche})
        if (c) {
            c->left = std::max(0.0, c->left);
            c->top = std::max(0.0, c->top);
            c->width = std::max(0.0, c->width);
            c->height = std::max(0.0, c->height);
        }
}

void MasquerColonnesMelange(vx::report::Report& Rapport)
{
    auto* mel1 = Rapport.component("ppLibMel1");
    auto* mel2 = Rapport.component("ppLibMel2");
    auto* p = Rapport.component("ppLbP");
    auto* ligne = Rapport.component("ppLineMel6");
    if (mel1)
        mel1->visible = false;
    if (mel2)
        mel2->visible = false;
    if (mel2 && p && ligne)
        ligne->width = std::max(0.0, ligne->width - ((mel2->left + mel2->width) - (p->left + p->width)));
}

bool PreparerEditionRation(vx::report::Report& Rapport, TDmEditionRation& Dm, const SourceEditionRation& Source)
{
    Rapport.bindTable(PipelineRation, Dm.Ration.get());
    Rapport.bindTable(PipelineDetailRation, Dm.DetailRation.get());
    Rapport.bindTable(PipelineCumulRation, Dm.CumulRation.get());
    Rapport.bindTable(PipelineProdRation, Dm.ProdRation.get());
    Rapport.bindTable(PipelineResultatRation, Dm.ResultatRation.get());
    Rapport.allowPrintToFile = true;
    const std::string modele = Source.Modele.empty() ? NomModeleRation() : Source.Modele;
    const std::string fichier = (RatApp ? RatApp->RepertoireData : std::string()) + modele;
    if (!ChargerModeleEdition(Rapport, fichier))
        return false;

    int n = 0;
    for (const ColonneEdition& c : Source.Objectifs)
        SetPrintObjectiveColumn(Rapport, ++n, surUneLigne(c.Titre), c.Champ);
    AjusterCadreObjectifs(Rapport, n);
    for (int i = 1; i <= 10; ++i)
        if (vx::report::ReportComponent* db = Rapport.component("dbObj" + std::to_string(i)))
            db->onGetText = [](const vx::report::ReportComponent& c, std::string& s) {
                TDmEditionRation::ppEpoqueVelageGetText(c.field, s);
            };

    static const std::pair<const char*, int> captions[] = {
        {"ppLbClasseur", 35001}, {"ppLbRation", 35002}, {"ppLbObjectifs", 35003}, {"ppLbAliments", 35004},
        {"ppLbCumuls", 35005},   {"ppLbResultats", 35006}, {"ppLbModified", 35007}, {"ppLbDateImpression", 35008},
        {"ppLbPage", 35009},     {"ppLbNum", 24002},      {"ppLbLib", 24003},      {"ppLbLib2", 24003},
        {"ppLibMel1", 27001}};
    for (const auto& [nom, id] : captions)
        setCaption(Rapport, nom, Texte(id));

    const std::string typeUE = parametre("TypeUE");
    const std::string typeUF = parametre("TypeUF");
    if (!typeUE.empty()) {
        setField(Rapport, "ppDBUE", "DRA_" + typeUE);
        setField(Rapport, "ppDBCumUE", "CRA_" + typeUE);
    }
    if (!typeUF.empty()) {
        setField(Rapport, "ppDBUF", "DRA_" + typeUF);
        setField(Rapport, "ppDBCumUF", "CRA_" + typeUF);
        setField(Rapport, "ppDBCumResUF", "CRA_" + typeUF);
    }

    const std::string ue = typeUE.empty() ? "UEL" : typeUE;
    const std::string uf = typeUF.empty() ? "UFL" : typeUF;
    // The screen's title of a column; without one the template's caption stays,
    // the energy and fill columns taking the production's unit.
    auto titre = [&](const char* nom, const char* grille, const std::string& champ, bool uneLigne) {
        std::string t = Source.TitreColonne ? Source.TitreColonne(grille, champ) : std::string();
        if (t.empty() && (champ.ends_with("_" + ue) || champ.ends_with("_" + uf)))
            t = champ.substr(4);
        if (t.empty() && champ == "CRA_COUT1" && RatApp) // the total grid's own title, in the main currency
            if (const int k = position(RatApp->ChampsAliment, "COUT1"); k >= 0)
                t = Texte(306000 + k);
        if (!t.empty())
            setCaption(Rapport, nom, uneLigne ? surUneLigne(t) : PrintCaption(t));
    };
    const std::pair<const char*, std::pair<const char*, std::string>> lignesCaptions[] = {
        {"ppLbMS", {"dbgDetailTitre", "DRA_KGMS"}},    {"ppLbMB", {"dbgDetailTitre", "DRA_KGMB"}},
        {"ppLbPourMS", {"dbgAlimentsRation", "DRA_PMS"}}, {"ppLbUE", {"dbgAlimentsRation", "DRA_" + ue}},
        {"ppLbUF", {"dbgAlimentsRation", "DRA_" + uf}}, {"ppLbPDIN", {"dbgAlimentsRation", "DRA_PDIN"}},
        {"ppLbPDIE", {"dbgAlimentsRation", "DRA_PDIE"}}, {"ppLbCa", {"dbgAlimentsRation", "DRA_CATOT"}},
        {"ppLbP", {"dbgAlimentsRation", "DRA_PTOT"}}};
    for (const auto& [nom, colonne] : lignesCaptions)
        titre(nom, colonne.first, colonne.second, false);
    const std::pair<const char*, std::pair<const char*, std::string>> cumulsCaptions[] = {
        {"ppLbCumMS", {"dbgCumulTitre", "CRA_KGMS"}},     {"ppLbCumMB", {"dbgCumulTitre", "CRA_KGMB"}},
        {"ppLbCumPourMS", {"dbgCumulRation", "CRA_PMS"}}, {"ppLbCumUE", {"dbgCumulRation", "CRA_" + ue}},
        {"ppLbCumUF", {"dbgCumulRation", "CRA_" + uf}},   {"ppLbCumPDIN", {"dbgCumulRation", "CRA_PDIN"}},
        {"ppLbCumPDIE", {"dbgCumulRation", "CRA_PDIE"}},  {"ppLbCumCaTot", {"dbgCumulRation", "CRA_CATOT"}},
        {"ppLbCumPTot", {"dbgCumulRation", "CRA_PTOT"}},  {"ppLbCumCout", {"dbgCumulRation", "CRA_COUT1"}}};
    for (const auto& [nom, colonne] : cumulsCaptions)
        titre(nom, colonne.first, colonne.second, true);
    // A line's price is per weight of dry matter for a forage, as fed otherwise.
    constexpr int kIdMsOuBrut = 100800;
    setCaption(Rapport, "ppLbCout", RemplacerSymbolesMonnaie("%M1%QP1") + "\n" + Texte(kIdMsOuBrut));

    if (!Dm.AvecMelange)
        MasquerColonnesMelange(Rapport);

    setCaption(Rapport, "ppLabelTypeRation", RatApp ? RationTypeLabel(RatApp->TypeRation) : std::string());
    const std::string classeur = NomClasseurEdition();
    setCaption(Rapport, "ppLabelClasseur", classeur);
    Rapport.fileName = NomFichierEditionRation(classeur, Dm.Ration->isEmpty() ? std::string()
                                                         : Dm.Ration->fieldByName("RAT_LIBELLE").asString());
    AppliquerPiedEdition(Rapport);
    setCaption(Rapport, "ppLbMentionLegaleRation", Texte(100157));

    // A production whose energy or fill field the print tables lack is a damaged
    // set-up: refused like a damaged template rather than printed half empty.
    std::string erreur;
    if (!Rapport.checkBindings(erreur)) {
        AfficherMessage(Texte(100039) + fichier + " (" + erreur + ")", vx::ui::Error, vx::ui::ButtonOk);
        vx::ui::ui().errorBox(Texte(100000));
        return false;
    }
    return true;
}
