/*
 * Keeps tbCoefs, an in-memory dataset with one row per environment coefficient, built from the
 * production's code-140 description rows and then filled from two sides. Construire makes the rows
 * and sets m_nbColonnes; CALC then comes from the ration's code-110 rows (LierValeursRation) or
 * from a caller's lookup (RecalculerCoefficients), and ENV from the ration's code-400 rows or from
 * environment choices through ValeursCoefficientsEnv. Setting ENV goes through
 * AppliquerCoefficientLie, which computes RESULTAT and ETAT from whatever CALC the row holds at
 * that moment, so CALC has to be in place first for the product to include it. Batch updates run
 * with controls disabled.
 */
#include "settings/CoefficientsCroises.h"

#include "core/Traductor.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include <cmath>

namespace {

const vx::FieldDef kChamps[] = {
    {"NOM", vx::FieldType::String, 100},
    {"COEFENV", vx::FieldType::String, 100},
    {"COEFCALC", vx::FieldType::String, 100},
    {"ENV", vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.0 %"},
    {"CALC", vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.0 %"},
    {"RESULTAT", vx::FieldType::Float, 0, "", vx::FieldKind::Data, 0, "0.0 %"},
    {"ETAT", vx::FieldType::Integer},
    {"NBCOEFSCALC", vx::FieldType::Integer},
};

std::string Tr(const std::string& id)
{
    // Without a translator the id is shown as it stands.
    return Traductor ? Traductor->TraduireTexte(id) : id;
}

// A value read from a file or typed: either separator; nullopt when it is
// empty or not a number.
std::optional<double> Nombre(const std::string& texte)
{
    double v = 0;
    if (texte.empty() || !vx::tryStrToFloatAnySeparator(texte, v))
        return std::nullopt;
    return v;
}

// The slot texts of the located row.
std::array<std::string, 11> LireSlots(vx::Dataset& p)
{
    std::array<std::string, 11> s;
    // Reads the current record, so the caller must have located the wanted row first; slot k goes
    // to index k.
    for (std::size_t k = 0; k < s.size(); ++k)
        s[k] = p.fieldByName(TCoefficientsCroises::Slots[k]).asString();
    return s;
}

std::pair<std::string, std::string> Couper(const std::string& texte)
{
    // Splits at the first '|': "A|B" gives A and B, "A|B|C" gives A and "B|C", and a text without
    // '|' gives itself and an empty second part.
    const auto i = texte.find('|');
    if (i == std::string::npos)
        return {texte, std::string()};
    return {texte.substr(0, i), texte.substr(i + 1)};
}

} // namespace

TCoefficientsCroises::TCoefficientsCroises()
{
    tbCoefs.setName("tbCoefs");
    tbCoefs.setFieldDefs(kChamps);
    // Opened at once, so rows can be appended and fields read before any Construire.
    tbCoefs.open();
}

int TCoefficientsCroises::EtatDe(double Resultat)
{
    // Products of percentages carry binary noise (90 x 1.1); 100 is decided on
    // the value as shown to far more decimals than the grid gives.
    const double r = vx::roundHalfEven(Resultat, 9);
    // Example: 99.99999999999999 rounds to 100.000000000 and gives EtatEgal, as does
    // 100.0000000004, while 100.000000002 stays above 100 and gives EtatSur.
    if (r > 100)
        return EtatSur;
    return r >= 100 ? EtatEgal : EtatSous;
}

void TCoefficientsCroises::Construire(TRatParametres& Parametres, const ValeurLiee& Valeurs)
{
    struct Ligne {
        std::string nom, coefEnv, coefCalc;
        int nb = 1;
        int colonne = 0;
    };
    std::vector<Ligne> lignes;
    // Reset before reading, so a production without an "ENVLIBELLE" row ends with 0 columns and no
    // rows, and the later locates are skipped.
    m_nbColonnes = 0;
    {
        // The filter only lasts for this block; rows are gathered into lignes so the table is
        // written after the set's filter is gone.
        TFiltreParametres filtre(Parametres, true, false, 140, "PAR_NUM");
        auto& p = Parametres;
        if (p.locate("PAR_ID", vx::Variant("ENVLIBELLE"))) {
            const auto libelles = LireSlots(p);
            // Columns are the leading non-empty label slots, and any label after the first empty
            // slot is ignored: "A", "B|C", "" gives 2 columns.
            while (m_nbColonnes < int(libelles.size()) && !libelles[m_nbColonnes].empty())
                ++m_nbColonnes;
            for (int k = 0; k < m_nbColonnes; ++k) {
                const std::string& t = libelles[k];
                // A '|' label gives two rows on the same column, the first with nb 2; the labels
                // above give A (column 0), B (nb 2, column 1) and C (column 1).
                if (t.find('|') != std::string::npos) {
                    const auto [a, b] = Couper(t);
                    lignes.push_back({Tr(a), {}, {}, 2, k});
                    lignes.push_back({Tr(b), {}, {}, 1, k});
                } else {
                    lignes.push_back({Tr(t), {}, {}, 1, k});
                }
            }
        }
        if (!lignes.empty() && p.locate("PAR_ID", vx::Variant("ENVCODE"))) {
            const auto codes = LireSlots(p);
            for (auto& l : lignes)
                l.coefEnv = codes[l.colonne];
        }
        if (!lignes.empty() && p.locate("PAR_ID", vx::Variant("ENVLINKED"))) {
            const auto liens = LireSlots(p);
            for (std::size_t i = 0; i < lignes.size(); ++i) {
                auto& l = lignes[i];
                const std::string& t = liens[l.colonne];
                // The nb-2 row takes the part before '|', the row right after it in the same
                // column takes the part after, and any other row takes the whole text; a linked
                // slot "X|Y" on column 1 gives B X and C Y.
                if (l.nb == 2)
                    l.coefCalc = Couper(t).first;
                else if (i > 0 && lignes[i - 1].nb == 2 && lignes[i - 1].colonne == l.colonne)
                    l.coefCalc = Couper(t).second;
                else
                    l.coefCalc = t;
            }
        }
    }

    tbCoefs.disableControls();
    // The table is emptied inside the guard, so a failure mid-build cancels the pending append,
    // re-enables controls and rethrows with a partial table.
    try {
        tbCoefs.emptyTable();
        for (const auto& l : lignes) {
            tbCoefs.append();
            tbCoefs.fieldByName("NOM").setAsString(l.nom);
            tbCoefs.fieldByName("COEFENV").setAsString(l.coefEnv);
            tbCoefs.fieldByName("COEFCALC").setAsString(l.coefCalc);
            tbCoefs.fieldByName("NBCOEFSCALC").setAsInteger(l.nb);
            // CALC is set only when the lookup knows the id and its text is a number; ENV,
            // RESULTAT and ETAT stay empty until a coefficient is applied.
            if (Valeurs && !l.coefCalc.empty())
                if (const auto v = Valeurs(l.coefCalc))
                    if (const auto x = Nombre(*v))
                        tbCoefs.fieldByName("CALC").setAsFloat(*x);
            tbCoefs.post();
        }
        tbCoefs.first();
    } catch (...) {
        if (tbCoefs.isEditing())
            tbCoefs.cancel();
        tbCoefs.enableControls();
        throw;
    }
    tbCoefs.enableControls();
}

void TCoefficientsCroises::LierValeursRation(TRatFichierParamRation& ParamRation)
{
    std::vector<std::pair<std::string, std::string>> valeurs;
    {
        TFiltreCodeType filtre(ParamRation, 110);
        // Pairs are copied out while the filter holds and matched after it ends; the first pair
        // with a given PAR_ID wins.
        for (ParamRation.first(); !ParamRation.eof(); ParamRation.next())
            valeurs.emplace_back(ParamRation.fieldByName("PAR_ID").asString(),
                                 ParamRation.fieldByName("PAR_VALEUR").asString());
    }
    const auto b = tbCoefs.bookmark();
    tbCoefs.disableControls();
    for (tbCoefs.first(); !tbCoefs.eof(); tbCoefs.next()) {
        const std::string id = tbCoefs.fieldByName("COEFCALC").asString();
        std::optional<double> x;
        // An empty COEFCALC never matches, so such rows, like those with an unknown id or a
        // non-numeric value, get CALC cleared; RESULTAT and ETAT are not recomputed here.
        for (const auto& [pid, v] : valeurs)
            if (!id.empty() && pid == id) {
                x = Nombre(v);
                break;
            }
        tbCoefs.edit();
        if (x)
            tbCoefs.fieldByName("CALC").setAsFloat(*x);
        else
            tbCoefs.fieldByName("CALC").clear();
        tbCoefs.post();
    }
    if (b)
        tbCoefs.gotoBookmark(b);
    tbCoefs.enableControls();
}

void TCoefficientsCroises::AppliquerCoefficientsRation(TRatFichierParamRation& ParamRation)
{
    std::vector<std::pair<std::string, std::string>> valeurs;
    {
        TFiltreCodeType filtre(ParamRation, 400);
        for (ParamRation.first(); !ParamRation.eof(); ParamRation.next())
            valeurs.emplace_back(ParamRation.fieldByName("PAR_ID").asString(),
                                 ParamRation.fieldByName("PAR_VALEUR").asString());
    }
    tbCoefs.disableControls();
    // Applied in the order read: a PAR_ID that is no COEFENV does nothing, and a later pair for
    // the same coefficient overwrites an earlier one.
    for (const auto& [id, v] : valeurs)
        if (const auto x = Nombre(v))
            AppliquerCoefficient(id, *x);
    // Each apply leaves the cursor on its located row, so the table is put back on its first row.
    tbCoefs.first();
    tbCoefs.enableControls();
}

void TCoefficientsCroises::Calculer(vx::Dataset& t)
{
    auto& env = t.fieldByName("ENV");
    auto& calc = t.fieldByName("CALC");
    // Without CALC the factor is 1. ENV x CALC / 100 keeps 90 x 110 / 100 at 99
    // exactly, where ENV x (CALC / 100) would not.
    const double resultat = calc.isNull() ? env.asFloat() : env.asFloat() * calc.asFloat() / 100;
    // The record must already be in edit; ETAT is taken from the product as stored.
    t.fieldByName("RESULTAT").setAsFloat(resultat);
    t.fieldByName("ETAT").setAsInteger(EtatDe(resultat));
}

void TCoefficientsCroises::AppliquerCoefficientLie(double Valeur)
{
    // Starts on the row a locate left current. Example: on B (nb 2) it sets B, moves to C, sets it
    // and stops because C has nb 1; an empty table, the end of the table or a refused edit also
    // stops it.
    while (!tbCoefs.eof() && !tbCoefs.isEmpty()) {
        if (!tbCoefs.edit())
            return;
        tbCoefs.fieldByName("ENV").setAsFloat(Valeur);
        Calculer(tbCoefs);
        tbCoefs.post();
        if (tbCoefs.fieldByName("NBCOEFSCALC").asInteger() != 2)
            return;
        tbCoefs.next();
    }
}

bool TCoefficientsCroises::AppliquerCoefficient(const std::string& COEFENV, double Valeur)
{
    // An empty name is refused before locate, so a column without an "ENVCODE" name is never
    // matched.
    if (COEFENV.empty() || !tbCoefs.locate("COEFENV", vx::Variant(COEFENV)))
        return false;
    AppliquerCoefficientLie(Valeur);
    return true;
}

void TCoefficientsCroises::RecalculerCoefficients(const ValeurLiee& Valeurs)
{
    if (!Valeurs)
        return;
    const auto b = tbCoefs.bookmark();
    tbCoefs.disableControls();
    for (tbCoefs.first(); !tbCoefs.eof(); tbCoefs.next()) {
        const std::string id = tbCoefs.fieldByName("COEFCALC").asString();
        if (id.empty())
            continue;
        const auto v = Valeurs(id);
        // Rows the lookup does not know keep CALC, RESULTAT and ETAT, unlike LierValeursRation,
        // which clears CALC on rows without a match.
        if (!v)
            continue;
        tbCoefs.edit();
        // A known id whose text is empty or not a number clears CALC, after which Calculer takes
        // ENV as it stands.
        if (const auto x = Nombre(*v))
            tbCoefs.fieldByName("CALC").setAsFloat(*x);
        else
            tbCoefs.fieldByName("CALC").clear();
        if (tbCoefs.fieldByName("ENV").isNull()) {
            // No environment coefficient yet: nothing to combine.
            tbCoefs.fieldByName("RESULTAT").clear();
            tbCoefs.fieldByName("ETAT").clear();
        } else {
            Calculer(tbCoefs);
        }
        tbCoefs.post();
    }
    if (b)
        tbCoefs.gotoBookmark(b);
    tbCoefs.enableControls();
}

void TCoefficientsCroises::CalculerCoefficientsEnv(TRatParametres& Parametres, const std::vector<Choix>& Choix)
{
    // Uses the column count of the last Construire, so it must follow it; 0 columns gives no
    // values.
    const auto valeurs = ValeursCoefficientsEnv(Parametres, Choix, m_nbColonnes);
    tbCoefs.disableControls();
    for (const auto& [nom, texte] : valeurs)
        if (const auto x = Nombre(texte))
            AppliquerCoefficient(nom, *x);
    tbCoefs.first();
    tbCoefs.enableControls();
}

std::vector<std::pair<std::string, std::string>> ValeursCoefficientsEnv(
    TRatParametres& Parametres, const std::vector<TCoefficientsCroises::Choix>& Choix, int NbColonnes)
{
    // Clamped to 0 to 11 so the slot arrays are never indexed past their end.
    if (NbColonnes < 0)
        NbColonnes = 0;
    if (NbColonnes > int(TCoefficientsCroises::Slots.size()))
        NbColonnes = int(TCoefficientsCroises::Slots.size());
    std::array<std::string, 11> noms;
    std::array<std::string, 11> valeurs;
    // Each column starts at 100 %, so a column no choice touches returns "100".
    valeurs.fill("100");
    {
        TFiltreParametres filtre(Parametres, true, false, 140, "PAR_NUM");
        auto& p = Parametres;
        // Without an "ENVCODE" row every name stays empty and nothing is returned.
        if (p.locate("PAR_ID", vx::Variant("ENVCODE")))
            noms = LireSlots(p);
        for (const auto& [id, code] : Choix) {
            const vx::Variant cle[] = {vx::Variant(id), vx::Variant(code)};
            // Both fields must match, picking the chosen option of that parameter; an empty id or
            // a code that is not one of its options contributes nothing.
            if (id.empty() || !p.locate("PAR_ID;PAR_FORMULE", std::span<const vx::Variant>(cle)))
                continue;
            const auto slots = LireSlots(p);
            for (int k = 0; k < NbColonnes; ++k) {
                if (slots[k].empty())
                    continue;
                // A slot that is no number weighs 0, as the ration data module
                // reads it when it stores the coefficients.
                const double pct = Nombre(slots[k]).value_or(0);
                const double courant = Nombre(valeurs[k]).value_or(0);
                // Example: column 0 with slot 90 in one chosen option and 110 in another: 90 / 100
                // x 100 gives "90.0", then 110 / 100 x 90.0 gives about 99, stored as "99.0".
                valeurs[k] = vx::formatFloat("0.0", pct / 100 * courant);
            }
        }
    }
    std::vector<std::pair<std::string, std::string>> r;
    for (int k = 0; k < NbColonnes; ++k)
        if (!noms[k].empty())
            r.emplace_back(noms[k], valeurs[k]);
    return r;
}
