/*
 * Fills or clears the optimisation constraint rows (a minimum dataset and a maximum dataset) from
 * the ration engine's requirements, one preset at a time. AppliquerPreset looks up the preset's
 * rule in Regles, runs the input check if the rule asks for it, and then edits and posts the
 * minimum row through EcrireMinimum. Only after that does it edit the maximum row through
 * EcrireMaximum. Some maxima are derived from the minimum just posted, and the UE maximum is
 * derived from the requirement kept in Besoins. For the whole call, validators are detached from
 * every validated field of both rows. GroupesPresets lists the menu groups that expose the
 * presets, and ValeurPresetAGE and ValeurPresetIT3 supply the fixed AGE and IT3 values.
 */
#include "optim/PresetsOptimisation.h"

#include "calc/CalculRation.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatParametres.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

using P = PresetOptim;

// What a preset runs: the input check, the engine bracket around its minima,
// and which rows it writes.
struct Regle {
    // Key matched by RegleDe; each PresetOptim value appears once in Regles.
    PresetOptim Preset;
    // Verifier runs VerifierSaisieRation and aborts on failure; Moteur opens a
    // TCalculRation::Parenthese around the minimum write; Minimum and Maximum choose which of
    // EcrireMinimum and EcrireMaximum run.
    bool Verifier, Moteur, Minimum, Maximum;
};

// Maximum is true exactly for the presets that have a case in EcrireMaximum, and Minimum is false
// only for AmidSucre, whose minimum case writes nothing.
const Regle Regles[] = {
    {P::ParamBase, true, true, true, true},         {P::UE, true, true, true, true},
    {P::UF, true, true, true, true},                {P::PDIE, true, true, true, true},
    {P::PDIN, true, true, true, true},              {P::CaDig, true, true, true, true},
    {P::PDig, true, true, true, true},              {P::ProtRum, true, true, true, false},
    {P::PDIA, true, true, true, false},             {P::EffacerBase, false, true, true, true},
    {P::ParamEqRum, true, true, true, true},        {P::ADF, true, false, true, false},
    {P::AmidSucre, true, false, false, true},       {P::IFIB, true, true, true, false},
    {P::Soufre, true, false, true, false},          {P::EffacerEqRum, false, false, true, true},
    {P::ParamSanteRepro, true, true, true, true},   {P::Mg, true, true, true, false},
    {P::Sodium, true, false, true, true},           {P::Cu, true, false, true, true},
    {P::Zn, true, false, true, true},               {P::VitA, true, false, true, true},
    {P::VitD, true, false, true, true},             {P::EffacerSanteRepro, false, false, true, true},
    {P::ParamImmu, true, false, true, true},        {P::Selenium, true, false, true, true},
    {P::VitE, true, false, true, true},             {P::EffacerImmu, false, false, true, true},
    {P::ParamTP, true, false, true, false},         {P::Lysdi, true, false, true, false},
    {P::Metdi, true, false, true, false},           {P::Leudi, true, false, true, false},
    {P::Hisdi, true, false, true, false},           {P::Thrdi, true, false, true, false},
    {P::Phedi, true, false, true, false},           {P::EffacerTP, false, false, true, false},
    {P::AGE, false, false, true, false},            {P::EffacerAGE, false, false, true, false},
    {P::IT3, false, false, true, false},            {P::EffacerIT3, false, false, true, false},
};

// Linear search; a preset missing from Regles gets Regles[0], the ParamBase rule.
const Regle& RegleDe(PresetOptim p)
{
    for (const Regle& r : Regles)
        if (r.Preset == p)
            return r;
    return Regles[0];
}

// Both ends are inclusive: Entre(20590, 20470, 20590) is true, Entre(20591, 20470, 20590) is
// false.
bool Entre(int v, int a, int b)
{
    return v >= a && v <= b;
}

// Selects the laitier branches of the presets (rumen phosphorus, PDIA in ParamBase, the extra
// amino acids in ParamTP).
bool TypeLaitier()
{
    return typecalcul::VacheLaitiere(RatApp->TypeCalcul);
}

// "CRA_" + the production's fill or energy unit ("TypeUE", "TypeUF"); empty without one.
std::string ChampUnite(const char* id)
{
    // A formula "X" gives the field name "CRA_X"; the empty result makes Ecriture::Valeur and
    // Vider skip the field, so productions without that unit write nothing for it.
    const std::string code = GetParamField(RatApp->ParametresCourants, id, "PAR_FORMULE");
    return code.empty() ? std::string() : "CRA_" + code;
}

// The requirements a preset's minima take, kept for its maxima.
struct Besoins {
    // Set only by the ParamBase and UE minimum cases, which are also the only maximum cases that
    // read it; it lives for one AppliquerPreset call.
    double UE = 0;
};

// One row in edit state; the edit is cancelled unless posted.
class LigneEnEdition {
public:
    // The result of edit() is kept so that AppliquerPreset can return false before writing
    // anything when the row cannot be edited.
    explicit LigneEnEdition(vx::Dataset& t) : m_t(t), m_ok(t.edit()) {}
    // Cancelling here undoes every write not posted, so any early return leaves the row as it was.
    ~LigneEnEdition()
    {
        if (m_t.isEditing())
            m_t.cancel();
    }
    LigneEnEdition(const LigneEnEdition&) = delete;
    LigneEnEdition& operator=(const LigneEnEdition&) = delete;
    bool Ok() const { return m_ok; }
    // When post fails, the edit is cancelled and the writes are lost, but AppliquerPreset is not
    // told.
    void Poster()
    {
        if (m_t.isEditing() && !m_t.post())
            m_t.cancel();
    }

private:
    vx::Dataset& m_t;
    bool m_ok;
};

// A preset writes its minima before its maxima: a bound left crossed on the way,
// or by the preset itself, is not refused as a typed one is (the optimisation
// names what it cannot meet).
class BornesSansRefus {
public:
    // Holds one DetachedValidator for each field of either row that has an onValidate handler;
    // they are released only when this object is destroyed at the end of AppliquerPreset, after
    // both rows are posted.
    BornesSansRefus(vx::Dataset& Min, vx::Dataset& Max)
    {
        for (vx::Dataset* t : {&Min, &Max})
            for (int i = 0; i < t->fieldCount(); ++i)
                if (t->field(i).onValidate())
                    m_detaches.push_back(std::make_unique<vx::DetachedValidator>(t->field(i)));
    }

private:
    std::vector<std::unique_ptr<vx::DetachedValidator>> m_detaches;
};

// The writing operations of a preset on one row.
struct Ecriture {
    // Engine that computes requirements and fills recommendation, minimum, maximum and toxicity
    // values.
    TCalculRation& Moteur;
    // Row currently in edit state, owned by the caller's LigneEnEdition.
    vx::Dataset& Table;

    // An empty name is a no-op, which is how ChampUnite's empty result suppresses the UE or UF
    // field.
    void Valeur(const std::string& champ, double v)
    {
        if (!champ.empty())
            Table.fieldByName(champ).setAsFloat(v);
    }
    void Vider(const std::string& champ)
    {
        if (!champ.empty())
            Table.fieldByName(champ).clear();
    }
    // These four delegate to the engine, which writes the value for id straight into the named
    // field; unlike Valeur and Vider, they do not check for an empty name.
    void Recom(const char* champ, const char* id) { Moteur.RemplirRecommandation(Table.fieldByName(champ), id); }
    void Mini(const char* champ, const char* id) { Moteur.RemplirMinimum(Table.fieldByName(champ), id); }
    void Maxi(const char* champ, const char* id) { Moteur.RemplirMaximum(Table.fieldByName(champ), id); }
    void Tox(const char* champ, const char* id) { Moteur.RemplirToxicite(Table.fieldByName(champ), id); }
    // The recommended value, or the minimum when that left the field empty.
    void RecomOuMini(const char* champ, const char* id)
    {
        Recom(champ, id);
        // A null after Recom means the engine had no recommendation for id, so the minimum is used
        // instead.
        if (Table.fieldByName(champ).isNull())
            Mini(champ, id);
    }
    void ProteinesRuminales()
    {
        // When the EqOptimPR parameter has a formula, the engine's rumen protein objective is
        // written; otherwise the ProtRum recommendation is.
        if (!GetParamField(RatApp->ParametresCourants, "EqOptimPR", "PAR_FORMULE").empty())
            Valeur("CRA_PR", Moteur.ObjectifProteinesRuminales());
        else
            Recom("CRA_PR", "ProtRum");
    }
    // A maximum k times the minimum just posted; empty with it.
    void FoisMinimum(const vx::Dataset& Min, const std::string& champ, double k)
    {
        // An empty name covers the UF field when the production has no unit.
        if (champ.empty())
            return;
        // Min has already been posted, so this reads the minimum written by the same preset, or an
        // older one; e.g. a PDIN minimum of 1000 with k = 1.2 gives a maximum of 1200.
        const vx::Field& m = Min.fieldByName(champ);
        if (m.isNull())
            Vider(champ);
        else
            Valeur(champ, m.asFloat() * k);
    }
};

// Rumen phosphorus and the phosphorus and calcium maxima go to the per-kg
// constraints the optimisation reads (g per kg DM).
const char* const ChampP = "CRA_PKG";
// The same field names exist on both rows: ChampP holds the rumen minimum on Min and the toxicity
// bound on Max, while ChampCa is written only on Max.
const char* const ChampCa = "CRA_CAKG";

// Writes one preset's fields on the minimum row. Group presets such as ParamBase combine the
// single-field cases under the same laitier and edition conditions, and each Effacer case clears
// exactly those fields.
void EcrireMinimum(PresetOptim p, Ecriture& w, Besoins& b)
{
    TCalculRation& m = w.Moteur;
    const std::string ue = ChampUnite("TypeUE"), uf = ChampUnite("TypeUF");
    const bool laitier = TypeLaitier(), autre = EstEditionAlternative();
    switch (p) {
    case P::ParamBase: {
        b.UE = m.BesoinUE();
        // The UE bounds bracket the requirement: a BesoinUE of 20 gives a minimum of 19 here and a
        // maximum of 20.4 in EcrireMaximum.
        w.Valeur(ue, b.UE * 0.95);
        w.Valeur(uf, m.BesoinUF(true, false, true));
        w.Valeur("CRA_PDIN", m.BesoinPDIN(true));
        w.Valeur("CRA_PDIE", m.BesoinPDIE(true));
        w.Valeur("CRA_CADIG", m.BesoinCaDig(true));
        w.Valeur("CRA_PDIG", m.BesoinPDig(true, false));
        if (laitier) {
            const double pRumen = m.PhosphoreRumenMini();
            // In ParamBase, a zero rumen minimum leaves ChampP as it was, whereas the PDig case
            // below writes the value even when it is zero.
            if (pRumen != 0)
                w.Valeur(ChampP, pRumen);
            w.Recom("CRA_PDIA", "PDIA");
        }
        if (autre)
            w.ProteinesRuminales();
        break;
    }
    case P::UE:
        b.UE = m.BesoinUE();
        w.Valeur(ue, b.UE * 0.95);
        break;
    case P::UF: w.Valeur(uf, m.BesoinUF(true, false, true)); break;
    case P::PDIE: w.Valeur("CRA_PDIE", m.BesoinPDIE(true)); break;
    case P::PDIN: w.Valeur("CRA_PDIN", m.BesoinPDIN(true)); break;
    case P::CaDig: w.Valeur("CRA_CADIG", m.BesoinCaDig(true)); break;
    case P::PDig:
        w.Valeur("CRA_PDIG", m.BesoinPDig(true, false));
        if (laitier)
            w.Valeur(ChampP, m.PhosphoreRumenMini());
        break;
    case P::ProtRum: w.ProteinesRuminales(); break;
    case P::PDIA: w.Recom("CRA_PDIA", "PDIA"); break;
    case P::EffacerBase:
        // Same field set as ParamBase; ue or uf is skipped when empty.
        for (const std::string& c : {ue, uf, std::string("CRA_PDIN"), std::string("CRA_PDIE"),
                                     std::string("CRA_CADIG"), std::string("CRA_PDIG")})
            w.Vider(c);
        if (laitier) {
            w.Vider(ChampP);
            w.Vider("CRA_PDIA");
        }
        if (autre)
            w.Vider("CRA_PR");
        break;

    case P::ParamEqRum:
        w.Mini("CRA_LC", "PctLc");
        w.Mini("CRA_IFIB", "IFIB");
        w.Mini("CRA_S", "S_AR");
        break;
    case P::ADF: w.Mini("CRA_LC", "PctLc"); break;
    case P::IFIB: w.Mini("CRA_IFIB", "IFIB"); break;
    case P::Soufre: w.Mini("CRA_S", "S_AR"); break;
    case P::EffacerEqRum:
        for (const char* c : {"CRA_LC", "CRA_IFIB", "CRA_S"})
            w.Vider(c);
        break;

    case P::ParamSanteRepro:
        w.Valeur("CRA_MGDIG", m.BesoinMgDig());
        w.Recom("CRA_NATOT", "Na");
        w.Recom("CRA_ZN", "Zn");
        w.Recom("CRA_CU", "Cu");
        w.Recom("CRA_VITA", "VitA");
        w.Recom("CRA_VITD", "VitD");
        break;
    case P::Mg: w.Valeur("CRA_MGDIG", m.BesoinMgDig()); break;
    case P::Sodium: w.Recom("CRA_NATOT", "Na"); break;
    case P::Cu: w.Recom("CRA_CU", "Cu"); break;
    case P::Zn: w.Recom("CRA_ZN", "Zn"); break;
    case P::VitA: w.Recom("CRA_VITA", "VitA"); break;
    case P::VitD: w.Recom("CRA_VITD", "VitD"); break;
    case P::EffacerSanteRepro:
        for (const char* c : {"CRA_MGDIG", "CRA_NATOT", "CRA_ZN", "CRA_CU", "CRA_VITA", "CRA_VITD"})
            w.Vider(c);
        break;

    case P::ParamImmu:
        w.Recom("CRA_VITE", "VitE");
        w.Recom("CRA_SE", "Se");
        break;
    case P::Selenium: w.Recom("CRA_SE", "Se"); break;
    case P::VitE: w.Recom("CRA_VITE", "VitE"); break;
    case P::EffacerImmu:
        w.Vider("CRA_VITE");
        w.Vider("CRA_SE");
        break;

    // Non-laitier types get the PDIA recommendation, laitier types in the alternative edition get
    // four more amino acid minima, and laitier types in the other edition get only lysine and
    // methionine.
    case P::ParamTP:
        w.RecomOuMini("CRA_LYSDI", "LYSDI");
        w.RecomOuMini("CRA_METDI", "METDI");
        if (!laitier)
            w.Recom("CRA_PDIA", "PDIA");
        else if (autre) {
            w.Mini("CRA_PHEDI", "PHEDI");
            w.Mini("CRA_HISDI", "HISDI");
            w.Mini("CRA_LEUDI", "LEUDI");
            w.Mini("CRA_THRDI", "THRDI");
        }
        break;
    case P::Lysdi: w.RecomOuMini("CRA_LYSDI", "LYSDI"); break;
    case P::Metdi: w.RecomOuMini("CRA_METDI", "METDI"); break;
    case P::Leudi: w.Mini("CRA_LEUDI", "LEUDI"); break;
    case P::Hisdi: w.Mini("CRA_HISDI", "HISDI"); break;
    case P::Thrdi: w.Mini("CRA_THRDI", "THRDI"); break;
    case P::Phedi: w.Mini("CRA_PHEDI", "PHEDI"); break;
    case P::EffacerTP:
        w.Vider("CRA_LYSDI");
        w.Vider("CRA_METDI");
        if (!laitier)
            w.Vider("CRA_PDIA");
        else if (autre)
            for (const char* c : {"CRA_PHEDI", "CRA_HISDI", "CRA_LEUDI", "CRA_THRDI"})
                w.Vider(c);
        break;

    case P::AGE:
        // A nullopt leaves CRA_AGE untouched, although AppliquerPreset already returns before
        // editing in that case; the same holds for IT3 below.
        if (const auto v = ValeurPresetAGE(RatApp->TypeCalcul, RatApp->TypeRation))
            w.Valeur("CRA_AGE", *v);
        break;
    case P::EffacerAGE: w.Vider("CRA_AGE"); break;
    case P::IT3:
        if (const auto v = ValeurPresetIT3(RatApp->TypeCalcul, RatApp->TypeRation))
            w.Valeur("CRA_IT3", *v);
        break;
    case P::EffacerIT3: w.Vider("CRA_IT3"); break;
    // Not reached through AppliquerPreset, since the AmidSucre rule has Minimum false.
    case P::AmidSucre: break; // a maximum only
    }
}

// Writes one preset's fields on the maximum row, using min for the ratio-based bounds and b.UE for
// the energy bound; it must run after the minimum row is posted.
void EcrireMaximum(PresetOptim p, Ecriture& w, const vx::Dataset& min, const Besoins& b)
{
    const std::string ue = ChampUnite("TypeUE"), uf = ChampUnite("TypeUF");
    const bool autre = EstEditionAlternative();
    switch (p) {
    case P::ParamBase:
        w.Valeur(ue, b.UE * 1.02);
        // The UF maximum is 1.1 times its minimum, and the PDIN and PDIE maxima are 1.2 times
        // theirs; an empty minimum empties the maximum.
        w.FoisMinimum(min, uf, 1.1);
        w.FoisMinimum(min, "CRA_PDIN", 1.2);
        w.FoisMinimum(min, "CRA_PDIE", 1.2);
        // Calcium and phosphorus upper limits are the toxicity values, written on the per-kg
        // fields.
        w.Tox(ChampCa, "Ca");
        w.Tox(ChampP, "P_AR");
        break;
    case P::UE: w.Valeur(ue, b.UE * 1.02); break;
    case P::UF: w.FoisMinimum(min, uf, 1.1); break;
    case P::PDIE: w.FoisMinimum(min, "CRA_PDIE", 1.2); break;
    case P::PDIN: w.FoisMinimum(min, "CRA_PDIN", 1.2); break;
    case P::CaDig: w.Tox(ChampCa, "Ca"); break;
    case P::PDig: w.Tox(ChampP, "P_AR"); break;
    case P::EffacerBase:
        for (const std::string& c : {ue, uf, std::string("CRA_PDIN"), std::string("CRA_PDIE"), std::string(ChampCa),
                                     std::string(ChampP)})
            w.Vider(c);
        break;

    case P::ParamEqRum:
    case P::AmidSucre:
        // The base preset of the group sets this maximum in the other edition only.
        if (p == P::AmidSucre || autre)
            w.Maxi("CRA_AMIDSUCRE", "AmidSucre");
        break;
    case P::EffacerEqRum:
        if (autre)
            w.Vider("CRA_AMIDSUCRE");
        break;

    case P::ParamSanteRepro:
        w.Maxi("CRA_NATOT", "Na");
        w.Tox("CRA_ZN", "Zn");
        w.Tox("CRA_CU", "Cu");
        w.Maxi("CRA_VITA", "VitA");
        w.Maxi("CRA_VITD", "VitD");
        break;
    case P::Sodium: w.Maxi("CRA_NATOT", "Na"); break;
    case P::Cu: w.Tox("CRA_CU", "Cu"); break;
    case P::Zn: w.Tox("CRA_ZN", "Zn"); break;
    case P::VitA: w.Maxi("CRA_VITA", "VitA"); break;
    case P::VitD: w.Maxi("CRA_VITD", "VitD"); break;
    case P::EffacerSanteRepro:
        for (const char* c : {"CRA_NATOT", "CRA_ZN", "CRA_CU", "CRA_VITA", "CRA_VITD"})
            w.Vider(c);
        break;

    case P::ParamImmu:
        w.Maxi("CRA_VITE", "VitE");
        w.Tox("CRA_SE", "Se");
        break;
    case P::Selenium: w.Tox("CRA_SE", "Se"); break;
    case P::VitE: w.Maxi("CRA_VITE", "VitE"); break;
    case P::EffacerImmu:
        w.Vider("CRA_VITE");
        w.Vider("CRA_SE");
        break;
    // Presets whose rule has Maximum false end up here, although AppliquerPreset never calls this
    // for them.
    default: break;
    }
}

} // namespace

// First match wins, so the calculation type is tested before the ration ranges: t = 1 gives 250
// for any r, and t = 3 with r = 20500 gives 250. A Famille9a14 type with r in 30200..30230 gives
// no value.
std::optional<double> ValeurPresetAGE(int t, int r)
{
    if (t == 1)
        return 250;
    if (t == 2)
        return 125;
    if (Entre(r, 20470, 20590))
        return 250;
    if (Entre(r, 20010, 20130) || Entre(r, 20860, 20897))
        return 200;
    if (Entre(r, 20790, 20850))
        return 150;
    if (typecalcul::Caprin(t))
        return 100;
    if (typecalcul::Famille9a14(t)) {
        if (Entre(r, 30200, 30230))
            return std::nullopt;
        return 100;
    }
    return std::nullopt;
}

std::optional<double> ValeurPresetIT3(int t, int r)
{
    // These types return 20 before any ration range is tested, so r = 20500 with a Caprin type
    // still gives 20.
    if (typecalcul::Caprin(t) || typecalcul::Famille9a14(t))
        return 20;
    if (t == 1)
        return 100;
    if (Entre(r, 20470, 20590) || Entre(r, 20010, 20130) || Entre(r, 20860, 20897))
        return 100;
    return std::nullopt;
}

// Returns false when the input check fails or a row cannot be edited, and true otherwise. If the
// maximum row fails to enter edit state, the minimum row has already been posted and stays
// changed.
bool AppliquerPreset(PresetOptim p, TCalculRation& moteur, vx::Dataset& min, vx::Dataset& max)
{
    const Regle& r = RegleDe(p);
    if (r.Verifier && !moteur.VerifierSaisieRation())
        return false;
    // A rule that gives nothing leaves the row untouched.
    if ((p == P::AGE && !ValeurPresetAGE(RatApp->TypeCalcul, RatApp->TypeRation))
        || (p == P::IT3 && !ValeurPresetIT3(RatApp->TypeCalcul, RatApp->TypeRation)))
        return true;
    // Filled by EcrireMinimum and read by EcrireMaximum, so it must outlive both blocks.
    Besoins b;
    // Declared before both edits so that the validators stay detached until after the last post.
    BornesSansRefus sansRefus(min, max);
    if (r.Minimum) {
        // Constructed before ligne, so it is destroyed after the minimum row is posted or
        // cancelled; the maximum writes run outside this bracket.
        std::optional<TCalculRation::Parenthese> parenthese;
        if (r.Moteur)
            parenthese.emplace(moteur);
        LigneEnEdition ligne(min);
        if (!ligne.Ok())
            return false;
        Ecriture w{moteur, min};
        EcrireMinimum(p, w, b);
        ligne.Poster();
    }
    // This block runs after the minimum row is posted so that FoisMinimum reads the new minima.
    if (r.Maximum) {
        LigneEnEdition ligne(max);
        if (!ligne.Ok())
            return false;
        Ecriture w{moteur, max};
        EcrireMaximum(p, w, min, b);
        ligne.Poster();
    }
    return true;
}

// Passes the current record of each constraint dataset that exists to ViderEnregistrement;
// datasets that are not created are skipped.
void EffacerToutesContraintes(TDmRation& dm)
{
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(dm.RatMin.get()), static_cast<vx::Dataset*>(dm.RatMax.get()),
                           static_cast<vx::Dataset*>(dm.RatState.get()), static_cast<vx::Dataset*>(dm.RatCout.get())})
        if (t)
            dm.ViderEnregistrement(*t);
}

const std::vector<GroupePresets>& GroupesPresets()
{
    // Built once on the first call and shared by later calls. PDIA appears in both the base group
    // and the TP group, and several entries share the same number across groups.
    static const std::vector<GroupePresets> groupes = {
        {"spOptimParamBase", 1091, "pmOptimParamBase", false,
         {{"MenuOptimParamBaseTous", 1200, "OptimSetParamBase", P::ParamBase},
          {"MenuOptimParamBaseUE", 1202, "OptimSetUE", P::UE},
          {"MenuOptimParamBaseUF", 1203, "OptimSetUF", P::UF},
          {"MenuOptimParamBasePDIE", 1204, "OptimSetPDIE", P::PDIE},
          {"MenuOptimParamBasePDIN", 1205, "OptimSetPDIN", P::PDIN},
          {"MenuOptimParamBaseCa", 1206, "OptimSetCaDig", P::CaDig},
          {"MenuOptimParamBaseP", 1207, "OptimSetPDig", P::PDig},
          {"MenuOptimParamBasePR", 1208, "OptimSetProtRum", P::ProtRum},
          {"MenuOptimParamBasePDIA", 1209, "OptimSetPDIA", P::PDIA},
          {"MenuOptimParamBaseEffacer", 1201, "MenuOptimParamBaseEffacerClick", P::EffacerBase}}},
        {"spOptimParamEqRum", 1095, "pmOptimParamEqRum", false,
         {{"MenuOptimParamBaseEqRumTous", 1200, "OptimSetParamEqRum", P::ParamEqRum},
          {"MenuOptimParamBaseEqRumADF", 1210, "OptimSetADF", P::ADF},
          {"MenuOptimParamBaseEqRumAmidonsolubleSucres", 1211, "OptimSetAmidSucre", P::AmidSucre},
          {"MenuOptimParamBaseEqRumIF", 1212, "OptimSetIFIB", P::IFIB},
          {"MenuOptimParamBaseEqRumSoufre", 1213, "OptimSetSoufre", P::Soufre},
          {"MenuOptimParamBaseEqRumEffacer", 1201, "MenuOptimParamBaseEqRumEffacerClick", P::EffacerEqRum}}},
        {"spOptimParamSanteRepro", 1098, "pmOptimParamSanteRepro", false,
         {{"MenuOptimParamSanteReproTous", 1200, "OptimSetParamSanteRepro", P::ParamSanteRepro},
          {"MenuOptimParamSanteReproMg", 1214, "OptimSetMg", P::Mg},
          {"MenuOptimParamSanteReproNa", 1215, "OptiSetSodium", P::Sodium},
          {"MenuOptimParamSanteReproCu", 1216, "OptimSetCu", P::Cu},
          {"MenuOptimParamSanteReproZn", 1217, "OptimSetZn", P::Zn},
          {"MenuOptimParamSanteReproVitA", 1218, "OptimSetVitA", P::VitA},
          {"MenuOptimParamSanteReproVitD", 1219, "OptimSetVitD", P::VitD},
          {"MenuOptimParamSanteReproEffacer", 1201, "MenuOptimParamSanteReproEffacerClick", P::EffacerSanteRepro}}},
        {"spOptimParamImmu", 1096, "pmOptimParamImmu", false,
         {{"MenuOptimParamImmuTous", 1200, "OptimSetParamImmu", P::ParamImmu},
          {"MenuOptimParamImmuSe", 1220, "OptimSetSelenium", P::Selenium},
          {"MenuOptimParamImmuVitE", 1221, "OptimSetVitE", P::VitE},
          {"MenuOptimParamImmuEffacer", 1201, "MenuOptimParamImmuEffacerClick", P::EffacerImmu}}},
        {"spOptimParamTP", 1097, "pmOptimParamTP", false,
         {{"MenuOptimParamTPTous", 1200, "OptimSetParamTP", P::ParamTP},
          {"MenuOptimParamTPPDIA", 1209, "OptimSetPDIA", P::PDIA},
          {"MenuOptimParamTPLysdi", 1222, "OptimSetLysdi", P::Lysdi},
          {"MenuOptimParamTPMetdi", 1223, "OptimSetMetdi", P::Metdi},
          {"MenuOptimParamTPLeudi", 1224, "OptimSetLeudi", P::Leudi},
          {"MenuOptimParamTPHisdi", 1225, "OptimSetHisdi", P::Hisdi},
          {"MenuOptimParamTPThrdi", 1226, "OptimSetThrdi", P::Thrdi},
          {"MenuOptimParamTPPhedi", 1227, "OptimSetPhedi", P::Phedi},
          {"MenuOptimParamTPEffacer", 1201, "MenuOptimParamTPEffacerClick", P::EffacerTP}}},
        {"spOptimEffAlim", 1105, "pmOptimParamEffAlim", true,
         {{"MenuOptimEffAlimAGE", 1241, "MenuOptimEffAlimAGEClick", P::AGE},
          {"MenuOptimEffAlimEffacer", 1201, "MenuOptimEffAlimEffacerClick", P::EffacerAGE}}},
        {"spOptimFiliere", 1106, "pmOptimParamFiliere", true,
         {{"MenuOptimFiliereIT3", 1242, "MenuOptimFiliereIT3Click", P::IT3},
          {"MenuOptimFiliereEffacer", 1201, "MenuOptimFiliereEffacerClick", P::EffacerIT3}}},
    };
    return groupes;
}

bool GroupePresetsVisible(const GroupePresets& g)
{
    // Groups flagged for the other edition show only when EstEditionAlternative is true; all other
    // groups always show.
    return !g.AutreEdition || EstEditionAlternative();
}
