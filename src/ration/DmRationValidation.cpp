#include "ration/DmRation.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "feeds/ReglesValeursAliment.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/ServicesCalcul.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace dmration;

namespace {

bool CalculEnCours() { return RatApp && RatApp->CalculEnCours; }

// A quantity typed on line t, outside a calculation: a recompute waits, and a
// plain line leaves the calculation; a mix part spreads to its mix instead, its
// calculation unticked when Decocher (and no spreading is under way).
void QuantiteSaisie(TDmRation& dm, vx::Dataset& t, bool Decocher)
{
    if (CalculEnCours())
        return;
    dm.DemanderRecalcul();
    if (C(t, "DRA_NOMEL").isNull()) {
        C(t, "DRA_CALC").setAsBoolean(false);
        C(t, "DRA_OPTICALC").setAsBoolean(false);
    } else {
        dm.MelangeAPropager = R(t, "DRA_PCTMEL") > 0;
        if (Decocher && !dm.PropagationMelange)
            dm.DecocherCalcul = true;
    }
}

// Beyond these a line's quantity makes no ration and its totals overflow.
constexpr double KgMSMax = 1000;
constexpr double KgMBMax = 10000;

// A quantity given below zero, or beyond what a line can hold, is refused with
// its message and the line keeps the quantity it had; a calculation writes its
// own results.
void RefuserQuantiteHorsPlage(const vx::Field& Quantite)
{
    if (CalculEnCours() || Quantite.isNull())
        return;
    const double q = Quantite.asFloat();
    const bool ms = Quantite.name() == "DRA_KGMS";
    const TPlageSaisie plage{Texte(ms ? 302004 : 302005), 0, ms ? KgMSMax : KgMBMax};
    if (DansPlage(q, plage))
        return;
    vx::ui::ui().message(q < 0 ? Texte(109162) : MessageHorsPlage(plage), vx::ui::Error, vx::ui::ButtonOk);
    throw vx::AbortOperation();
}

// Text of a line minimum typed above its maximum (or the reverse), "%s" the line.
constexpr int TexteMinimumAuDessusMaximum = 100790;
// Text of a feed number that no feed file holds, "%s" the number.
constexpr int TexteNumeroAlimentInconnu = 109820;

std::string AvecTexte(int Id, const std::string& Valeur)
{
    std::string texte = Texte(Id);
    if (const auto p = texte.find("%s"); p != std::string::npos)
        texte.replace(p, 2, Valeur);
    return texte;
}

// A line's optimisation bounds never cross: the value typed that would put the
// minimum above the maximum is refused, naming the line, and the bound keeps its value.
void RefuserBornesCroisees(const TDmRation& dm, vx::Field& Borne)
{
    if (dm.EstOccupe() || CalculEnCours() || Borne.isNull())
        return;
    vx::Dataset& t = Borne.dataset();
    const bool estMin = Borne.name() == "DRA_OPTIQTEMIN";
    const vx::Field& autre = C(t, estMin ? "DRA_OPTIQTEMAX" : "DRA_OPTIQTEMIN");
    if (autre.isNull())
        return;
    const double mini = estMin ? Borne.asFloat() : autre.asFloat();
    const double maxi = estMin ? autre.asFloat() : Borne.asFloat();
    if (!(mini > maxi))
        return;
    std::string nom = C(t, "DRA_NOM").asString();
    if (nom.empty())
        nom = C(t, "DRA_NOALI").asString();
    vx::ui::ui().message(AvecTexte(TexteMinimumAuDessusMaximum, nom), vx::ui::Error, vx::ui::ButtonOk);
    throw vx::AbortOperation();
}

// Text of a totals minimum typed above its maximum (or the reverse), "%s" the total.
constexpr int TexteMinimumTotalAuDessusMaximum = 109822;

// A constraint as the optimisation view titles it.
std::string LibelleContrainte(const std::string& Code)
{
    if (Code == "KGMS")
        return Texte(302004);
    if (Code == "KGMB")
        return Texte(302004) + " " + Texte(100792); // "kg MS Fourrages", as the totals title it
    if (!RatApp)
        return Code;
    if (Code.rfind("VAL", 0) == 0) {
        const int v = std::atoi(Code.c_str() + 3);
        if (v >= 1 && v <= int(RatApp->LibellesValeurs.size()) && !RatApp->LibellesValeurs[std::size_t(v - 1)].empty())
            return RatApp->LibellesValeurs[std::size_t(v - 1)];
        return Code;
    }
    const auto& champs = RatApp->ChampsAliment;
    const auto pos = std::find(champs.begin(), champs.end(), Code);
    std::string titre = pos == champs.end() ? std::string() : Texte(306000 + int(pos - champs.begin()));
    std::replace(titre.begin(), titre.end(), '\n', ' ');
    std::replace(titre.begin(), titre.end(), '\r', ' ');
    return titre.find_first_not_of(' ') == std::string::npos ? Code : titre;
}

// A constraint's minimum and maximum never cross either: the value typed that would
// put the minimum above the maximum is refused, naming the constraint.
void RefuserContraintesCroisees(const TDmRation& dm, vx::Field& Borne, vx::Dataset& Autre, bool EstMin)
{
    if (dm.EstOccupe() || CalculEnCours() || Borne.isNull() || !Autre.active() || Autre.isEmpty())
        return;
    const vx::Field* autre = Autre.findField(Borne.name());
    if (!autre || autre->isNull())
        return;
    const double mini = EstMin ? Borne.asFloat() : autre->asFloat();
    const double maxi = EstMin ? autre->asFloat() : Borne.asFloat();
    if (!(mini > maxi))
        return;
    vx::ui::ui().message(AvecTexte(TexteMinimumTotalAuDessusMaximum, LibelleContrainte(Borne.name().substr(4))),
                         vx::ui::Error, vx::ui::ButtonOk);
    throw vx::AbortOperation();
}

} // namespace

void TDmRation::BrancherValidations()
{
    auto valide = [this](vx::Dataset& t, const char* nom, void (TDmRation::*h)(vx::Field&)) {
        C(t, nom).setOnValidate([this, h](vx::Field& f) { (this->*h)(f); });
    };
    auto change = [this](vx::Dataset& t, const char* nom, void (TDmRation::*h)(vx::Field&)) {
        C(t, nom).setOnChange([this, h](vx::Field& f) { (this->*h)(f); });
    };
    auto& rat = *RatFichierRation;
    valide(rat, "RAT_PDSVIF", &TDmRation::FieldPoidsVifDureeValidate);
    valide(rat, "RAT_DUREE", &TDmRation::FieldPoidsVifDureeValidate);
    valide(rat, "RAT_GMQ", &TDmRation::FieldGMQValidate);
    valide(rat, "RAT_PROLIFICITE", &TDmRation::FieldProlificiteValidate);
    for (const char* n : {"RAT_NIV_ETABLE", "RAT_STADE_LACT", "RAT_POURPRIM", "RAT_PRODLAIT"})
        valide(rat, n, &TDmRation::FieldLaitierValidate);

    auto& dra = *RatFichierDetailRation;
    valide(dra, "DRA_COUT1", &TDmRation::FieldLigneCoutM1Validate);
    valide(dra, "DRA_COUT2", &TDmRation::FieldLigneCoutM2Validate);
    valide(dra, "DRA_NOALI", &TDmRation::FieldLigneNoAliValidate);
    C(dra, "DRA_NOALI").setOnChange([this](vx::Field& f) {
        if (!m_numeroInconnu)
            return;
        m_numeroInconnu = false;
        Garde g(Occupe);
        f.clear();
    });
    valide(dra, "DRA_KGMS", &TDmRation::FieldKgMSValidate);
    valide(dra, "DRA_KGMB", &TDmRation::FieldKgMBValidate);
    valide(dra, "DRA_PMS", &TDmRation::FieldPMSValidate);
    valide(dra, "DRA_PERTES", &TDmRation::FieldPertesValidate);
    valide(dra, "DRA_DENSITEMS", &TDmRation::FieldDensiteMSValidate);
    valide(dra, "DRA_DENSITEMB", &TDmRation::FieldDensiteMBValidate);
    for (const char* m : {"CA", "P", "MG", "NA", "K", "CL"}) {
        const std::string p = std::string("DRA_") + m;
        valide(dra, (p + "TOT").c_str(), &TDmRation::FieldLigneMineralTotalValidate);
        valide(dra, (p + "DIG").c_str(), &TDmRation::FieldLigneMineralDigValidate);
        valide(dra, (p + "CAR").c_str(), &TDmRation::FieldLigneMineralCarValidate);
    }
    for (const char* n : {"DRA_AG", "DRA_AGMONO", "DRA_AGSATURE", "DRA_AGPOLY"})
        valide(dra, n, &TDmRation::FieldLigneAGValidate);
    valide(dra, "DRA_AMIDTOT", &TDmRation::FieldLigneAmidTotValidate);
    for (const char* n : {"DRA_TYPE", "DRA_TYPSPE", "DRA_UEL", "DRA_NDF", "DRA_LIGNINE", "DRA_IFIB", "DRA_SUCRE",
                          "DRA_BIOPH", "DRA_LC", "DRA_PECTINES", "DRA_MM", "DRA_MAT", "DRA_AGV", "DRA_CALCAUTOPA"})
        if (C(dra, n).kind() == vx::FieldKind::Data)
            valide(dra, n, &TDmRation::FieldValeurAutoValidate);
    C(dra, "DRA_AMIDTOT").setOnChange([this](vx::Field& f) {
        if (Occupe || ValidationEnCours || f.isNull() || !C(f.dataset(), "DRA_NOALI").isNull())
            return;
        Garde g(ValidationEnCours);
        f.clear();
    });
    change(dra, "DRA_CALC", &TDmRation::FieldCalcChange);
    change(dra, "DRA_NOMEL", &TDmRation::FieldNoMelChange);
    change(dra, "DRA_PCTMEL", &TDmRation::FieldKgMBValidate);
    change(dra, "DRA_OPTIUNITE", &TDmRation::FieldOptiUniteChange);
    for (const char* n : {"DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX"})
        C(dra, n).setOnValidate([this](vx::Field& f) { RefuserBornesCroisees(*this, f); });
    change(dra, "DRA_OPTIQTEMIN", &TDmRation::FieldOptiQteChange);
    change(dra, "DRA_OPTIQTEMAX", &TDmRation::FieldOptiQteChange);

    // The constraint rows of the optimisation view: every bound but the row's keys.
    for (const bool estMin : {true, false}) {
        vx::Dataset& t = estMin ? *RatMin : *RatMax;
        vx::Dataset& autre = estMin ? *RatMax : *RatMin;
        for (int i = 0; i < t.fieldCount(); ++i) {
            vx::Field& f = t.field(i);
            if (f.kind() != vx::FieldKind::Data || !f.isNumeric() || f.name().rfind("CRA_", 0) != 0
                || f.name() == "CRA_NORAT" || f.name() == "CRA_ORDRE")
                continue;
            f.setOnValidate([this, &autre, estMin](vx::Field& b) { RefuserContraintesCroisees(*this, b, autre, estMin); });
        }
    }

    valide(*RatLignesRation, "DRA_OPTIQTEMIN", &TDmRation::FieldLignesOptiQteValidate);
    valide(*RatLignesRation, "DRA_OPTIQTEMAX", &TDmRation::FieldLignesOptiQteValidate);
}

// ---- ration header ----

void TDmRation::FieldPoidsVifDureeValidate(vx::Field& f)
{
    if (Occupe)
        return;
    auto& t = f.dataset();
    if (Present(C(t, "RAT_GMQ")) && Present(C(t, "RAT_DUREE"))) {
        const double h = R(t, "RAT_GMQ") / 1000 * R(t, "RAT_DUREE") / 2;
        const double vif = R(t, "RAT_PDSVIF");
        C(t, "RAT_PDSDEB").setAsFloat(vx::roundHalfEven(vif - h, 0));
        C(t, "RAT_PDSFIN").setAsFloat(vx::roundHalfEven(vif + h, 0));
    }
    if (f.name() == "RAT_DUREE")
        FieldLaitierValidate(f);
}

void TDmRation::FieldGMQValidate(vx::Field& f)
{
    if (Occupe)
        return;
    auto& t = f.dataset();
    if (Present(f) && Present(C(t, "RAT_PDSFIN")) && Present(C(t, "RAT_PDSDEB")) && f.asInteger() != 0)
        C(t, "RAT_DUREE").setAsFloat(vx::roundHalfEven((R(t, "RAT_PDSFIN") - R(t, "RAT_PDSDEB"))
                                                       / (f.asFloat() / 1000), 0));
}

void TDmRation::FieldProlificiteValidate(vx::Field& f)
{
    if (Occupe || !RatApp || RatApp->TypeCalcul != 14 || !m_calcul)
        return;
    C(f.dataset(), "RAT_PRODLAIT").setAsFloat(m_calcul->LaitSelonProlificite());
}

void TDmRation::FieldLaitierValidate(vx::Field& f)
{
    if (Occupe || !RatApp || !m_calcul)
        return;
    Garde g(Occupe);
    auto& t = f.dataset();
    auto present = [&](const char* n) { return Present(C(t, n)); };
    if (RatApp->TypeCalcul == 1) {
        if (f.name() == "RAT_NIV_ETABLE") {
            if (present("RAT_NIV_ETABLE") && present("RAT_STADE_LACT") && present("RAT_POURPRIM")) {
                C(t, "RAT_PRODLAIT").setAsFloat(m_calcul->ProductionLaitPotentielle());
                C(t, "RAT_ETATCORP").setAsFloat(m_calcul->EtatCorporelObjectif());
                if (present("RAT_DUREE"))
                    C(t, "RAT_ECARTETAT").setAsFloat(m_calcul->EcartEtatObjectif());
            }
        } else if (present("RAT_PRODLAIT") && present("RAT_STADE_LACT") && present("RAT_POURPRIM")) {
            C(t, "RAT_NIV_ETABLE").setAsFloat(m_calcul->NiveauEtable());
            C(t, "RAT_ETATCORP").setAsFloat(m_calcul->EtatCorporelObjectif());
            if (present("RAT_DUREE"))
                C(t, "RAT_ECARTETAT").setAsFloat(m_calcul->EcartEtatObjectif());
        }
    } else if (RatApp->TypeCalcul == 7) {
        if (present("RAT_PRODLAIT") && present("RAT_STADE_LACT"))
            C(t, "RAT_NIV_ETABLE").setAsFloat(m_calcul->NiveauEtable());
    }
}

// ---- ration line ----

void TDmRation::FieldLigneNoAliValidate(vx::Field& f)
{
    m_numeroInconnu = false;
    if (Occupe)
        return;
    Garde g(Occupe);
    auto& t = f.dataset();
    const int type = C(t, "DRA_TYPE1LIGNE").asInteger();
    const int ordre = C(t, "DRA_ORDRE").asInteger();
    const bool tete = type == 4 || type == 5 || (type == 2 && C(t, "DRA_TYPE2LIGNE").asInteger() == 0);
    bool trouve = false;
    if (Present(f) && RatFichierAliment && RatFichierAliment->active()) {
        // Over every feed, whatever a screen's filter hides at the moment.
        auto& a = *RatFichierAliment;
        vx::ControlsDisabled s(a, true); // after the filter is back, the feed screen's current feed again
        struct Filtre {
            vx::Dataset& a;
            bool avant;
            ~Filtre()
            {
                if (avant && !a.filtered())
                    a.setFiltered(true);
            }
        } filtre{a, a.filtered()};
        if (filtre.avant)
            a.setFiltered(false);
        trouve = a.locate("ALI_NO", vx::Variant(f.asInteger()));
        if (trouve)
            RemplirLigneDepuisAliment(a, t);
    }
    if (&t != RatFichierDetailRation.get())
        return;
    if (!trouve) {
        ReinitialiserLigne();
        // The user is told which number no feed file holds; the number goes with the line.
        if (Present(f)) {
            m_numeroInconnu = true;
            vx::ui::ui().message(AvecTexte(TexteNumeroAlimentInconnu, f.asString()), vx::ui::Error,
                                 vx::ui::ButtonOk);
        }
    }
    // Either way the line is now a plain line: a head's alternatives, components
    // or mix parts would be left without it. They go once this line is posted.
    if (trouve ? tete : (type == 2 || type == 4 || type == 5)) {
        m_sousLignesOrdre = ordre;
        m_sousLignesType = type;
        m_sousLignesLigne = t.bookmark().id;
    }
}

void TDmRation::FieldKgMSValidate(vx::Field& f)
{
    if (Occupe || !Present(f))
        return;
    RefuserQuantiteHorsPlage(f);
    auto& t = f.dataset();
    {
        vx::DetachedValidator d(C(t, "DRA_KGMB"));
        const double pms = R(t, "DRA_PMS");
        if (pms != 0)
            C(t, "DRA_KGMB").setAsFloat(f.asFloat() / pms * 100);
        QuantiteSaisie(*this, t, true);
    }
}

void TDmRation::FieldKgMBValidate(vx::Field& f)
{
    if (Occupe)
        return;
    auto& t = f.dataset();
    if (!Present(C(t, "DRA_KGMB")))
        return;
    if (f.name() == "DRA_KGMB")
        RefuserQuantiteHorsPlage(f);
    vx::DetachedValidator ds(C(t, "DRA_KGMS"));
    vx::DetachedValidator db(C(t, "DRA_KGMB"));
    if (C(t, "DRA_NOMEL").isNull() && Present(C(t, "DRA_PCTMEL")))
        C(t, "DRA_PCTMEL").clear();
    C(t, "DRA_KGMS").setAsFloat(R(t, "DRA_PMS") * R(t, "DRA_KGMB") / 100);
    QuantiteSaisie(*this, t, f.name() == "DRA_KGMB");
}

void TDmRation::FieldPMSValidate(vx::Field& f)
{
    if (Occupe || !Present(f))
        return;
    auto& t = f.dataset();
    vx::DetachedValidator d(C(t, "DRA_KGMS"));
    RecalculEnAttente = true;
    if (f.asFloat() != 0)
        C(t, "DRA_KGMS").setAsFloat(f.asFloat() * R(t, "DRA_KGMB") / 100);
}

void TDmRation::FieldLigneCoutM1Validate(vx::Field& f)
{
    if (Occupe)
        return;
    if (!CalculEnCours())
        regles::RefuserPrixNegatif(f, Texte(100186));
    regles::CoutAutreMonnaie(f);
}

void TDmRation::FieldLigneCoutM2Validate(vx::Field& f)
{
    if (Occupe)
        return;
    if (!CalculEnCours())
        regles::RefuserPrixNegatif(f, Texte(100186));
    regles::CoutAutreMonnaie(f);
}

void TDmRation::FieldPertesValidate(vx::Field&)
{
    if (!Occupe)
        RecalculEnAttente = true;
}

// A density typed on one basis empties the other.
void TDmRation::FieldDensiteMBValidate(vx::Field& f) { FieldDensiteMSValidate(f); }

void TDmRation::FieldDensiteMSValidate(vx::Field& f)
{
    if (Occupe)
        return;
    auto& autre = C(f.dataset(), f.name() == "DRA_DENSITEMS" ? "DRA_DENSITEMB" : "DRA_DENSITEMS");
    vx::DetachedValidator d(autre);
    autre.clear();
    RecalculEnAttente = true;
}

void TDmRation::FieldLigneMineralTotalValidate(vx::Field& f)
{
    if (ValidationEnCours || Occupe || regles::Vide(f))
        return;
    {
        Garde g(ValidationEnCours);
        regles::MineralTotal(f);
    }
    if (f.name() == "DRA_CATOT")
        FieldValeurAutoValidate(f);
}

void TDmRation::FieldLigneMineralDigValidate(vx::Field& f)
{
    if (ValidationEnCours || Occupe || regles::Vide(f))
        return;
    Garde g(ValidationEnCours);
    regles::MineralDigestible(f);
}

void TDmRation::FieldLigneMineralCarValidate(vx::Field& f)
{
    if (ValidationEnCours || Occupe || regles::Vide(f))
        return;
    Garde g(ValidationEnCours);
    regles::MineralCoefficient(f);
}

void TDmRation::FieldLigneAGValidate(vx::Field& f)
{
    if (ValidationEnCours || Occupe)
        return;
    const bool estAG = f.name() == "DRA_AG";
    {
        Garde g(ValidationEnCours);
        regles::AcidesGras(f);
    }
    if (estAG)
        FieldValeurAutoValidate(f);
    if (estAG || f.name() == "DRA_AGSATURE" || f.name() == "DRA_AGMONO")
        CalculerIT3AGE();
}

void TDmRation::CalculerIT3AGE()
{
    if (!Occupe && !ValidationEnCours)
        regles::EnergieAcidesGras(*RatFichierDetailRation, "DRA_");
}

void TDmRation::FieldLigneAmidTotValidate(vx::Field& f)
{
    if (Occupe || ValidationEnCours)
        return;
    auto& t = f.dataset();
    Garde g(ValidationEnCours);
    if (Present(C(t, "DRA_NOALI"))) {
        C(t, "DRA_AMIDSOLUBLE").setValue(f.value());
        C(t, "DRA_AMIDRUMEN").setAsFloat(0);
        C(t, "DRA_AMIDINTES").setAsFloat(0);
    } else {
        // A line without feed keeps no starch, the typed total included.
        // The typed total itself is emptied by its change handler.
        for (const char* n : {"DRA_AMIDSOLUBLE", "DRA_AMIDRUMEN", "DRA_AMIDINTES"})
            C(t, n).clear();
    }
}

void TDmRation::FieldValeurAutoValidate(vx::Field& f)
{
    if (Occupe || ValidationEnCours || !m_calcul)
        return;
    Garde g(ValidationEnCours);
    m_calcul->CalculAutoPA(f.dataset());
}

// ---- mixes ----

void TDmRation::FieldNoMelChange(vx::Field& f)
{
    if (PropagationMelange || Occupe)
        return;
    auto& t = f.dataset();
    const int type = C(t, "DRA_TYPE1LIGNE").asInteger();
    if (C(t, "DRA_NOALI").isNull() && type != 4 && type != 5) {
        Garde g(PropagationMelange);
        f.clear();
        return;
    }
    if (f.isNull()) {
        C(t, "DRA_PCTMEL").clear();
        return;
    }
    Garde g(PropagationMelange);
    const int m = f.asInteger();
    const bool c = C(t, "DRA_CALC").asBoolean();
    vx::ControlsDisabled s(t, true);
    vx::DetachedChangeHandler d(C(t, "DRA_CALC"));
    std::vector<vx::Bookmark> membres;
    double somme = 0;
    for (auto b : Signets(t)) {
        t.gotoBookmark(b);
        if (!C(t, "DRA_NOMEL").isNull() && C(t, "DRA_NOMEL").asInteger() == m) {
            membres.push_back(b);
            somme += R(t, "DRA_KGMB");
        }
    }
    for (auto b : membres) {
        if (!t.gotoBookmark(b) || !t.edit())
            continue;
        C(t, "DRA_PCTMEL").setAsFloat(DivisionSure(R(t, "DRA_KGMB") * 100, somme));
        C(t, "DRA_CALC").setAsBoolean(c);
        if (!t.post())
            t.cancel();
    }
}

void TDmRation::FieldCalcChange(vx::Field& f)
{
    if (Occupe || PropagationMelange)
        return;
    auto& t = f.dataset();
    if (C(t, "DRA_NOMEL").isNull())
        return;
    Garde g(PropagationMelange);
    const int m = C(t, "DRA_NOMEL").asInteger();
    const bool c = f.asBoolean();
    {
        vx::ControlsDisabled s(t, true);
        vx::DetachedChangeHandler d(f);
        for (auto b : Signets(t)) {
            if (!t.gotoBookmark(b) || C(t, "DRA_NOMEL").isNull() || C(t, "DRA_NOMEL").asInteger() != m
                || !t.edit())
                continue;
            C(t, "DRA_CALC").setAsBoolean(c);
            if (!t.post())
                t.cancel();
        }
    }
    t.edit();
}

// ---- optimisation unit and bounds ----

void TDmRation::FieldOptiUniteChange(vx::Field& f)
{
    if (Occupe)
        return;
    auto& t = f.dataset();
    Garde g(Occupe);
    if (C(t, "DRA_TYPE1LIGNE").asInteger() == 4)
        f.setAsString("kg");
    else if (C(t, "DRA_NOALI").isNull())
        f.clear();
}

void TDmRation::FieldOptiQteChange(vx::Field& f)
{
    if (Occupe)
        return;
    auto& t = f.dataset();
    if (C(t, "DRA_OPTIUNITE").asString().empty()
        && (Present(C(t, "DRA_OPTIQTEMIN")) || Present(C(t, "DRA_OPTIQTEMAX")))) {
        Garde g(Occupe);
        C(t, "DRA_OPTIUNITE").setAsString("kg");
    }
}

void TDmRation::FieldLignesOptiQteValidate(vx::Field& f)
{
    auto& t = f.dataset();
    auto& mini = C(t, "DRA_OPTIQTEMIN");
    auto& maxi = C(t, "DRA_OPTIQTEMAX");
    if (maxi.asFloat() < mini.asFloat() && &f == &mini)
        maxi.setAsFloat(mini.asFloat());
}

// ---- distribution quantities ----

void TDmRation::RecalculerDistribution()
{
    Garde g(MiseAJourDistribution);
    if (!RecalculEnAttente)
        return;
    RecalculEnAttente = false;
    if (Occupe || !m_calcul)
        return;
    vx::ui::BusyCursor sablier;
    vx::ui::ui().setStatusText(2, Texte(100091));
    struct Effacer { ~Effacer() { vx::ui::ui().setStatusText(2, {}); } } effacer;
    m_calcul->CalculerQuantitesDistribuees();
}
