/*
 * Compares up to MaxRations selected rations side by side, one ration per column from grid column
 * 2, in three tables: objective rows holding each ration's header values, feed rows holding
 * quantities or costs, and result rows holding totals, per-kg values and, in the alternative
 * edition, margins. CalculerRationsSuccessives rebuilds all three from the stored rations while
 * m_occupe is set; that flag is the only time rows may be inserted, and it also makes the post
 * hooks do nothing. An edited objective cell is checked before its post, written back to its
 * ration after it, can shift the neighbouring rations' dates, and then triggers a full rebuild.
 * TexteCsv and ExporterTableCsv dump the three tables, unfiltered, as semicolon-separated text.
 */
#include "analyses/RationsSuccessives.h"

#include "analyses/LectureRation.h"
#include "analyses/ParcoursRations.h"
#include "analyses/UnSeulMessage.h"
#include "calc/CalculRationEconomie.h"
#include "core/Edition.h"
#include "core/RatApplication.h"
#include "core/ReglagesIni.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "core/TypesCalcul.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Dates.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// Field names number the rations 1 .. NbPL, while the grid columns that hold them run 2 .. NbPL +
// 1.
constexpr int NbPL = TRationsSuccessives::MaxRations;

// Builds a field name from its prefix and index, e.g. pl("PLAN_PL", 3) gives "PLAN_PL3".
std::string pl(const char* prefixe, int i) { return std::string(prefixe) + std::to_string(i); }
// The field of ration column c (2 .. 11).
std::string champPL(const char* prefixe, int c) { return pl(prefixe, c - 1); }


// Shows the second currency when the application asks for it, else the first; without an
// application, a default built once into a function-local static.
const TRatMonnaie& monnaie()
{
    static const TRatMonnaie defaut = TRatApplication::Monnaie1ParDefaut();
    if (!RatApp)
        return defaut;
    return RatApp->AfficherM2 ? RatApp->Monnaie2 : RatApp->Monnaie1;
}

// "0" or "0." followed by that many zeros.
std::string masque(int decimales) { return decimales > 0 ? "0." + std::string(std::size_t(decimales), '0') : "0"; }

// A header value as its text: empty stays empty.
std::string texteChamp(vx::Dataset& t, const char* champ)
{
    const vx::Field& f = t.fieldByName(champ);
    return f.isNull() ? std::string() : f.asString();
}

// A date as "DD/MM/YY" (two-digit year); empty for none.
std::string texteDate(const vx::Field& f)
{
    // A zero day count is treated like a null date.
    if (f.isNull() || f.asFloat() == 0)
        return {};
    int a = 0, m = 0, j = 0;
    if (!vx::decodeDate(f.asFloat(), a, m, j))
        return {};
    char s[16];
    // Only the last two digits of the year are kept.
    std::snprintf(s, sizeof s, "%02d/%02d/%02d", j, m, a % 100);
    return s;
}

// "DD/MM/YYYY" (or a two-digit year, taken in 1950 .. 2049) as a day count.
bool lireDate(const std::string& texte, double& jour)
{
    int j = 0, m = 0, a = 0;
    char fin = 0;
    // The trailing %c makes sscanf return 4 when anything follows the year, so only text that ends
    // right after the year is accepted.
    if (std::sscanf(texte.c_str(), "%d/%d/%d%c", &j, &m, &a, &fin) != 3)
        return false;
    const auto barre = texte.rfind('/');
    // The year's digits are counted after the last slash, so a three-digit year such as "099" is
    // kept as written and is not shifted into a century.
    if (texte.size() - barre - 1 <= 2)
        a += a < 50 ? 2000 : 1900;
    // A day or month out of range fails here and the text is refused.
    return vx::tryEncodeDate(a, m, j, jour);
}

// A multiplier of the basis: 1 when empty, 0 or negative.
double multiplicateur(const vx::Field& f)
{
    // A missing, zero or negative count or duration leaves the values per animal and per day.
    if (f.isNull())
        return 1;
    const double v = f.asFloat();
    return v > 0 ? v : 1;
}

// Reads a formatted result cell back as a number; unreadable text counts as 0.
double nombreAffiche(const std::string& texte)
{
    double v = 0;
    return vx::tryStrToFloat(texte, v) ? v : 0;
}

// A field of the export: quoted when it holds the separator, a quote or a line break.
std::string champCsv(const std::string& texte)
{
    // Embedded quotes are doubled, so a"b is written as "a""b".
    if (texte.find_first_of(";\"\r\n") == std::string::npos)
        return texte;
    std::string r = "\"";
    for (char c : texte) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + "\"";
}

// Integers and floats get the library's own text; other types are written as their string value.
std::string texteExport(const vx::Field& f)
{
    if (f.isNull())
        return {};
    switch (f.type()) {
    case vx::FieldType::Integer: return std::to_string(f.asInteger());
    case vx::FieldType::Float: return vx::floatToStr(f.asFloat());
    default: return f.asString();
    }
}

// The objective rows' labels, in the order the rows are looked up by.
constexpr int TexteDate = 17030, TexteDuree = 16007, TexteNbAnimaux = 16008;

} // namespace

// Splits a title at the space that makes its longer half shortest. For "Ration de base" (14
// characters), splitting after "Ration" gives max(6, 7) = 7 and splitting after "de" gives max(9,
// 4) = 9, so the result is "Ration\nde base". A title without an inner space is returned
// unchanged.
std::string TitreSurDeuxLignes(const std::string& Titre)
{
    // Lengths in characters, not bytes: a UTF-8 continuation byte counts nothing.
    const auto longueur = [&](std::size_t debut, std::size_t fin) {
        std::size_t n = 0;
        for (std::size_t i = debut; i < fin; ++i)
            n += (static_cast<unsigned char>(Titre[i]) & 0xC0) != 0x80;
        return n;
    };
    std::size_t meilleure = std::string::npos, plusLongue = longueur(0, Titre.size());
    for (std::size_t i = Titre.find(' '); i != std::string::npos; i = Titre.find(' ', i + 1)) {
        const std::size_t l = std::max(longueur(0, i), longueur(i + 1, Titre.size()));
        // Leading and trailing spaces are never chosen, and a split must make the longer part
        // shorter than the whole title; on a tie the earlier space wins.
        if (i > 0 && i + 1 < Titre.size() && l < plusLongue) {
            plusLongue = l;
            meilleure = i;
        }
    }
    if (meilleure == std::string::npos)
        return Titre;
    return Titre.substr(0, meilleure) + "\n" + Titre.substr(meilleure + 1);
}

// Returns the label followed by DD/MM/YYYY for the latest modification met in the last
// computation, or empty when there was none or it cannot be decoded.
std::string TRationsSuccessives::TexteModification() const
{
    int a = 0, m = 0, j = 0;
    if (DateModification == 0 || !vx::decodeDate(DateModification, a, m, j))
        return {};
    char s[16];
    std::snprintf(s, sizeof s, "%02d/%02d/%04d", j, m, a);
    return Texte(35007) + " " + s;
}

TRationsSuccessives::TRationsSuccessives(TDmRation& Dm) : m_dm(Dm), m_donneesLignes(Dm)
{
    CreerTables();
    Indices.fill(Texte(16009));
}

TRationsSuccessives::~TRationsSuccessives() = default;

void TRationsSuccessives::CreerTables()
{
    std::vector<vx::FieldDef> o{{"OBJ_NOALI", vx::FieldType::Integer}, {"OBJ_NOM", vx::FieldType::String, 30}};
    // The names live in a static vector filled once: the first NbPL hold the objective columns,
    // the next NbPL the plan columns and the last NbPL the cost columns. Their character pointers
    // go to the field definitions and stay valid for the program's whole run.
    static std::vector<std::string> noms;
    if (noms.empty()) {
        for (const char* p : {"OBJ_PL", "PLAN_PL", "PLAN_COUT"})
            for (int i = 1; i <= NbPL; ++i)
                noms.push_back(pl(p, i));
    }
    for (int i = 0; i < NbPL; ++i)
        o.push_back({noms[std::size_t(i)].c_str(), vx::FieldType::String, 12});
    o.push_back({"OBJ_TYPE", vx::FieldType::Integer});
    taObjectifs.setFieldDefs(o);
    taObjectifs.setName("taObjectifs");

    std::vector<vx::FieldDef> a{{"PLAN_NOALI", vx::FieldType::Integer}, {"PLAN_NOM", vx::FieldType::String, 30}};
    // Feed cells are numbers here, but the same names are strings in taResultats, where values are
    // stored already formatted.
    for (int i = 0; i < NbPL; ++i)
        a.push_back({noms[std::size_t(NbPL + i)].c_str(), vx::FieldType::Float});
    a.push_back({"PLAN_TYPEALI", vx::FieldType::Integer});
    a.push_back({"PLAN_CUMUL", vx::FieldType::Float});
    a.push_back({"PLAN_PMS", vx::FieldType::Float});
    a.push_back({"PLAN_ORDRE", vx::FieldType::Integer});
    a.push_back({"PLAN_NORAT", vx::FieldType::Integer});
    for (int i = 0; i < NbPL; ++i)
        a.push_back({noms[std::size_t(2 * NbPL + i)].c_str(), vx::FieldType::Float});
    a.push_back({"PLAN_TRI", vx::FieldType::Integer});
    taAliments.setFieldDefs(a);
    taAliments.setName("taAliments");

    std::vector<vx::FieldDef> r{{"PLAN_NOALI", vx::FieldType::Integer}, {"PLAN_NOM", vx::FieldType::String, 40}};
    for (int i = 0; i < NbPL; ++i)
        r.push_back({noms[std::size_t(NbPL + i)].c_str(), vx::FieldType::String, 20});
    r.push_back({"PLAN_TYPEALI", vx::FieldType::Integer});
    r.push_back({"PLAN_TYPE", vx::FieldType::Integer});
    r.push_back({"PLAN_CUMUL", vx::FieldType::String, 20});
    r.push_back({"PLAN_DISPCUMUL", vx::FieldType::Integer});
    r.push_back({"PLAN_TYPECALC", vx::FieldType::Integer});
    taResultats.setFieldDefs(r);
    taResultats.setName("taResultats");

    for (vx::Dataset* t : {&taObjectifs, &taAliments, &taResultats})
        t->open();

    // Tab 1 shows every objective row; any other tab shows only rows of type 0.
    taObjectifs.onFilterRecord = [this](vx::Dataset& t, bool& accepte) {
        accepte = OngletObjectifs == 1 || t.fieldByName("OBJ_TYPE").asInteger() == 0;
    };
    // Result rows show only on the tab equal to their type: 0 quantities, 1 values per kg or per
    // energy unit, 2 costs and margins.
    taResultats.onFilterRecord = [this](vx::Dataset& t, bool& accepte) {
        accepte = t.fieldByName("PLAN_TYPE").asInteger() == OngletResultats;
    };
    // Rows come only from the computation.
    taObjectifs.beforeInsert = [this](vx::Dataset&) {
        // Aborting cancels any insert made from the grid.
        if (!m_occupe)
            throw vx::AbortOperation();
    };
    taObjectifs.beforePost = [this](vx::Dataset&) { AvantPostObjectif(); };
    taObjectifs.afterPost = [this](vx::Dataset&) { ApresPostObjectif(); };
}

// Gives 1 when the forages-as-fed setting is on, else 0; display 2 is not chosen here.
int TRationsSuccessives::TypeAffichageInitial()
{
    if (!RatApp)
        return 0;
    return RatApp->Reglages().Interrupteur(ClePlanFourragesEnMB) ? 1 : 0;
}

// Tabs 1 and 2 get one decimal, tab 3 none and tab 0 two, because values multiplied by animals or
// days grow larger.
int TRationsSuccessives::DecimalesQuantites() const
{
    switch (Onglet) {
    case 1:
    case 2: return 1;
    case 3: return 0;
    default: return 2;
    }
}

// Drops one currency decimal on tabs 1 and 2 and two on tab 3. The result is kept from going below
// 0 except in cost display, where FormatAliments adds one: with 1 decimal on tab 3, c is -1 and
// the feed mask becomes "0".
int TRationsSuccessives::DecimalesCouts() const
{
    const int n = monnaie().NbDecimales;
    int c = n;
    if (Onglet == 1 || Onglet == 2)
        c = n - 1;
    else if (Onglet == 3)
        c = n - 2;
    return TypeAffichage == 2 ? c : std::max(c, 0);
}

std::string TRationsSuccessives::FormatAliments() const
{
    if (TypeAffichage == 2)
        return masque(DecimalesCouts() + 1);
    switch (Onglet) {
    case 1:
    case 2: return "0.0";
    case 3: return "0";
    default: return "0.00";
    }
}

// The period text is 16000 plus the tab, clamped into 0 .. 3.
std::string TRationsSuccessives::Periode() const { return Texte(16000 + std::clamp(Onglet, 0, 3)); }

std::string TRationsSuccessives::SymboleMonnaie() { return monnaie().Symbole; }

std::string TRationsSuccessives::TitreOnglet(int i) const
{
    return (TypeAffichage == 2 ? SymboleMonnaie() : std::string("kg")) + Texte(16000 + i);
}

std::string TRationsSuccessives::NoteQuantites() const { return Texte(100114 + std::clamp(TypeAffichage, 0, 2)); }

// The filter is turned off and on again so the rows are filtered once more under the new tab
// value.
void TRationsSuccessives::FiltrerObjectifs(int Onglet_)
{
    OngletObjectifs = Onglet_;
    taObjectifs.setFiltered(false);
    taObjectifs.setFiltered(true);
}

void TRationsSuccessives::FiltrerResultats(int Onglet_)
{
    OngletResultats = Onglet_;
    taResultats.setFiltered(false);
    taResultats.setFiltered(true);
}

int TRationsSuccessives::LignesObjectifsVisibles() { return taObjectifs.recordCount(); }
int TRationsSuccessives::LignesResultatsVisibles() { return taResultats.recordCount(); }

// Finds the edited row by its label, not by its position, because the rows present depend on the
// calculation type: 0 date, 1 duration, 2 animal count, -1 for any other row or an empty table.
int TRationsSuccessives::LigneEditable()
{
    if (taObjectifs.isEmpty())
        return -1;
    const std::string nom = taObjectifs.fieldByName("OBJ_NOM").asString();
    if (nom == Texte(TexteDate))
        return 0;
    if (nom == Texte(TexteDuree))
        return 1;
    if (nom == Texte(TexteNbAnimaux))
        return 2;
    return -1;
}

// Decimales sets the cumul column's format. TypeCalc 1 rows are summed across columns on tabs 1 ..
// 3 and averaged on tab 0; TypeCalc 2 rows are always averaged; a negative TypeCalc gets no cumul.
void TRationsSuccessives::AjouterLigneResultat(const std::string& Libelle, int TypeAli, int Type, int Decimales,
                                               int TypeCalc)
{
    taResultats.append();
    taResultats.fieldByName("PLAN_NOM").setAsString(vx::truncateToChars(Libelle, 40));
    taResultats.fieldByName("PLAN_TYPEALI").setAsInteger(TypeAli);
    taResultats.fieldByName("PLAN_TYPE").setAsInteger(Type);
    taResultats.fieldByName("PLAN_DISPCUMUL").setAsInteger(Decimales);
    taResultats.fieldByName("PLAN_TYPECALC").setAsInteger(TypeCalc);
    taResultats.post();
}

// The label is also recorded, with empty texts, as the baseline that CellulesModifiees compares
// edits against.
void TRationsSuccessives::AjouterLigneObjectif(int Id, int Type)
{
    taObjectifs.append();
    taObjectifs.fieldByName("OBJ_NOM").setAsString(vx::truncateToChars(Texte(Id), 30));
    taObjectifs.fieldByName("OBJ_TYPE").setAsInteger(Type);
    taObjectifs.post();
    m_objectifsConstruits.push_back({Texte(Id), {}});
}

// Walks from the first row to the Ligne-th in insertion order, so Ligne must match the order rows
// were added in CalculerRationsSuccessives and the table must be unfiltered. A row past the end is
// ignored.
void TRationsSuccessives::EcrireResultat(int Ligne, int Colonne, double Valeur, int Decimales)
{
    taResultats.first();
    for (int i = 0; i < Ligne && !taResultats.eof(); ++i)
        taResultats.next();
    if (taResultats.eof())
        return;
    taResultats.edit();
    // Stores the value as text, e.g. 0.9456 with 2 decimals becomes "0.95".
    taResultats.fieldByName(champPL("PLAN_PL", Colonne)).setAsString(vx::formatFloat(masque(Decimales), Valeur));
    taResultats.post();
}

void TRationsSuccessives::CalculerRationsSuccessives()
{
    // A call while a computation runs, including one from a post hook, returns at once.
    if (m_occupe)
        return;
    // Clears the flag, the status text and the busy state on every exit, an exception included.
    struct Fin {
        bool& occupe;
        ~Fin()
        {
            occupe = false;
            vx::ui::ui().setStatusText(2, {});
            vx::ui::ui().setBusy(false);
        }
    } fin{m_occupe};
    m_occupe = true;
    vx::ui::ui().setBusy(true);
    vx::ui::ui().setStatusText(2, Texte(100009));
    // Lets the busy state and status text appear before the long work starts.
    vx::ui::ui().processEvents();

    // 2. Units and counters.
    m_cles.Reinitialiser();
    m_donneesLignes.Vider();
    m_typeCalcul = RatApp ? RatApp->TypeCalcul : 0;
    vx::Dataset* params = RatApp ? RatApp->ParametresCourants : nullptr;
    auto lignes = m_dm.RatFichierDetailRation.get();
    // Takes the unit named in the parameters only when the detail table has the matching DRA_
    // field; otherwise the default is used.
    auto unite = [&](const char* id, const char* defaut) {
        std::string u = GetParamField(params, id, "PAR_FORMULE");
        return u.empty() || !lignes->findField("DRA_" + u) ? std::string(defaut) : u;
    };
    m_U = unite("TypeUF", "UFL");
    m_V = unite("TypeUE", "UEL");

    // 3. The batch economics are offered in French in the other edition, for growth.
    m_ecoVisible = (RatApp ? RatApp->Langue : 0) == 0 && EstEditionAlternative() && typecalcul::Croissance(m_typeCalcul);
    // VerifierLot may clear this later.
    m_lotCoherent = true;

    // 4. The tables emptied; the displays wait for the end.
    vx::ControlsDisabled a1(taObjectifs, true), a2(taAliments, true), a3(taResultats, true);
    // A pending edit is cancelled and the filter removed so every row is emptied, and so the
    // row-by-index writes that follow see all rows.
    for (vx::Dataset* t : {&taObjectifs, &taAliments, &taResultats}) {
        if (t->isEditing())
            t->cancel();
        t->setFiltered(false);
        t->emptyTable();
    }
    // The sort is removed while rows are matched and appended; it is applied again by PLAN_TRI at
    // the end.
    taAliments.removeSort();
    m_objectifsConstruits.clear();
    const int Q = DecimalesQuantites();
    const int C = DecimalesCouts();
    for (int i = 0; i < NbPL; ++i) {
        taAliments.fieldByName(pl("PLAN_PL", i + 1)).setDisplayFormat(FormatAliments());
        Titres[std::size_t(i)].clear();
        Indices[std::size_t(i)] = Texte(16009);
    }
    taAliments.fieldByName("PLAN_CUMUL").setDisplayFormat(FormatAliments());
    // Column 10 is the cumul column: its title is 17025 on multiplied tabs and 17024 on tab 0.
    Titres[10] = Texte(Onglet >= 1 ? 17025 : 17024);
    Indices[10] = Texte(16009);
    // Reset so that only the rations read below set the latest modification.
    DateModification = 0;

    // 5. Result rows, then the objective rows of the type.
    const std::string U = m_U, K = Texte(100141), S = SymboleMonnaie(), P = Periode();
    const int t = m_typeCalcul;
    // Row order is fixed: three quantity rows, then the per-kg rows (two extra per-U rows for
    // growth, one otherwise), then the cost row. RemplirColonne writes by the same indexes, so any
    // row added or removed here must also be changed there.
    AjouterLigneResultat(Texte(17001), 0, 0, Q, 1);
    AjouterLigneResultat(Texte(17002), 1, 0, Q, 1);
    AjouterLigneResultat(Texte(17003), 2, 0, Q, 1);
    AjouterLigneResultat(U + " (/" + K + ")", 2, 1, 2, 2);
    AjouterLigneResultat(Texte(24012) + " (g/" + K + ")", 2, 1, 1, 2);
    AjouterLigneResultat(Texte(24013) + " (g/" + K + ")", 2, 1, 1, 2);
    if (typecalcul::Croissance(t)) {
        AjouterLigneResultat(Texte(24012) + "/" + U, 2, 1, 1, 2);
        AjouterLigneResultat(Texte(24013) + "/" + U, 2, 1, 1, 2);
    } else {
        AjouterLigneResultat(Texte(24014) + " (g/" + K + ")", 2, 1, 1, 2);
    }
    AjouterLigneResultat(Texte(17004) + " (" + S + P + ")", 0, 2, C, 1);
    // Six margin rows are added only in the alternative edition for calculation types 1 .. 15,
    // which is also the only case where RemplirColonne runs and writes them.
    const bool marges = EstEditionAlternative() && t >= 1 && t <= 15;
    if (marges) {
        const std::string parJour = " (" + S + P + ")";
        const std::string parUnite = " (" + S + "/" + (typecalcul::Croissance(t) ? Texte(8068) : std::string("L")) + ")";
        AjouterLigneResultat(Texte(typecalcul::Croissance(t) ? 17027 : typecalcul::Lait(t) ? 17026 : 17005) + parJour, 0, 2, C, 1);
        AjouterLigneResultat(Texte(17006) + parJour, 0, 2, C, 1);
        AjouterLigneResultat(Texte(17004) + parUnite, 2, 2, 2, 2);
        AjouterLigneResultat("- " + Texte(17007) + parUnite, 2, 2, 2, 2);
        AjouterLigneResultat("- " + Texte(17008) + parUnite, 2, 2, 2, 2);
        AjouterLigneResultat(Texte(17006) + parUnite, 2, 2, 2, 2);
    }

    // The first row receives the ration number; the value lists built per ration follow the order
    // of the rows added here.
    AjouterLigneObjectif(16006, 0);
    if (typecalcul::Croissance(t)) {
        for (auto [id, type] : {std::pair{17031, 0}, {17029, 0}, {17035, 0}, {17036, 1}, {17037, 1}, {TexteDate, 1},
                                {TexteDuree, 0}, {TexteNbAnimaux, 0}})
            AjouterLigneObjectif(id, type);
    } else if (t >= 1 && t <= 15) {
        for (auto [id, type] : {std::pair{17028, 0}, {TexteDate, 1}, {TexteDuree, 0}, {TexteNbAnimaux, 0}, {17032, 1},
                                {17033, 1}, {17034, 1}})
            AjouterLigneObjectif(id, type);
    }

    // 6-9. The rations, column after column, without any screen following them.
    {
        auto& rat = *m_dm.RatFichierRation;
        auto& res = *m_dm.RatFichierResultatRation;
        TParcoursRations parcours(m_dm, {lignes, &res});
        // A selection that does not parse or whose ration is missing is skipped, and its column
        // stays empty.
        for (int i = 0; i < NbRations() && i < NbPL; ++i) {
            int no = 0;
            if (!vx::tryStrToInt(RationsSelectionnees[std::size_t(i)], no) || !parcours.AllerRation(no))
                continue;
            const int colonne = i + 2;
            const std::string libelle = rat.fieldByName("RAT_LIBELLE").asString();
            Titres[std::size_t(i)] = libelle;
            Indices[std::size_t(i)] = libelle;
            if (const vx::Field& modif = rat.fieldByName("RAT_DATEMODIF"); !modif.isNull())
                DateModification = std::max(DateModification, modif.asFloat());
            // The multiplier scales per-animal, per-day values to the tab: tab 1 by animals, tab 2
            // by duration, tab 3 by both. With 30 animals and 60 days, tab 3 gives M = 1800.
            double M = 1;
            if (Onglet == 1 || Onglet == 3)
                M *= multiplicateur(rat.fieldByName("RAT_NBREANX"));
            if (Onglet == 2 || Onglet == 3)
                M *= multiplicateur(rat.fieldByName("RAT_DUREE"));

            const auto lait = LireValeurResultat(res, no, "7");
            const auto gmq = LireValeurResultat(res, no, "3");
            // The ration number is shown divided by ten, with integer division: 123 becomes "12".
            std::vector<std::string> valeurs{std::to_string(no / 10)};
            if (typecalcul::Croissance(t)) {
                valeurs.insert(valeurs.end(),
                               {texteChamp(rat, "RAT_GMQ"), gmq ? vx::formatFloat("0", *gmq) : std::string(),
                                texteChamp(rat, "RAT_PDSVIF"), texteChamp(rat, "RAT_PDSDEB"),
                                texteChamp(rat, "RAT_PDSFIN"), texteDate(rat.fieldByName("RAT_DATERATION")),
                                texteChamp(rat, "RAT_DUREE"), texteChamp(rat, "RAT_NBREANX")});
            } else if (t >= 1 && t <= 15) {
                valeurs.insert(valeurs.end(),
                               {typecalcul::Lait(t) && lait ? vx::formatFloat("0.0", *lait) : std::string(),
                                texteDate(rat.fieldByName("RAT_DATERATION")), texteChamp(rat, "RAT_DUREE"),
                                texteChamp(rat, "RAT_NBREANX"), texteChamp(rat, "RAT_TB"), texteChamp(rat, "RAT_TP"),
                                texteChamp(rat, "RAT_ECARTETAT")});
            }
            // Stops at whichever runs out first, rows or values; each text, cut to 12 characters
            // like the field, also becomes the baseline for later edits.
            std::size_t k = 0;
            for (taObjectifs.first(); !taObjectifs.eof() && k < valeurs.size(); taObjectifs.next(), ++k) {
                const std::string v = vx::truncateToChars(valeurs[k], 12);
                taObjectifs.edit();
                taObjectifs.fieldByName(champPL("OBJ_PL", colonne)).setAsString(v);
                taObjectifs.post();
                m_objectifsConstruits[k].textes[std::size_t(i)] = v;
            }
            // Other calculation types get only the objective values, with no feed or result
            // columns.
            if (t < 1 || t > 15)
                continue;
            // R is the production the margins refer to: the gain for growth, the milk for milk
            // types, otherwise 0.
            double R = 0;
            if (typecalcul::Croissance(t))
                R = gmq.value_or(0);
            else if (typecalcul::Lait(t))
                R = lait.value_or(0);
            RemplirColonne(no, colonne, M, R, rat.fieldByName("RAT_TB").asFloat(), rat.fieldByName("RAT_TP").asFloat());
        }
    }

    // 10-12. Cumuls and order.
    CalculerCumuls();
    taAliments.sortOn("PLAN_TRI");

    // 13. The tab filters again.
    taObjectifs.setFiltered(true);
    taResultats.setFiltered(true);
    taObjectifs.first();
    taResultats.first();
    taAliments.first();
    if (m_ecoVisible)
        VerifierLot();
}

// Adds one ration's lines to column Colonne and sums, per ration, forage dry matter (Fd), other
// feeds as fed (Nf), total dry matter (D), energy (E), the three PDI values and the forage and
// other costs. It then writes the result rows by index, in the order they were added.
void TRationsSuccessives::RemplirColonne(int NoRation, int Colonne, double M, double R, double TB, double TP)
{
    auto& lignes = *m_dm.RatFichierDetailRation;
    const std::string cible = champPL("PLAN_PL", Colonne);
    const std::string cout = champPL("PLAN_COUT", Colonne);
    const std::string champU = "DRA_" + m_U, champV = "DRA_" + m_V;
    const bool m2 = RatApp && RatApp->AfficherM2;
    const int kgPrix = monnaie().NbKgPourPrix;
    double Fd = 0, Nf = 0, D = 0, E = 0, Pn = 0, Pe = 0, Pa = 0, Cf = 0, Cn = 0;
    ParcourirLignesPrises(lignes, NoRation, [&] {
        auto& a = taAliments;
        // A row is reused only when its cell in this column is empty or zero, so a feed that
        // appears twice in one ration takes a second row instead of overwriting the first.
        const bool trouve = TrouverLigneIdentique(
            m_dm, a, lignes, "PLAN_NOALI", "PLAN_NORAT", "PLAN_ORDRE",
            [&] {
                const vx::Field& f = a.fieldByName(cible);
                return f.isNull() || f.asFloat() == 0;
            },
            &m_donneesLignes);
        if (trouve) {
            a.edit();
        } else {
            a.append();
            a.fieldByName("PLAN_NOALI").setValue(lignes.fieldByName("DRA_NOALI").value());
            a.fieldByName("PLAN_NOM").setAsString(vx::truncateToChars(lignes.fieldByName("DRA_NOM").asString(), 30));
            a.fieldByName("PLAN_ORDRE").setAsInteger(lignes.fieldByName("DRA_ORDRE").asInteger());
            a.fieldByName("PLAN_NORAT").setAsInteger(lignes.fieldByName("DRA_NORAT").asInteger());
            // A feed with a V value is a forage (class 0); otherwise its dry matter percent is
            // kept, and it is class 1 when it has a U value, class 2 when not.
            int classe = 2;
            if (lignes.fieldByName(champV).asFloat() != 0) {
                classe = 0;
            } else {
                a.fieldByName("PLAN_PMS").setAsFloat(lignes.fieldByName("DRA_PMS").asFloat());
                if (lignes.fieldByName(champU).asFloat() != 0)
                    classe = 1;
            }
            a.fieldByName("PLAN_TYPEALI").setAsInteger(classe);
            // The sort key comes from a counter per class, which groups the rows by class once
            // PLAN_TRI is applied.
            a.fieldByName("PLAN_TRI").setAsInteger(m_cles.Suivante(classe));
        }
        const bool fourrage = a.fieldByName("PLAN_TYPEALI").asInteger() == 0;
        const double prix = DivisionSure(lignes.fieldByName(m2 ? "DRA_COUT2" : "DRA_COUT1").asFloat(), kgPrix);
        a.fieldByName(cout).setAsFloat(prix);
        // Forages count in kg of dry matter and other feeds as fed, converted to dry matter
        // through PMS: 4 kg at PMS 88 adds 3.52 to D.
        const double q = lignes.fieldByName(fourrage ? "DRA_KGMS" : "DRA_KGMB").asFloat();
        if (fourrage) {
            Fd += q;
            D += q;
            Cf += q * prix;
        } else {
            Nf += q;
            D += q * a.fieldByName("PLAN_PMS").asFloat() / 100;
            Cn += q * prix;
        }
        E += q * lignes.fieldByName(champU).asFloat();
        Pn += q * lignes.fieldByName("DRA_PDIN").asFloat();
        Pe += q * lignes.fieldByName("DRA_PDIE").asFloat();
        Pa += q * lignes.fieldByName("DRA_PDIA").asFloat();
        // Cost display gives q × price × M, as-fed display gives the as-fed kg × M, and the
        // default gives q × M; e.g. q 2, price 0.3 and M 30 give a cost cell of 18.
        double cellule = 0;
        if (TypeAffichage == 2)
            cellule = q * prix * M;
        else if (TypeAffichage == 1)
            cellule = lignes.fieldByName("DRA_KGMB").asFloat() * M;
        else
            cellule = q * M;
        a.fieldByName(cible).setAsFloat(cellule);
        a.post();
    });

    const int Q = DecimalesQuantites();
    const int C = std::max(DecimalesCouts(), 0);
    int ligne = 0;
    // Only the quantity and cost rows are scaled by M; the per-kg rows divide by the unscaled dry
    // matter D or energy E.
    EcrireResultat(ligne++, Colonne, Fd * M, Q);
    EcrireResultat(ligne++, Colonne, Nf * M, Q);
    EcrireResultat(ligne++, Colonne, D * M, Q);
    EcrireResultat(ligne++, Colonne, DivisionSure(E, D), 2);
    EcrireResultat(ligne++, Colonne, DivisionSure(Pn, D), 1);
    EcrireResultat(ligne++, Colonne, DivisionSure(Pe, D), 1);
    if (typecalcul::Croissance(m_typeCalcul)) {
        EcrireResultat(ligne++, Colonne, DivisionSure(Pn, E), 1);
        EcrireResultat(ligne++, Colonne, DivisionSure(Pe, E), 1);
    } else {
        EcrireResultat(ligne++, Colonne, DivisionSure(Pa, D), 1);
    }
    const double CT = Cf + Cn;
    EcrireResultat(ligne++, Colonne, CT * M, C);
    // Without the alternative edition the margin rows were never added, so writing stops here.
    if (!EstEditionAlternative())
        return;

    // The margin block: product, margin, and per litre or per kg of gain.
    TUnSeulMessage unSeul;
    auto& par = *m_dm.RatFichierParamRation;
    const bool croissance = typecalcul::Croissance(m_typeCalcul);
    // Growth adds the meat product and the premium; milk types add the milk product (using fat and
    // protein) and a meat product with 0 production.
    const double produit = croissance ? ProduitViande(par, NoRation, R) + PrimeJB(par, NoRation)
                                      : ProduitLait(par, NoRation, R, TB, TP) + ProduitViande(par, NoRation, 0);
    // Feed cost, veterinary and rearing costs come off every margin; the renewal cost comes off
    // only outside growth.
    double marge = produit - CT - FraisVeto(par, NoRation) - FraisElevage(par, NoRation, R);
    if (!croissance)
        marge -= CoutRenouvellement(par, NoRation, R);
    EcrireResultat(ligne++, Colonne, produit * M, C);
    EcrireResultat(ligne++, Colonne, marge * M, C);
    // Growth production is divided by 1000 before use: a gain of 1200 gives 1.2, so a cost of 3.6
    // shows 3.00 per unit. With zero production, the four per-unit rows stay empty.
    const double unites = croissance ? R / 1000 : R;
    if (unites == 0)
        return;
    // Total cost, forage cost, other-feed cost and margin per unit, none of them scaled by M.
    for (double v : {CT, Cf, Cn, marge})
        EcrireResultat(ligne++, Colonne, v / unites, 2);
}

void TRationsSuccessives::CalculerCumuls()
{
    // Feed totals are summed only on multiplied tabs; on tab 0 their cumul cell stays empty.
    if (Onglet >= 1) {
        for (taAliments.first(); !taAliments.eof(); taAliments.next()) {
            double somme = 0;
            for (int c = 2; c <= NbPL + 1; ++c)
                somme += taAliments.fieldByName(champPL("PLAN_PL", c)).asFloat();
            taAliments.edit();
            taAliments.fieldByName("PLAN_CUMUL").setAsFloat(somme);
            taAliments.post();
        }
    }
    for (taResultats.first(); !taResultats.eof(); taResultats.next()) {
        const int typeCalc = taResultats.fieldByName("PLAN_TYPECALC").asInteger();
        if (typeCalc < 0)
            continue;
        const std::string m = masque(taResultats.fieldByName("PLAN_DISPCUMUL").asInteger());
        double S = 0;
        int n = 0;
        // Empty cells are skipped, so averages cover only the filled columns: "2.50", "3.10" and
        // an empty cell average 2.80. The sum is built from the rounded texts, not from the raw
        // values.
        for (int c = 2; c <= NbPL + 1; ++c) {
            const std::string v = taResultats.fieldByName(champPL("PLAN_PL", c)).asString();
            if (v.empty())
                continue;
            S += nombreAffiche(v);
            ++n;
        }
        const double cumul = Onglet >= 1 && typeCalc == 1 ? S : (n == 0 ? 0 : S / n);
        taResultats.edit();
        taResultats.fieldByName("PLAN_CUMUL").setAsString(vx::formatFloat(m, cumul));
        taResultats.post();
    }
}

// The batch is coherent when each ration in turn has the same type as the one before it, starts at
// the weight (rounded) where that one ends, and has the first ration's animal count. For example,
// 250→350 followed by 350→450 passes, but a second ration starting at 360 fails. Skipped rations
// are left out, and fewer than two rations leave it coherent.
void TRationsSuccessives::VerifierLot()
{
    auto& rat = *m_dm.RatFichierRation;
    TParcoursRations parcours(m_dm, {});
    struct Lot {
        int type;
        long long debut, fin;
        int nb;
    };
    std::vector<Lot> lots;
    for (const std::string& s : RationsSelectionnees) {
        int no = 0;
        if (!vx::tryStrToInt(s, no) || !parcours.AllerRation(no))
            continue;
        lots.push_back({rat.fieldByName("RAT_TYPERAT").asInteger(),
                        std::llround(rat.fieldByName("RAT_PDSDEB").asFloat()),
                        std::llround(rat.fieldByName("RAT_PDSFIN").asFloat()),
                        rat.fieldByName("RAT_NBREANX").asInteger()});
    }
    for (std::size_t i = 1; i < lots.size(); ++i)
        if (lots[i].type != lots[i - 1].type || lots[i].debut != lots[i - 1].fin || lots[i].nb != lots[0].nb)
            m_lotCoherent = false;
}

// Compares the current objective row with the texts stored for the same label when the tables were
// last computed, and returns each changed column's index with its new text. Only the first row
// with that label is used.
std::vector<std::pair<int, std::string>> TRationsSuccessives::CellulesModifiees()
{
    std::vector<std::pair<int, std::string>> r;
    const std::string nom = taObjectifs.fieldByName("OBJ_NOM").asString();
    for (const ObjectifConstruit& o : m_objectifsConstruits) {
        if (o.nom != nom)
            continue;
        for (int i = 0; i < NbRations() && i < NbPL; ++i) {
            std::string v = taObjectifs.fieldByName(champPL("OBJ_PL", i + 2)).asString();
            if (v != o.textes[std::size_t(i)])
                r.emplace_back(i, std::move(v));
        }
        break;
    }
    return r;
}

void TRationsSuccessives::AvantPostObjectif()
{
    if (m_occupe)
        return;
    const int ligne = LigneEditable();
    // Only duration and animal count are checked here; a date is checked when EcrireRation reads
    // it, and an unreadable date is skipped without a message.
    if (ligne != 1 && ligne != 2)
        return;
    const TPlageSaisie plage = ligne == 1 ? PlageDureeJours() : PlageNombreAnimaux();
    for (const auto& [i, v] : CellulesModifiees()) {
        int n = 0;
        // Only a whole number within its range reaches the ration: the post is
        // refused and the cell keeps what the ration holds.
        if (!vx::tryStrToInt(v, n) || !DansPlage(n, plage)) {
            vx::ui::ui().message(MessageHorsPlage(plage), vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
            throw vx::AbortOperation();
        }
    }
}

// Writes each changed cell into its ration; a successful date or duration change also shifts the
// chained dates. The full rebuild that follows recreates every row, so the row is found again by
// its label.
void TRationsSuccessives::ApresPostObjectif()
{
    if (m_occupe)
        return;
    const int ligne = LigneEditable();
    if (ligne < 0)
        return;
    const std::string nom = taObjectifs.fieldByName("OBJ_NOM").asString();
    for (const auto& [i, texte] : CellulesModifiees()) {
        if (EcrireRation(i, ligne, texte) && ligne <= 1)
            AjusterDatesRations(i);
    }
    CalculerRationsSuccessives();
    taObjectifs.locate("OBJ_NOM", vx::Variant(nom));
    if (ApresModification)
        ApresModification(nom);
}

// Indice is the ration's position in the selection; Ligne 0 sets the date, 1 the duration and 2
// the animal count. Returns false when the ration cannot be reached or edited or the date is
// unreadable (the edit is then cancelled); otherwise returns the result of the post.
bool TRationsSuccessives::EcrireRation(int Indice, int Ligne, const std::string& Texte_)
{
    int no = 0;
    if (Indice < 0 || Indice >= NbRations() || !vx::tryStrToInt(RationsSelectionnees[std::size_t(Indice)], no))
        return false;
    auto& rat = *m_dm.RatFichierRation;
    TParcoursRations parcours(m_dm, {});
    if (!parcours.AllerRation(no) || !rat.edit())
        return false;
    if (Ligne == 0) {
        double jour = 0;
        if (!lireDate(Texte_, jour)) {
            rat.cancel();
            return false;
        }
        rat.fieldByName("RAT_DATERATION").setAsDateTime(jour);
    } else if (Ligne == 1) {
        // The module's own follow-up of a duration works on the current
        // ration's engine values: not on another ration's.
        vx::DetachedValidator duree(rat.fieldByName("RAT_DUREE"));
        rat.fieldByName("RAT_DUREE").setAsFloat(vx::strToInt(Texte_));
        // With the batch economics shown, the start and end weights are centred on the live
        // weight, spread by half the gain over the duration: 100 days at 1200 give h = 60, so a
        // live weight of 300 becomes 240 and 360.
        if (m_ecoVisible) {
            const double h = rat.fieldByName("RAT_DUREE").asFloat() * rat.fieldByName("RAT_GMQ").asFloat() / 1000 / 2;
            const double vif = rat.fieldByName("RAT_PDSVIF").asFloat();
            rat.fieldByName("RAT_PDSDEB").setAsFloat(vx::roundHalfEven(vif - h, 0));
            rat.fieldByName("RAT_PDSFIN").setAsFloat(vx::roundHalfEven(vif + h, 0));
        }
    } else {
        rat.fieldByName("RAT_NBREANX").setAsInteger(vx::strToInt(Texte_));
    }
    return rat.post();
}

void TRationsSuccessives::AjusterDatesRations(int Indice)
{
    if (!AssocierDates || m_chainage || Indice < 0 || Indice >= NbRations())
        return;
    // The flag stays set for the whole call, so a nested call made while the dates are written
    // returns at once.
    vx::FlagScope garde(m_chainage);
    auto& rat = *m_dm.RatFichierRation;
    TParcoursRations parcours(m_dm, {});
    auto aller = [&](int i) {
        int no = 0;
        return i >= 0 && i < NbRations() && vx::tryStrToInt(RationsSelectionnees[std::size_t(i)], no)
               && parcours.AllerRation(no);
    };
    auto duree = [&]() -> std::optional<double> {
        const vx::Field& f = rat.fieldByName("RAT_DUREE");
        if (f.isNull())
            return std::nullopt;
        return f.asFloat();
    };
    auto ecrireDate = [&](double jour) {
        if (rat.edit()) {
            rat.fieldByName("RAT_DATERATION").setAsDateTime(jour);
            rat.post();
        }
    };
    if (!aller(Indice))
        return;
    const double d0 = rat.fieldByName("RAT_DATERATION").asFloat();
    const auto duree0 = duree();
    // The edited ration needs both a date and a duration to start the chain.
    if (!duree0 || rat.fieldByName("RAT_DATERATION").isNull())
        return;
    // Forward: each ration starts when the one before it ends.
    double date = d0, dureePrec = *duree0;
    for (int i = Indice + 1; i < NbRations(); ++i) {
        if (!aller(i))
            break;
        date += dureePrec;
        ecrireDate(date);
        const auto d = duree();
        if (!d)
            break;
        dureePrec = *d;
    }
    // Backward: each ration ends when the one after it starts.
    date = d0;
    for (int i = Indice - 1; i >= 0; --i) {
        if (!aller(i))
            break;
        const auto d = duree();
        if (!d)
            break;
        date -= *d;
        ecrireDate(date);
    }
}

// Writes each table's name, then its rows, each field followed by ";" and each line ended by CRLF.
// The filter is lifted so all rows are written, then restored along with the current row. The
// UTF-8 text is converted to CP1252 at the end.
std::string TRationsSuccessives::TexteCsv()
{
    std::string texte;
    for (vx::Dataset* t : {&taObjectifs, &taAliments, &taResultats}) {
        const bool filtre = t->filtered();
        const vx::Bookmark ici = t->bookmark();
        if (filtre)
            t->setFiltered(false);
        texte += t->name() + "\r\n";
        for (t->first(); !t->eof(); t->next()) {
            for (int i = 0; i < t->fieldCount(); ++i)
                texte += champCsv(texteExport(t->field(i))) + ";";
            texte += "\r\n";
        }
        if (filtre)
            t->setFiltered(true);
        t->gotoBookmark(ici);
    }
    return vx::utf8ToCp1252(texte);
}

bool TRationsSuccessives::ExporterTableCsv(const std::string& Fichier)
{
    std::string erreur;
    vx::fs::WriteFailure cause{};
    // The text is written atomically; on failure the file name and the cause are shown and false
    // is returned.
    if (vx::fs::writeFileAtomically(Fichier, TexteCsv(), false, &erreur, &cause))
        return true;
    vx::ui::ui().errorBox(Fichier + " : " + TexteEchecEcriture(cause));
    return false;
}
