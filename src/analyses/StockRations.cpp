/*
 * Builds a series' stock needs in two tables. taObjectifs holds three labelled rows with one text
 * cell per ration column; taAliments holds one row per feed. Each feed row has a basis quantity
 * per column (PLAN_PL), the raw kg as fed (PLAN_QTE), a cumul and a unit count from losses and
 * densities. CalculerStockRations rebuilds both tables from the workbook. Edits to losses,
 * densities, durations or head counts go through RecalculerAffichageStock, which recomputes from
 * the kept raw quantities; duration and head-count edits reach the ration first. Fermer calls
 * EnregistrerEnsemble after a change; it chains the rations through RAT_PARAMS3 and stores each
 * row's stock parameters on every line merged into it.
 */
#include "analyses/StockRations.h"

#include "analyses/ParcoursRations.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

// Column c of the series (1-based) uses index c - 1 in each of these arrays.
const char* const NomsPL[10] = {"PLAN_PL1", "PLAN_PL2", "PLAN_PL3", "PLAN_PL4", "PLAN_PL5",
                                "PLAN_PL6", "PLAN_PL7", "PLAN_PL8", "PLAN_PL9", "PLAN_PL10"};
const char* const NomsQTE[10] = {"PLAN_QTE1", "PLAN_QTE2", "PLAN_QTE3", "PLAN_QTE4", "PLAN_QTE5",
                                 "PLAN_QTE6", "PLAN_QTE7", "PLAN_QTE8", "PLAN_QTE9", "PLAN_QTE10"};
const char* const NomsOBJ[10] = {"OBJ_PL1", "OBJ_PL2", "OBJ_PL3", "OBJ_PL4", "OBJ_PL5",
                                 "OBJ_PL6", "OBJ_PL7", "OBJ_PL8", "OBJ_PL9", "OBJ_PL10"};

// Keeps an empty field apart from a stored 0.
std::optional<double> valeur(const vx::Field& f)
{
    return f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
}

// No value clears the field rather than writing 0.
void ecrire(vx::Field& f, std::optional<double> v)
{
    if (v)
        f.setAsFloat(*v);
    else
        f.clear();
}

// A multiplier cell of taObjectifs: its number, none when empty or not one.
std::optional<double> multiplicateurCellule(const vx::Field& f)
{
    double v = 0;
    const std::string s = f.asString();
    // Either decimal separator is accepted, so a number typed with the other locale's separator
    // still counts.
    if (s.empty() || !vx::tryStrToFloatAnySeparator(s, v))
        return std::nullopt;
    return v;
}

std::string suffixeUnite(const char* id, const char* defaut)
{
    // The parameter's PAR_FORMULE names the unit column; when it is empty the default is used,
    // giving for instance "DRA_UFL".
    const std::string code = GetParamField(RatApp ? RatApp->ParametresCourants : nullptr, id, "PAR_FORMULE");
    return "DRA_" + (code.empty() ? std::string(defaut) : code);
}

double lire(vx::Dataset& t, const std::string& champ)
{
    // A column absent from the line table reads as 0, which the feed class test below takes as no
    // value.
    const vx::Field* f = t.findField(champ);
    return f ? f->asFloat() : 0;
}

} // namespace

std::string ParametresStockLigne(const TParametresStock& p)
{
    // Texts are joined as typed; for example losses "5", no dry-matter density and fresh density
    // "0,6" give "5$$0,6".
    return p.Pertes + "$" + p.DensiteMS + "$" + p.DensiteMB;
}

TParametresStock LireParametresStockLigne(const std::string& Texte, char Separateur)
{
    std::string pieces[3];
    std::size_t debut = 0;
    // Splits on '$' into at most three pieces; missing pieces stay empty and anything after a
    // third '$' is ignored. Setting debut past the end marks the text as used up. Example: "5$0,3"
    // gives "5", "0,3" and "".
    for (int i = 0; i < 3; ++i) {
        if (debut > Texte.size())
            break;
        const std::size_t fin = Texte.find('$', debut);
        pieces[i] = Texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        debut = fin == std::string::npos ? Texte.size() + 1 : fin + 1;
    }
    for (std::string& s : pieces) {
        // Only the first foreign separator of each piece is swapped: with ',' as separator, "0.3"
        // becomes "0,3".
        const char de = Separateur == ',' ? '.' : ',';
        const char vers = Separateur == ',' ? ',' : '.';
        if (const std::size_t i = s.find(de); i != std::string::npos)
            s[i] = vers;
    }
    return {pieces[0], pieces[1], pieces[2]};
}

// A ring means each link's Precedent is the previous link's Guid and the first link's Precedent is
// the last link's Guid. A single link must point to itself; an empty selection is never a ring.
bool AnneauRations(const std::vector<TMaillonAnneau>& Selection)
{
    if (Selection.empty())
        return false;
    for (std::size_t i = 1; i < Selection.size(); ++i)
        if (Selection[i].Precedent != Selection[i - 1].Guid)
            return false;
    return Selection.front().Precedent == Selection.back().Guid;
}

// The density on the same basis as Total is used directly. Otherwise the total is converted
// through PMS. Example: 600 kg of dry matter at 30 % dry matter is 2000 kg as fed, and a fresh
// density of 500 gives 4 units. A non-positive density counts as none.
std::optional<double> NombreUnites(double Total, double PMS, bool EnMS, std::optional<double> DensiteMS,
                                   std::optional<double> DensiteMB)
{
    const std::optional<double>& premiere = EnMS ? DensiteMS : DensiteMB;
    const std::optional<double>& seconde = EnMS ? DensiteMB : DensiteMS;
    if (premiere && *premiere > 0)
        return Total / *premiere;
    if (seconde && *seconde > 0) {
        // The other basis goes through the dry-matter percentage: none, no count.
        if (PMS <= 0)
            return std::nullopt;
        return (EnMS ? Total / (PMS / 100) : PMS / 100 * Total) / *seconde;
    }
    return std::nullopt;
}

// Empty, zero or negative gives 1, so an unset duration or head count leaves the quantity
// unscaled.
double Multiplicateur(std::optional<double> Valeur) { return Valeur && *Valeur > 0 ? *Valeur : 1; }

// Losses raise the quantity so the amount left after losses still covers it: 10 kg with 20 %
// losses gives 12.5. Tab 1 multiplies by head count, tab 2 by days, tab 3 by both; any other tab
// leaves the per-animal daily figure.
double QuantiteStock(double Quantite, std::optional<double> Pertes, int Onglet, double Animaux, double Jours)
{
    double q = Quantite;
    if (Pertes)
        q = q / (1 - *Pertes / 100);
    if (Onglet == 1 || Onglet == 3)
        q *= Animaux;
    if (Onglet == 2 || Onglet == 3)
        q *= Jours;
    return q;
}

// No value when the text is not an integer, which both the validation and the workbook write rely
// on.
std::optional<int> EntierObjectif(const std::string& Texte)
{
    int v = 0;
    if (!vx::tryStrToInt(Texte, v))
        return std::nullopt;
    return v;
}

// Tables are created before the handlers are attached, because the handlers look their fields up
// by name.
TStockRations::TStockRations(TDmRation& Dm) : m_dm(Dm), m_donneesLignes(Dm)
{
    CreerTables();
    BrancherEvenements();
}

TStockRations::~TStockRations() = default;

void TStockRations::CreerTables()
{
    // Objective cells are text (12 characters), so a row can hold a decimal figure, a duration or
    // a head count, and a cell can be empty.
    std::vector<vx::FieldDef> o{{"OBJ_NOALI", vx::FieldType::Integer}, {"OBJ_NOM", vx::FieldType::String, 30}};
    for (const char* n : NomsOBJ)
        o.push_back({n, vx::FieldType::String, 12});
    taObjectifs.setFieldDefs(o);
    taObjectifs.setName("taObjectifs");
    taObjectifs.open();

    std::vector<vx::FieldDef> a{{"PLAN_NOALI", vx::FieldType::Integer}, {"PLAN_NOM", vx::FieldType::String, 30}};
    for (const char* n : NomsPL)
        a.push_back({n, vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.00"});
    a.push_back({"PLAN_TYPEALI", vx::FieldType::Integer});
    a.push_back({"PLAN_CUMUL", vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.00"});
    a.push_back({"PLAN_PMS", vx::FieldType::Float});
    // PLAN_ORDRE and PLAN_NORAT identify the first line a feed row came from; PLAN_TRI is its sort
    // key.
    for (const char* n : {"PLAN_ORDRE", "PLAN_NORAT", "PLAN_TRI"})
        a.push_back({n, vx::FieldType::Integer});
    for (const char* n : {"PLAN_PERTES", "PLAN_DENSITEMS", "PLAN_DENSITEMB"})
        a.push_back({n, vx::FieldType::Float});
    a.push_back({"PLAN_NBUNITES", vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.00"});
    // Raw kg as fed per column, kept so a later recompute can derive every basis again.
    for (const char* n : NomsQTE)
        a.push_back({n, vx::FieldType::Float});
    taAliments.setFieldDefs(a);
    taAliments.setName("taAliments");
    taAliments.open();
}

void TStockRations::BrancherEvenements()
{
    taAliments.fieldByName("PLAN_PERTES").setOnChange([this](vx::Field& f) { ValiderPertes(f); });
    for (const char* n : {"PLAN_DENSITEMS", "PLAN_DENSITEMB"})
        taAliments.fieldByName(n).setOnChange([this](vx::Field& f) { ValiderDensite(f); });
    // Any posted feed row, such as a losses or density edit, recomputes the whole display; posts
    // made while building are skipped through Occupe.
    taAliments.afterPost = [this](vx::Dataset&) {
        if (!Occupe)
            RecalculerAffichageStock(Onglet);
    };
    // Order matters: the snapshot taken before edit is compared before post, and the cells found
    // changed are acted on after post.
    taObjectifs.beforeEdit = [this](vx::Dataset&) { ObjectifAvantEdition(); };
    taObjectifs.beforePost = [this](vx::Dataset&) { ObjectifAvantPost(); };
    taObjectifs.afterPost = [this](vx::Dataset&) { ObjectifApresPost(); };
}

void TStockRations::ValiderPertes(vx::Field& f)
{
    if (f.isNull())
        return;
    const double v = f.asFloat();
    // 100 is excluded because QuantiteStock divides by 1 - losses/100.
    if (v < 0 || v >= 100)
        f.clear();
}

void TStockRations::ValiderDensite(vx::Field& f)
{
    // Clearing the other density fires its own change handler. The guard sets Occupe, so that
    // nested call returns at once.
    if (Occupe || f.isNull())
        return;
    TDmRation::Garde g(Occupe);
    // A row keeps at most one density: a positive value clears the other one, and a zero or
    // negative value is cleared itself.
    if (f.asFloat() > 0)
        taAliments.fieldByName(f.name() == "PLAN_DENSITEMS" ? "PLAN_DENSITEMB" : "PLAN_DENSITEMS").clear();
    else
        f.clear();
}

void TStockRations::LireReglages()
{
    // The view follows the settings switch: 1 when feeds are shown as fed, 0 otherwise.
    if (RatApp)
        TypeAffichage = RatApp->Reglages().Interrupteur(ClePlanFourragesEnMB) ? 1 : 0;
}

bool TStockRations::EnsembleStocke()
{
    auto& rat = *m_dm.RatFichierRation;
    if (!rat.active())
        return false;
    std::vector<TMaillonAnneau> anneau;
    // Any selected number that does not parse or is not found makes the series not stored.
    TParcoursRations parcours(m_dm, {});
    for (const std::string& no : RationsSelectionnees) {
        int n = 0;
        if (!vx::tryStrToInt(no, n) || !parcours.AllerRation(n))
            return false;
        // Each ration contributes its GUID and the predecessor GUID that EnregistrerEnsemble
        // writes into RAT_PARAMS3.
        anneau.push_back({rat.fieldByName("RAT_GUID").asString(), rat.fieldByName("RAT_PARAMS3").asString()});
    }
    return AnneauRations(anneau);
}

const char* TStockRations::FormatOnglet(int Tab)
{
    switch (Tab) {
    // Tab 0 shows two decimals, tabs 1 and 2 one decimal, and any other tab none.
    case 0: return "0.00";
    case 1:
    case 2: return "0.0";
    default: return "0";
    }
}

void TStockRations::AppliquerFormats(int Tab)
{
    // Every numeric field from PLAN_PL1 onward is reformatted, so the field order set in
    // CreerTables decides which columns change.
    const int debut = taAliments.fieldIndex("PLAN_PL1");
    for (int i = debut; i < taAliments.fieldCount(); ++i)
        if (taAliments.field(i).isNumeric())
            taAliments.field(i).setDisplayFormat(FormatOnglet(Tab));
    taAliments.refresh();
}

void TStockRations::CalculerStockRations(bool Stocke)
{
    // Occupe stays set for the whole rebuild, so each post below skips the afterPost recompute.
    TDmRation::Garde garde(Occupe);
    if (Onglet < 0)
        Onglet = 0;
    vx::ui::BusyCursor sablier;
    vx::ui::ui().setStatusText(2, Texte(100009));
    // The destructor clears the status text on every exit from this method, including an
    // exception.
    struct Effacer {
        ~Effacer() { vx::ui::ui().setStatusText(2, {}); }
    } effacer;
    // Lets the status text and busy cursor show before the long work starts.
    vx::ui::ui().processEvents();

    // Sort keys restart on each rebuild so that PLAN_TRI follows the order in which feed rows are
    // created.
    m_cles.Reinitialiser();
    m_champUF = suffixeUnite("TypeUF", "UFL");
    m_champUE = suffixeUnite("TypeUE", "UEL");

    vx::ControlsDisabled gelO(taObjectifs, false), gelA(taAliments, false);
    // The filter is lifted so all three objective rows are emptied and rebuilt.
    taObjectifs.setFiltered(false);
    taObjectifs.emptyTable();
    taAliments.emptyTable();
    taAliments.removeSort();
    m_lignesRangee.clear();
    m_donneesLignes.Vider();
    // The three rows in this fixed order. The validation and workbook write tell duration and head
    // count apart by label, and the recompute finds them by position.
    for (int id : {16006, 16007, 16008}) {
        taObjectifs.append();
        taObjectifs.fieldByName("OBJ_NOM").setAsString(Texte(id));
        taObjectifs.post();
    }
    Titres.clear();
    auto& rat = *m_dm.RatFichierRation;
    auto& lignes = *m_dm.RatFichierDetailRation;
    {
        TParcoursRations parcours(m_dm, {&lignes});
        int c = 0;
        for (const std::string& texte : RationsSelectionnees) {
            ++c;
            int no = 0;
            // A ration past MaxRations, unparsable or missing still takes its column and gets an
            // empty title, so Titres stays aligned with RationsSelectionnees.
            if (c > MaxRations || !vx::tryStrToInt(texte, no) || !parcours.AllerRation(no)) {
                Titres.emplace_back();
                continue;
            }
            Titres.push_back(rat.fieldByName("RAT_LIBELLE").asString());
            const vx::Field& nb = rat.fieldByName("RAT_NBREANX");
            const vx::Field& duree = rat.fieldByName("RAT_DUREE");
            const double animaux = Multiplicateur(valeur(nb));
            const double jours = Multiplicateur(valeur(duree));
            const char* cible = NomsOBJ[c - 1];
            // One text per objective row in row order: RAT_NORAT divided by 10 (125 shows as
            // 12.5), then duration, then head count as stored.
            const std::string textes[3] = {vx::floatToStr(rat.fieldByName("RAT_NORAT").asInteger() / 10.0),
                                           duree.asString(), nb.asString()};
            int ligne = 0;
            // Exactly three rows exist here, so ligne stays within textes.
            for (taObjectifs.first(); !taObjectifs.eof(); taObjectifs.next(), ++ligne) {
                taObjectifs.edit();
                taObjectifs.fieldByName(cible).setAsString(textes[ligne]);
                taObjectifs.post();
            }
            AjouterLignesRation(no, c, Stocke, animaux, jours);
        }
    }
    TotalEtUnites();
    taAliments.sortOn("PLAN_TRI");
    taAliments.first();
    taObjectifs.first();
}

// Finds a feed row to merge this line into. A row matches on feed number, or on name for line
// types 4 and 5. Its cell for this column must still be empty or 0, so two lines of one feed in
// the same ration give two rows. Its first line's feed data must also equal this line's. On a
// match taAliments stays on that row.
bool TStockRations::TrouverLigneAliment(vx::Dataset& Lignes, int Colonne)
{
    const int noAli = Lignes.fieldByName("DRA_NOALI").asInteger();
    const int type1 = Lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
    const std::string nom = Lignes.fieldByName("DRA_NOM").asString();
    const int noRat = Lignes.fieldByName("DRA_NORAT").asInteger();
    const int ordre = Lignes.fieldByName("DRA_ORDRE").asInteger();
    for (taAliments.first(); !taAliments.eof(); taAliments.next()) {
        const bool meme = taAliments.fieldByName("PLAN_NOALI").asInteger() == noAli
                          || ((type1 == 4 || type1 == 5) && taAliments.fieldByName("PLAN_NOM").asString() == nom);
        if (!meme)
            continue;
        const vx::Field& cellule = taAliments.fieldByName(NomsPL[Colonne - 1]);
        if (!cellule.isNull() && cellule.asFloat() != 0)
            continue;
        const std::vector<vx::Variant>& ligne = m_donneesLignes.Ligne(noRat, ordre, true);
        const std::vector<vx::Variant>& rangee = m_donneesLignes.Ligne(
            taAliments.fieldByName("PLAN_NORAT").asInteger(), taAliments.fieldByName("PLAN_ORDRE").asInteger(), false);
        if (!ligne.empty() && ligne == rangee)
            return true;
    }
    // Read now, while the line is current: a row it creates finds it later.
    m_donneesLignes.Ligne(noRat, ordre, true);
    return false;
}

void TStockRations::AjouterLignesRation(int NoRation, int Colonne, bool Stocke, double Animaux, double Jours)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    const char separateur = vx::FormatSettings::decimalSeparator();
    // The callback runs with the detail table on each line it yields for this ration, filling
    // column Colonne.
    ParcourirLignesPrises(lignes, NoRation, [&] {
        auto& a = taAliments;
        if (TrouverLigneAliment(lignes, Colonne)) {
            a.edit();
        } else {
            a.append();
            if (!lignes.fieldByName("DRA_NOALI").isNull())
                a.fieldByName("PLAN_NOALI").setAsInteger(lignes.fieldByName("DRA_NOALI").asInteger());
            a.fieldByName("PLAN_NOM").setAsString(lignes.fieldByName("DRA_NOM").asString());
            a.fieldByName("PLAN_PMS").setAsFloat(lignes.fieldByName("DRA_PMS").asFloat());
            // Class 0 when the line has a UE value, 1 when it has only a UF value, 2 otherwise;
            // PLAN_TYPEALI 0 is what the code treats as forage.
            const int classe = lire(lignes, m_champUE) != 0 ? 0 : lire(lignes, m_champUF) != 0 ? 1 : 2;
            a.fieldByName("PLAN_TYPEALI").setAsInteger(classe);
            a.fieldByName("PLAN_TRI").setAsInteger(m_cles.Suivante(classe));
            a.fieldByName("PLAN_ORDRE").setAsInteger(lignes.fieldByName("DRA_ORDRE").asInteger());
            a.fieldByName("PLAN_NORAT").setAsInteger(lignes.fieldByName("DRA_NORAT").asInteger());
            // Stored parameters are read only for a new row, so a merged row keeps those of its
            // first line; without Stocke they stay empty.
            if (Stocke) {
                const TParametresStock p =
                    LireParametresStockLigne(lignes.fieldByName("DRA_PARAMS3").asString(), separateur);
                const std::pair<const char*, const std::string*> champs[] = {
                    {"PLAN_PERTES", &p.Pertes}, {"PLAN_DENSITEMS", &p.DensiteMS}, {"PLAN_DENSITEMB", &p.DensiteMB}};
                for (const auto& [champ, texte] : champs) {
                    // A damaged stored value is no value.
                    vx::Field& f = a.fieldByName(champ);
                    try {
                        // Text the field cannot convert raises ConversionError.
                        f.setAsString(*texte);
                    } catch (const vx::ConversionError&) {
                        f.clear();
                    }
                    // As typed: a unit weight of 0 or less is none.
                    if (!f.isNull() && f.asFloat() <= 0 && std::string_view(champ) != "PLAN_PERTES")
                        f.clear();
                }
            }
        }
        const bool fourrage = a.fieldByName("PLAN_TYPEALI").asInteger() == 0;
        const double kgmb = lignes.fieldByName("DRA_KGMB").asFloat();
        // In view 0 forages use kg of dry matter; everything else, and forages in view 1, use kg
        // as fed.
        const double q = fourrage && TypeAffichage == 0 ? lignes.fieldByName("DRA_KGMS").asFloat() : kgmb;
        // The as-fed kg are kept whatever the view; the recompute derives dry matter from them
        // with PMS.
        a.fieldByName(NomsQTE[Colonne - 1]).setAsFloat(kgmb);
        a.fieldByName(NomsPL[Colonne - 1])
            .setAsFloat(QuantiteStock(q, valeur(a.fieldByName("PLAN_PERTES")), Onglet, Animaux, Jours));
        a.post();
        // Every line merged into the row is recorded under the row's bookmark id, so
        // EnregistrerEnsemble can write the parameters back to each one.
        m_lignesRangee[a.bookmark().id].emplace_back(lignes.fieldByName("DRA_NORAT").asInteger(),
                                                     lignes.fieldByName("DRA_ORDRE").asInteger());
    });
}

void TStockRations::TotalEtUnites()
{
    // Only the first MaxRations columns exist in the table.
    const int n = std::min(NombreRations(), int(MaxRations));
    for (taAliments.first(); !taAliments.eof(); taAliments.next()) {
        double total = 0;
        for (int c = 0; c < n; ++c)
            total += taAliments.fieldByName(NomsPL[c]).asFloat();
        // The cumul is in dry matter only for forages in view 0, which selects the matching
        // density in NombreUnites.
        const bool enMS = taAliments.fieldByName("PLAN_TYPEALI").asInteger() == 0 && TypeAffichage == 0;
        taAliments.edit();
        taAliments.fieldByName("PLAN_CUMUL").setAsFloat(total);
        // With no usable density the unit count is cleared.
        ecrire(taAliments.fieldByName("PLAN_NBUNITES"),
               NombreUnites(total, taAliments.fieldByName("PLAN_PMS").asFloat(), enMS,
                            valeur(taAliments.fieldByName("PLAN_DENSITEMS")),
                            valeur(taAliments.fieldByName("PLAN_DENSITEMB"))));
        taAliments.post();
    }
}

void TStockRations::RecalculerAffichageStock(int Tab)
{
    if (Occupe)
        return;
    // Modifie makes Fermer save the set later.
    TDmRation::Garde garde(Occupe);
    Modifie = true;
    Onglet = Tab < 0 ? 0 : Tab;
    // A pending edit is posted first; its afterPost returns at once because Occupe is already set.
    if (taAliments.isEditing())
        taAliments.post();
    const vx::Bookmark position = taAliments.bookmark();
    {
        vx::ControlsDisabled gel(taAliments, false);
        const int n = std::min(NombreRations(), int(MaxRations));
        for (int c = 0; c < n; ++c) {
            // Duration and head count come from the objective cells as they are now, possibly just
            // edited, rather than from the workbook.
            std::optional<double> jours, animaux;
            int ligne = 0;
            for (taObjectifs.first(); !taObjectifs.eof(); taObjectifs.next(), ++ligne) {
                if (ligne == LigneDuree)
                    jours = multiplicateurCellule(taObjectifs.fieldByName(NomsOBJ[c]));
                else if (ligne == LigneAnimaux)
                    animaux = multiplicateurCellule(taObjectifs.fieldByName(NomsOBJ[c]));
            }
            for (taAliments.first(); !taAliments.eof(); taAliments.next()) {
                double v = taAliments.fieldByName(NomsQTE[c]).asFloat();
                // Dry matter of a forage in view 0 is derived from the kept as-fed kg: 20 kg at 35
                // % gives 7 kg.
                if (taAliments.fieldByName("PLAN_TYPEALI").asInteger() == 0 && TypeAffichage == 0)
                    v = v * taAliments.fieldByName("PLAN_PMS").asFloat() / 100;
                // A row without this ration keeps its cell unchanged.
                if (v == 0)
                    continue;
                taAliments.edit();
                taAliments.fieldByName(NomsPL[c]).setAsFloat(QuantiteStock(
                    v, valeur(taAliments.fieldByName("PLAN_PERTES")), Onglet, Multiplicateur(animaux),
                    Multiplicateur(jours)));
                taAliments.post();
            }
        }
        TotalEtUnites();
        taAliments.sortOn("PLAN_TRI");
        // Re-sorting moves the cursor, so the user's row is found again by bookmark.
        if (position)
            taAliments.gotoBookmark(position);
    }
    taObjectifs.first();
}

void TStockRations::ObjectifAvantEdition()
{
    // The ten cells before the edit, which ObjectifAvantPost compares against.
    m_avantEdition.clear();
    for (const char* n : NomsOBJ)
        m_avantEdition.push_back(taObjectifs.fieldByName(n).asString());
}

void TStockRations::ObjectifAvantPost()
{
    m_colonnesModifiees.clear();
    // Only a user's edit with a full snapshot is checked; during a rebuild nothing is recorded.
    if (Occupe || taObjectifs.state() != vx::DatasetState::Edit || m_avantEdition.size() != 10)
        return;
    const std::string libelle = taObjectifs.fieldByName("OBJ_NOM").asString();
    // Duration and head-count cells must be integers within their range. Cells of the first row
    // are listed as changed, but ObjectifApresPost writes nothing for them.
    const bool entier = libelle == Texte(16007) || libelle == Texte(16008);
    for (int c = 0; c < 10; ++c) {
        vx::Field& f = taObjectifs.fieldByName(NomsOBJ[c]);
        if (f.asString() == m_avantEdition[std::size_t(c)])
            continue;
        // Columns beyond the selection have no ration, so any change there is undone.
        if (c >= NombreRations()) {
            // Beyond the selection the cells are read-only.
            f.setAsString(m_avantEdition[std::size_t(c)]);
            continue;
        }
        const std::optional<int> v = entier ? EntierObjectif(f.asString()) : std::nullopt;
        const TPlageSaisie plage = libelle == Texte(16007) ? PlageDureeJours() : PlageNombreAnimaux();
        if (entier && (!v || !DansPlage(*v, plage))) {
            // A typo or a count no batch has must not rewrite the ration: the value it had stays.
            vx::ui::ui().message(MessageHorsPlage(plage), vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
            f.setAsString(m_avantEdition[std::size_t(c)]);
            continue;
        }
        m_colonnesModifiees.push_back(c);
    }
}

void TStockRations::ObjectifApresPost()
{
    if (Occupe)
        return;
    // Taken out first so that a post made during the recompute cannot act on these columns again.
    const std::vector<int> colonnes = std::move(m_colonnesModifiees);
    m_colonnesModifiees.clear();
    const std::string libelle = taObjectifs.fieldByName("OBJ_NOM").asString();
    // The row label picks the ration field to write; any other row writes nothing but still
    // recomputes.
    const char* champ = libelle == Texte(16007) ? "RAT_DUREE" : libelle == Texte(16008) ? "RAT_NBREANX" : nullptr;
    if (champ) {
        for (int c : colonnes) {
            int no = 0;
            const std::optional<int> v = EntierObjectif(taObjectifs.fieldByName(NomsOBJ[c]).asString());
            // Written only when the cell is still an integer and the column's ration number
            // parses.
            if (v && vx::tryStrToInt(RationsSelectionnees[std::size_t(c)], no))
                EcrireRation(no, champ, *v);
        }
    }
    // The recompute leaves taObjectifs on its first row, so the edited row is found again by
    // bookmark.
    const vx::Bookmark position = taObjectifs.bookmark();
    RecalculerAffichageStock(Onglet);
    if (position)
        taObjectifs.gotoBookmark(position);
}

void TStockRations::EcrireRation(int NoRation, const char* Champ, int Valeur)
{
    auto& rat = *m_dm.RatFichierRation;
    TParcoursRations parcours(m_dm, {});
    // A ration that cannot be found is left unwritten without notice.
    if (!parcours.AllerRation(NoRation))
        return;
    rat.edit();
    rat.fieldByName(Champ).setAsInteger(Valeur);
    rat.post();
}

// First pass collects the number and GUID of each found ration; the second writes into each
// ration's RAT_PARAMS3 the GUID of the one before it. The first ration takes the last one's GUID,
// so rations A, B and C get C, A and B respectively. This is the ring AnneauRations checks.
void TStockRations::EnregistrerEnsemble()
{
    auto& rat = *m_dm.RatFichierRation;
    auto& lignes = *m_dm.RatFichierDetailRation;
    if (!rat.active() || !lignes.active())
        return;
    {
        TParcoursRations parcours(m_dm, {});
        std::vector<int> numeros;
        std::vector<std::string> guids;
        for (const std::string& texte : RationsSelectionnees) {
            int no = 0;
            if (!vx::tryStrToInt(texte, no) || !parcours.AllerRation(no))
                continue;
            numeros.push_back(no);
            guids.push_back(rat.fieldByName("RAT_GUID").asString());
        }
        for (std::size_t i = 0; i < numeros.size(); ++i) {
            // The first pass moved the ration table, so each ration is located again.
            parcours.AllerRation(numeros[i]);
            const std::string& precedent = i == 0 ? guids.back() : guids[i - 1];
            rat.checkBrowseMode();
            // An unchanged link is not rewritten.
            if (rat.fieldByName("RAT_PARAMS3").asString() == precedent)
                continue;
            rat.edit();
            rat.fieldByName("RAT_PARAMS3").setAsString(precedent);
            rat.post();
        }
    }
    auto occupe = m_dm.Occuper();
    TParcoursRations parcours(m_dm, {&lignes});
    const vx::Bookmark position = taAliments.bookmark();
    for (taAliments.first(); !taAliments.eof(); taAliments.next()) {
        // The row's three parameters as text, joined in the form LireParametresStockLigne reads
        // back.
        const std::string texte = ParametresStockLigne({taAliments.fieldByName("PLAN_PERTES").asString(),
                                                        taAliments.fieldByName("PLAN_DENSITEMS").asString(),
                                                        taAliments.fieldByName("PLAN_DENSITEMB").asString()});
        // The row's first line plus every line merged into it; the first line can appear twice,
        // and the second pass finds the value already written.
        std::vector<std::pair<int, int>> cibles{{taAliments.fieldByName("PLAN_NORAT").asInteger(),
                                                 taAliments.fieldByName("PLAN_ORDRE").asInteger()}};
        if (const auto it = m_lignesRangee.find(taAliments.bookmark().id); it != m_lignesRangee.end())
            cibles.insert(cibles.end(), it->second.begin(), it->second.end());
        for (const auto& [noRat, ordre] : cibles) {
            // Key values follow the field list order: line order, then ration number.
            const vx::Variant cle[] = {vx::Variant(std::int32_t(ordre)), vx::Variant(std::int32_t(noRat))};
            if (!lignes.locate("DRA_ORDRE;DRA_NORAT", std::span<const vx::Variant>(cle)))
                continue;
            // Lines already holding this text are not rewritten.
            if (lignes.fieldByName("DRA_PARAMS3").asString() == texte)
                continue;
            lignes.edit();
            lignes.fieldByName("DRA_PARAMS3").setAsString(texte);
            lignes.post();
        }
    }
    if (position)
        taAliments.gotoBookmark(position);
}

void TStockRations::Fermer()
{
    // Writes back only after a recompute set Modifie, then forgets the selection.
    if (Modifie)
        EnregistrerEnsemble();
    RationsSelectionnees.clear();
}
