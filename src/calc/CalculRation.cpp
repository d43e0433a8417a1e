/*
 * Answers the variables that criterion formulas name, and clears the total rows of the current
 * ration. The constructor routes the formula front-end's variable callback to ResoudreVariable.
 * ResoudreVariable upper-cases the name and picks a source for it: a ration input, a total row, a
 * result row, a per-ration parameter, or the totals and groups held in memory. Per-ration
 * parameters go through ValeursParamRation, a cache that SetTables creates and that watches the
 * parameter table. When that table is destroyed, the cache also unsets the engine's five table
 * pointers, so later variables get no answer.
 */
#include "calc/CalculRation.h"

#include "calc/ExpressionParser.h"
#include "calc/ParseCritere.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>

// Null until the engine is created and assigned.
TCalculRation* CalculRation = nullptr;

namespace {

// Without RatApp, every type predicate below is evaluated for type 0.
int typeCalcul()
{
    return RatApp ? RatApp->TypeCalcul : 0;
}

// A name shorter than the prefix compares unequal, so "CUMUL" does not start with "CUMUL_".
bool commencePar(const std::string& nom, std::string_view prefixe)
{
    return nom.compare(0, prefixe.size(), prefixe) == 0;
}

// A zero divisor gives 0 instead of an infinity or NaN; for example TAUXCC is 0 for a ration with
// no dry matter.
double divisionSure(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

// A numeric field as the program reads it: 2147483647 when it has no value.
double lire(const vx::Dataset& table, std::string_view champ)
{
    return LireChampReel(table.fieldByName(champ));
}

// Exact comparison with the empty-value sentinel that lire returns.
bool estVide(double v)
{
    return v == ValeurVide;
}

} // namespace

// The per-ration parameter values formulas asked for, by ration, code type and id.
// Finding one in the table walks every ration's rows; a formula names the same few
// again and again. Anything the table reports forgets them all, and while the table
// holds its reports back (controls disabled) nothing is kept.
class TCalculRation::ValeursParamRation : public vx::DatasetObserver {
public:
    // Registers as an observer at once, so any report from the table empties the cache.
    ValeursParamRation(TRatFichierParamRation& table, TCalculRation& moteur)
        : m_table(table), m_moteur(moteur)
    {
        m_table.addObserver(this);
    }
    ~ValeursParamRation() override
    {
        // After datasetDestroyed the table is gone, so it is not touched again.
        if (m_vivante)
            m_table.removeObserver(this);
    }
    bool vivante() const { return m_vivante; }

    // The ration tables freed before the engine: it answers no variable any more.
    void datasetDestroyed(vx::Dataset&) override
    {
        // From here on ValeurParamRation throws, and ResoudreVariable returns false at its
        // null-table check.
        m_vivante = false;
        m_valeurs.clear();
        m_moteur.RatFichierRation = nullptr;
        m_moteur.RatFichierCumulRation = nullptr;
        m_moteur.RatFichierDetailRation = nullptr;
        m_moteur.RatFichierResultatRation = nullptr;
        m_moteur.RatFichierParamRation = nullptr;
    }
    ValeursParamRation(const ValeursParamRation&) = delete;
    ValeursParamRation& operator=(const ValeursParamRation&) = delete;

    TRatFichierParamRation& table() const { return m_table; }

    std::string lire(const std::string& id, int codeType)
    {
        // While controls are disabled no reports arrive to empty the map, so nothing is read from
        // it or stored in it.
        if (m_table.controlsDisabled())
            return m_table.GetParamValue(id, codeType);
        // The key joins ration number, code type and id with tabs; for example ration 12, type
        // 110, id "COUV_UF_" gives "12\t110\tCOUV_UF_".
        std::string cle = std::to_string(m_table.NoRation);
        cle += '\t';
        cle += std::to_string(codeType);
        cle += '\t';
        cle += id;
        if (const auto it = m_valeurs.find(cle); it != m_valeurs.end())
            return it->second;
        // The search's own reports arrive before the value is kept.
        std::string valeur = m_table.GetParamValue(id, codeType);
        // If the search left controls disabled, the value is returned but not kept.
        if (!m_table.controlsDisabled())
            m_valeurs.emplace(std::move(cle), valeur);
        return valeur;
    }

    // Any change, of data or of state, empties the whole cache rather than one entry.
    void dataChanged(vx::Dataset&, vx::DataChange, const vx::Field*) override { m_valeurs.clear(); }
    void stateChanged(vx::Dataset&) override { m_valeurs.clear(); }

private:
    TRatFichierParamRation& m_table;
    TCalculRation& m_moteur;
    bool m_vivante = true;
    std::unordered_map<std::string, std::string> m_valeurs;
};

// The callback captures this; Critere is owned by the engine, so it cannot outlive it.
TCalculRation::TCalculRation()
    : Critere(std::make_unique<TParseCritere>())
{
    Critere->OnVariable = [this](const std::string& Nom, double& Valeur) { return ResoudreVariable(Nom, Valeur); };
    CoefficientsNeutres = false;
    ChampsQuantites = {"RA_KGMS", "RA_KGMB"};
    ChampsPMS = {"RA_PMS"};
    ChampsValeurs = {"RA_UEL",   "RA_UEB",   "RA_UEM",    "RA_UFL",    "RA_UFV",   "RA_PDIN",  "RA_PDIE",
                     "RA_PDIA",  "RA_COUT1", "RA_COUT2",  "RA_COUT3",  "RA_PR",    "RA_AGE",   "RA_IT3",
                     "RA_C160",  "RA_C181",  "RA_C182",   "RA_C183",   "RA_AGMIL", "RA_AGPIL", "RA_AGLIBRE",
                     "RA_CATOT", "RA_CADIG", "RA_PTOT",   "RA_PDIG",   "RA_KTOT",  "RA_KDIG",  "RA_MGTOT",
                     "RA_MGDIG", "RA_NATOT", "RA_NADIG",  "RA_S",      "RA_CLTOT", "RA_CLDIG", "RA_BIOPH",
                     "RA_ZN",    "RA_CU",    "RA_SE",     "RA_I",      "RA_CO",    "RA_MN",    "RA_FE",
                     "RA_MO",    "RA_PA",    "RA_PT",     "RA_PTM",    "RA_VITA",  "RA_VITB1", "RA_VITD",
                     "RA_VITE"};
    // Appends RA_VAL1 to RA_VAL15 after the named value fields.
    for (int i = 1; i <= 15; ++i)
        ChampsValeurs.push_back("RA_VAL" + std::to_string(i));
    ChampsComposition = {"RA_IFIB",   "RA_LC",       "RA_CELLBRUTE", "RA_NDF",         "RA_LIGNINE",
                         "RA_PECTINES", "RA_AG",     "RA_AGMONO",    "RA_AGSATURE",    "RA_AGPOLY",
                         "RA_MATGRA", "RA_AGV",      "RA_AMIDRUMEN", "RA_SUCRE",       "RA_AMIDINTES",
                         "RA_AMIDSOLUBLE", "RA_AMIDTOT", "RA_MAT",   "RA_MM"};
    ChampsAcidesAmines = {"RA_LYSDI", "RA_METDI", "RA_PHEDI", "RA_HISDI", "RA_LEUDI", "RA_THRDI", "RA_ARGDI"};
    ChampsMatGraLibre = {"RA_MATGRALIBRE"};
    // -1 until a ration is chosen.
    NoRation = -1;
}

TCalculRation::~TCalculRation() = default;

void TCalculRation::SetTables(TRatFichierRation* Rations, TRatFichierCumulRation* Cumuls,
                              TRatFichierDetailRation* Lignes, TRatFichierResultatRation* Resultats,
                              TRatFichierParamRation* ParamRation)
{
    RatFichierRation = Rations;
    RatFichierCumulRation = Cumuls;
    RatFichierDetailRation = Lignes;
    RatFichierResultatRation = Resultats;
    RatFichierParamRation = ParamRation;
    // The cache is rebuilt when it is missing, its table was destroyed, or another table is given;
    // with a null table it is dropped and ValeurParamRation throws.
    if (!m_valeursParamRation || !m_valeursParamRation->vivante() || !ParamRation ||
        &m_valeursParamRation->table() != ParamRation)
        m_valeursParamRation.reset(ParamRation ? new ValeursParamRation(*ParamRation, *this) : nullptr);
}

std::string TCalculRation::ValeurParamRation(const std::string& Id, int CodeType)
{
    if (!m_valeursParamRation || !m_valeursParamRation->vivante())
        throw vx::DatasetError("no per-ration parameter table");
    return m_valeursParamRation->lire(Id, CodeType);
}

bool TCalculRation::EstTypeVacheLaitiere()
{
    return typecalcul::VacheLaitiere(typeCalcul());
}

bool TCalculRation::EstTypeRation1()
{
    return typeCalcul() == 1;
}

bool TCalculRation::EstTypeCroissance()
{
    return typecalcul::Croissance(typeCalcul());
}

bool TCalculRation::EstTypeRation5ou6()
{
    return typecalcul::Velage(typeCalcul());
}

bool TCalculRation::EstTypeCaprin()
{
    return typecalcul::Caprin(typeCalcul());
}

bool TCalculRation::EstTypeRation9a14()
{
    return typecalcul::Famille9a14(typeCalcul());
}

// The first group with a non-zero sum wins; for example a line with DRA_UFL 0.9 and no fill values
// is kind 2.
int TCalculRation::GenreLigne() const
{
    // Empty values count 0 here.
    const vx::Dataset& l = *RatFichierDetailRation;
    auto v = [&](const char* champ) { return l.fieldByName(champ).asFloat(); };
    if (v("DRA_UEL") + v("DRA_UEB") + v("DRA_UEM") != 0)
        return 1;
    if (v("DRA_PDIN") + v("DRA_PDIE") + v("DRA_UFL") + v("DRA_UFV") != 0)
        return 2;
    if (v("DRA_PDIG") + v("DRA_CADIG") != 0)
        return 16;
    return 32;
}

double TCalculRation::MatiereSecheEnCours() const
{
    double ms = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
    for (const GroupeCalcul& g : Groupes)
        ms += g.QteMS;
    return ms;
}

double TCalculRation::UEMoyenFourrage() const
{
    // Group 0 is weighed with the fixed forage; for example UE 10 over MS 8 plus 2 kg at UE 1
    // gives 12/10 = 1.2, capped to 1.15.
    const GroupeCalcul& g = Groupes[0];
    const double u = divisionSure(TotalFourrages.UE + g.QteMS * g.UE, TotalFourrages.MS + g.QteMS);
    return std::min(u, 1.15);
}

bool TCalculRation::LireCumul(const char* Code, const std::string& Champ, double& Valeur)
{
    vx::Dataset& c = *RatFichierCumulRation;
    const vx::Field& champ = c.fieldByName(Champ); // an unknown field is a data error
    // The key uses RatApp's ration number, not the engine's NoRation.
    const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant(Code)};
    if (!c.locate("CRA_NORAT;CRA_NOMCUMUL", cle))
        return false;
    // The field was looked up before locate and is read here on the row locate moved to.
    Valeur = LireChampReel(champ);
    // An empty field counts as no answer, with the value 0.
    if (estVide(Valeur)) {
        Valeur = 0;
        return false;
    }
    return true;
}

bool TCalculRation::LireResultat(const char* Code, bool ParNumero, double& Valeur)
{
    vx::Dataset& r = *RatFichierResultatRation;
    bool trouve;
    // By number, the row of the current ration; otherwise the first row carrying that label,
    // whatever its ration.
    if (ParNumero) {
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant(Code)};
        trouve = r.locate("RES_NORAT;RES_LIBELLE", cle);
    } else {
        trouve = r.locate("RES_LIBELLE", vx::Variant(Code));
    }
    if (!trouve)
        return false;
    Valeur = lire(r, "RES_VALEUR");
    if (estVide(Valeur)) {
        Valeur = 0;
        return false;
    }
    return true;
}

bool TCalculRation::ResoudreVariable(const std::string& NomDonne, double& Valeur)
{
    // Every early false return leaves the value at 0.
    Valeur = 0;
    if (!RatApp || !RatFichierRation || !RatFichierDetailRation || !Critere->Parametres() || !RatFichierCumulRation)
        return false;
    std::string Nom = NomDonne;
    // Only ASCII letters are upper-cased, so "objectif_pdsvif" and "OBJECTIF_PDSVIF" resolve
    // alike.
    for (char& ch : Nom)
        if (ch >= 'a' && ch <= 'z')
            ch = char(ch - 'a' + 'A');
    // Only the rules that read total rows open the total-row table: the others
    // leave it (and the grid that shows it) untouched.
    std::optional<vx::FilterLifted> cumuls;
    // Once opened, the total-row table stays so for the rest of the call and is put back when
    // cumuls leaves scope, also on a throw.
    auto ouvrirCumuls = [&] {
        cumuls.emplace(*RatFichierCumulRation, vx::FilterLifted::Options{.keepPosition = true, .refreshViews = false});
    };
    const bool enCalcul = RatApp->CalculEnCours;
    // Outside a calculation, LAIT reads the permitted milk from result row "7".
    if (Nom == "LAIT" && !enCalcul)
        Nom = "LAIT_PERMIS_PDI";

    // For example "OBJECTIF_PDSVIF" with reste(9) gives "PDSVIF", so the field read is RAT_PDSVIF.
    auto reste = [&](std::size_t n) { return Nom.substr(n); };
    if (commencePar(Nom, "OBJECTIF_")) {
        Valeur = lire(*RatFichierRation, "RAT_" + reste(9));
        if (estVide(Valeur)) {
            Valeur = 0;
            return false;
        }
        return true;
    }
    if (commencePar(Nom, "CUMUL_") || commencePar(Nom, "RECOM_") || Nom == "RECO_UF" || Nom == "BESOINS_PDI_JOUR"
        || Nom == "APPORTS_PDI_LIM_JOUR")
        ouvrirCumuls();
    // Each 11-character prefix selects a total row: "CUMUL_JOUR_UFL" reads CRA_UFL on row "1",
    // KGMS reads row "0", RECOM_JOUR row "3" and RECOM_KGMS row "2".
    if (commencePar(Nom, "CUMUL_JOUR_"))
        return LireCumul("1", "CRA_" + reste(11), Valeur);
    if (commencePar(Nom, "CUMUL_KGMS_"))
        return LireCumul("0", "CRA_" + reste(11), Valeur);
    if (commencePar(Nom, "RECOM_JOUR_"))
        return LireCumul("3", "CRA_" + reste(11), Valeur);
    if (commencePar(Nom, "RECOM_KGMS_"))
        return LireCumul("2", "CRA_" + reste(11), Valeur);
    if (Nom == "LAIT") {
        // An empty milk yield counts as none typed.
        const double lait = RatFichierRation->fieldByName("RAT_PRODLAIT").asFloat();
        Valeur = lait != 0 ? lait : LaitPermis;
        return true;
    }
    // The weight raised to 0.75; for example 600 kg gives about 121.2.
    if (Nom == "PM") {
        const double poids = lire(*RatFichierRation, "RAT_PDSVIF");
        if (estVide(poids))
            return false;
        Valeur = FloatPower(poids, 0.75);
        return true;
    }
    // The parameter id is the name plus "_", code type 110, an integer percent: "85" gives 0.85.
    if (commencePar(Nom, "COUV")) {
        if (CoefficientsNeutres) {
            Valeur = 1;
            return true;
        }
        // A ration saved before it carried this coefficient is calculated at 100 %.
        const std::string v = ValeurParamRation(Nom + "_", 110);
        Valeur = v.empty() ? 1 : vx::strToInt(v) / 100.0;
        return true;
    }
    // Code type 400, a decimal percent: "95.5" gives 0.955. An absent parameter, or neutral
    // coefficients, give 1.
    if (commencePar(Nom, "ENV_")) {
        const std::string v = CoefficientsNeutres ? std::string() : ValeurParamRation(Nom, 400);
        Valeur = v.empty() ? 1 : vx::strToFloat(v) / 100;
        return true;
    }
    // Code type 140; an empty value answers true with 0.
    if (commencePar(Nom, "TO_NUM_")) {
        const std::string v = ValeurParamRation(reste(7), 140);
        if (v.empty())
            return true;
        std::string texte = Traductor ? Traductor->TraduireTexte(v) : v;
        const char sep = vx::FormatSettings::decimalSeparator();
        // The '.' is changed to the locale separator before parsing; for example "1.5" becomes
        // "1,5" under a comma locale.
        std::replace(texte.begin(), texte.end(), '.', sep);
        Valeur = vx::strToFloat(texte);
        return true;
    }

    const GroupeCalcul* g = Groupes;
    // Only groups 1 to 4 count as concentrates, and groups 8 and 9 are outside the total; for
    // example 6 kg over 20 gives 0.3.
    if (Nom == "TAUXCC") {
        double conc = TotalConcentres.MS, total = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
        for (int i = 0; i <= 7; ++i) {
            total += g[i].QteMS;
            if (i >= 1 && i <= 4)
                conc += g[i].QteMS;
        }
        Valeur = divisionSure(conc, total);
        return true;
    }
    if (Nom == "UEMOYENFOURRAGE") {
        Valeur = UEMoyenFourrage();
        return true;
    }
    if (Nom == "COEF_MS_TO_UE") {
        Valeur = UEMoyenFourrage();
        // 1 replaces 0 so the coefficient can serve as a divisor.
        if (Valeur == 0)
            Valeur = 1;
        return true;
    }
    // Group 0 is weighed by dry matter and groups 1 to 7 by as-fed quantity.
    if (Nom == "APPORTS_UF" || Nom == "APPORTS_PDIN") {
        const bool uf = Nom == "APPORTS_UF";
        auto par = [uf](const auto& x) { return uf ? x.UF : x.PDIN; };
        Valeur = par(TotalFourrages) + par(TotalConcentres) + par(TotalAutres) + par(g[0]) * g[0].QteMS;
        for (int i = 1; i <= 7; ++i)
            Valeur += par(g[i]) * g[i].QteMB;
        return true;
    }
    // The forage energy-to-fill ratio, fixed forage plus group 0.
    if (Nom == "DEF") {
        Valeur = divisionSure(g[0].UF * g[0].QteMS + TotalFourrages.UF, g[0].UE * g[0].QteMS + TotalFourrages.UE);
        return true;
    }
    if (Nom == "RECO_UF")
        return LireCumul("3", "CRA_UFL", Valeur);
    if (Nom == "BESOINS_PDI_JOUR")
        return LireCumul("3", "CRA_PDIE", Valeur);
    if (Nom == "APPORTS_PDI_LIM_JOUR") {
        vx::Dataset& c = *RatFichierCumulRation;
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(RatApp->NoRation)), vx::Variant("1")};
        if (!c.locate("CRA_NORAT;CRA_NOMCUMUL", cle))
            return false;
        const double pdin = lire(c, "CRA_PDIN"), pdie = lire(c, "CRA_PDIE");
        // The lower of the two: PDIN 1800 and PDIE 1650 give 1650. A single empty field is the
        // huge sentinel and loses, so the value is empty only when both fields are.
        Valeur = pdie >= pdin ? pdin : pdie;
        if (estVide(Valeur)) {
            Valeur = 0;
            return false;
        }
        return true;
    }
    if (Nom == "LAIT_PERMIS_PDI")
        return LireResultat("7", true, Valeur);
    if (Nom == "LAIT_PERMIS_UF") {
        // Only the calculation in progress sets LaitPermisUF.
        if (!enCalcul)
            return false;
        Valeur = LaitPermisUF;
        return true;
    }
    if (Nom == "GMQ_PERMIS")
        return LireResultat("3", false, Valeur);
    // The intake results "10", "11" and "1" are written at the end of a calculation:
    // during one they would hold the last calculation's intake (or none), so the
    // requirements read the totals being calculated instead.
    if (Nom == "APPORTS_MS_FOUR") {
        if (!TotauxDuCalcul)
            return LireResultat("10", false, Valeur);
        Valeur = TotalFourrages.MS + g[0].QteMS;
        return true;
    }
    if (Nom == "APPORTS_MB_CONC") {
        if (!TotauxDuCalcul)
            return LireResultat("11", false, Valeur);
        Valeur = TotalConcentres.MB;
        for (int i = 1; i <= 4; ++i)
            Valeur += g[i].QteMB;
        return true;
    }
    if (Nom == "APPORTS_MS") {
        if (!TotauxDuCalcul)
            return LireResultat("1", false, Valeur);
        Valeur = MatiereSecheEnCours();
        return true;
    }
    // Groups 0 to 4 only, and the in-memory totals whether a calculation runs or not.
    if (Nom == "APPORTS_MS_SS_MINERAUX") {
        Valeur = TotalFourrages.MS + TotalConcentres.MS + TotalAutres.MS;
        for (int i = 0; i <= 4; ++i)
            Valeur += g[i].QteMS;
        return true;
    }
    // An unknown name answers false with 0.
    return false;
}

void TCalculRation::ViderCumuls()
{
    vx::Dataset& c = *RatFichierCumulRation;
    // Every field is looked up first, so an unknown one throws before any row is edited.
    std::vector<vx::Field*> champs;
    for (const auto* liste : {&ChampsQuantites, &ChampsPMS, &ChampsValeurs, &ChampsComposition,
                              &ChampsAcidesAmines, &ChampsMatGraLibre})
        for (const std::string& nom : *liste)
            champs.push_back(&c.fieldByName("C" + nom));
    // Controls are restored on every path; on a fault they are restored before rethrowing.
    c.disableControls();
    try {
        // Visits each row the total-row table currently holds.
        for (c.first(); !c.eof(); c.next()) {
            c.edit();
            for (vx::Field* f : champs)
                f->clear();
            c.post();
        }
    } catch (...) {
        c.enableControls();
        throw;
    }
    c.enableControls();
}
