#include "ration/WorkbookOldReaders.h"

#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "feeds/FeedValues.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRationTables.h"
#include "ration/WorkbookOldLayouts.h"

#include <cmath>

bool FluxClasseurAncien::Lire(std::size_t Taille, std::string_view& Enregistrement)
{
    if (Source)
        return Source(Taille, Enregistrement);
    if (Position > Octets.size() || Taille > Octets.size() - Position)
        return false;
    Enregistrement = Octets.substr(Position, Taille);
    Position += Taille;
    return true;
}

namespace {

bool estVide(double v) { return std::fabs(v - ValeurVide) < 0.000001; }

std::string lireTexte(vx::bin::RecordReader& r, const SlotAncien& s)
{
    return vx::cp1252ToUtf8(r.shortString(std::size_t(s.Position), std::size_t(s.Capacite)));
}

// One stored value into its field through the shared writers and their empty values.
void poser(vx::Field& f, const SlotAncien& s, vx::bin::RecordReader& r)
{
    const auto p = std::size_t(s.Position);
    switch (s.Encodage) {
    case EncodageAncien::Entier: EcrireChampEntier(f, r.i32(p)); break;
    case EncodageAncien::Reel: EcrireChampReel(f, r.f64(p)); break;
    case EncodageAncien::Date: EcrireChampDate(f, r.f64(p)); break;
    case EncodageAncien::Booleen: EcrireChampBooleen(f, r.boolean(p)); break;
    case EncodageAncien::Texte: EcrireChampTexte(f, lireTexte(r, s)); break;
    }
}

vx::Field& C(vx::Dataset& t, std::string_view nom) { return t.fieldByName(nom); }

// The stored real of a slot, 0 when the layout lacks it or it holds the empty value.
double reelOuZero(const DispositionAncienne& d, vx::bin::RecordReader& r, std::string_view nom)
{
    const SlotAncien* s = d.Slot(nom);
    if (!s)
        return 0;
    double v = r.f64(std::size_t(s->Position));
    return estVide(v) ? 0 : v;
}

// Values the line layouts give the columns they do not store.
enum class Defaut { Vide, Faux, Vrai, CommeCalc };
struct RegleDefaut {
    const char* Champ;
    Defaut Valeur;
};
const RegleDefaut DefautsLigne[] = {
    {"DRA_OPTICALC", Defaut::CommeCalc}, {"DRA_OPTISTATE", Defaut::Vide},     {"DRA_OPTIQTEMAX", Defaut::Vide},
    {"DRA_OPTIQTEMIN", Defaut::Vide},    {"DRA_OPTICOUTCONT", Defaut::Vide},  {"DRA_OPTICOUTINT", Defaut::Vide},
    {"DRA_READONLY", Defaut::Faux},      {"DRA_AUTOUPDATE", Defaut::Faux},    {"DRA_MM", Defaut::Vide},
    {"DRA_AGV", Defaut::Vide},           {"DRA_PECTINES", Defaut::Vide},      {"DRA_PA", Defaut::Vide},
    {"DRA_PT", Defaut::Vide},            {"DRA_VITB1", Defaut::Vide},         {"DRA_PTM", Defaut::Vide},
    {"DRA_CALCAUTOPA", Defaut::Faux},    {"DRA_OPTIPROTTAN", Defaut::Vrai},   {"DRA_LINKEDFILE", Defaut::Vide},
    {"DRA_OPTIMININC", Defaut::Vide},    {"DRA_OPTIMARGE", Defaut::Vide},     {"DRA_OPTITYPEMARGE", Defaut::Vide},
    {"DRA_OPTIPXVENTE", Defaut::Vide},   {"DRA_OPTIDELTAPRIX", Defaut::Vide}, {"DRA_OPTIADJUV", Defaut::Vide},
    {"DRA_SELECTED", Defaut::Faux},      {"DRA_PARAMS1", Defaut::Vide},       {"DRA_PARAMS2", Defaut::Vide},
    {"DRA_PARAMS3", Defaut::Vide},       {"DRA_PARAMS4", Defaut::Vide},       {"DRA_PARAMS5", Defaut::Vide},
    {"DRA_AGE", Defaut::Vide},           {"DRA_CALCAUTOAGE", Defaut::Faux},
};

void appliquerDefaut(vx::Dataset& t, const RegleDefaut& regle)
{
    vx::Field& f = C(t, regle.Champ);
    switch (regle.Valeur) {
    case Defaut::Vide: f.clear(); break;
    case Defaut::Faux: f.setAsBoolean(false); break;
    case Defaut::Vrai: f.setAsBoolean(true); break;
    case Defaut::CommeCalc: f.setAsBoolean(LireChampBooleen(C(t, "DRA_CALC"))); break;
    }
}

bool ligneEgaleAliment(vx::Dataset& lignes, vx::Dataset* aliments)
{
    if (aliments)
        return TDmRation::LigneEgaleAliment(lignes, *aliments);
    return C(lignes, "DRA_NOALI").isNull() || C(lignes, "DRA_TYPE1LIGNE").asInteger() != 1;
}

template <typename Copie>
bool lireRun(const DispositionAncienne& d, FluxClasseurAncien& flux, int n, Copie&& copier)
{
    try {
        for (int i = 0; i < n; ++i) {
            std::string_view enregistrement;
            if (!flux.Lire(std::size_t(d.Taille), enregistrement))
                return false;
            copier(enregistrement);
        }
        return true;
    } catch (...) {
        // A table or field refused a value: the reading ends as on a short file.
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- ration headers

void CopierEnregistrementRation(const DispositionAncienne& D, std::string_view Enregistrement, vx::Dataset& Rations,
                                std::span<vx::Dataset* const> Optimisation)
{
    vx::bin::RecordReader r(Enregistrement);
    Rations.append();
    for (const SlotAncien& s : D.Slots) {
        if (s.EcritSeulement)
            continue;
        if (s.Nom == "RAT_GROUPLIBELLE" && lireTexte(r, s).empty()) {
            EcrireChampTexte(C(Rations, s.Nom), vx::truncateToChars(Texte(100134), 30));
            continue;
        }
        poser(C(Rations, s.Nom), s, r);
    }
    if (D.Rang <= 12) {
        EcrireChampEntier(C(Rations, "RAT_GROUPNUMBER"), 0);
        EcrireChampTexte(C(Rations, "RAT_GROUPLIBELLE"), Texte(100134));
    }
    if (D.Rang <= 20) {
        EcrireChampTexte(C(Rations, "RAT_GUID"), TDmRation::NouveauGuid());
        for (const char* nom : {"RAT_PARAMS1", "RAT_PARAMS2", "RAT_PARAMS3", "RAT_PARAMS4", "RAT_PARAMS5"})
            C(Rations, nom).clear();
    }
    Rations.post();

    if (D.Rang > 12)
        return;
    const int noRat = r.i32(0);
    for (vx::Dataset* table : Optimisation) {
        if (!table)
            continue;
        table->append();
        EcrireChampEntier(C(*table, "CRA_NORAT"), noRat);
        table->post();
        C(*table, "CRA_PMS").setDisplayFormat("0.00");
    }
}

bool LireRationsVersion(const DispositionAncienne& D, FluxClasseurAncien& Flux, int N, vx::Dataset& Rations,
                        std::span<vx::Dataset* const> Optimisation)
{
    if (!lireRun(D, Flux, N, [&](std::string_view e) { CopierEnregistrementRation(D, e, Rations, Optimisation); }))
        return false;
    Rations.first();
    return true;
}

// ---------------------------------------------------------------- ration lines

void CopierEnregistrementLigneRation(const DispositionAncienne& D, std::string_view Enregistrement,
                                     vx::Dataset& L, const ContexteLignesAnciennes& Contexte)
{
    vx::bin::RecordReader r(Enregistrement);
    const int rang = D.Rang;
    std::string typeSpeStocke;

    L.append();
    // The stored columns in record order; category and type labels become codes.
    for (const SlotAncien& s : D.Slots) {
        if (s.EcritSeulement)
            continue;
        vx::Field& f = C(L, s.Nom);
        if (s.Nom == "DRA_TYPE") {
            EcrireChampTexte(f, vx::truncateToChars(CodeCategorieAliment(lireTexte(r, s)), 20));
        } else if (s.Nom == "DRA_TYPSPE") {
            typeSpeStocke = lireTexte(r, s);
            EcrireChampTexte(f, vx::truncateToChars(CodeTypeAliment(typeSpeStocke), 100));
        } else {
            poser(f, s, r);
        }
    }
    if (rang < 13) {
        EcrireChampEntier(C(L, "DRA_TYPE1LIGNE"), 1);
        EcrireChampEntier(C(L, "DRA_TYPE2LIGNE"), 0);
    }

    // The second-currency cost follows the first currency with today's settings.
    vx::Field& cout1 = C(L, "DRA_COUT1");
    if (cout1.isNull())
        C(L, "DRA_COUT2").clear();
    else
        C(L, "DRA_COUT2").setAsFloat(CoutMonnaie1VersMonnaie2(cout1.asFloat()));

    // Total starch: summed from its parts before it was stored.
    const bool avecAliment = !C(L, "DRA_NOALI").asString().empty();
    vx::Field& amidTot = C(L, "DRA_AMIDTOT");
    if (rang <= 16) {
        if (avecAliment)
            amidTot.setAsFloat(reelOuZero(D, r, "DRA_AMIDINTES") + reelOuZero(D, r, "DRA_AMIDSOLUBLE")
                               + reelOuZero(D, r, "DRA_AMIDRUMEN"));
        else
            amidTot.clear();
    } else {
        const bool tete4 = rang >= 18 && !C(L, "DRA_TYPE1LIGNE").isNull() && C(L, "DRA_TYPE1LIGNE").asInteger() == 4;
        if (!avecAliment && !tete4)
            amidTot.clear();
    }

    if (rang == 14)
        C(L, "DRA_PTM").clear();
    if (rang >= 13 && rang <= 15) {
        const bool borne = !C(L, "DRA_OPTIQTEMAX").isNull() || !C(L, "DRA_OPTIQTEMIN").isNull();
        if (borne)
            C(L, "DRA_OPTIUNITE").setAsString("kg");
        else
            C(L, "DRA_OPTIUNITE").clear();
    }

    if (rang >= 13) {
        const SlotAncien* maj = D.Slot("DRA_AUTOUPDATE");
        if (maj && r.u8(std::size_t(maj->Position)) != 0)
            C(L, "DRA_TOUPDATE").setAsBoolean(!ligneEgaleAliment(L, Contexte.Aliments));
        if (C(L, "DRA_TYPE2LIGNE").isNull())
            EcrireChampEntier(C(L, "DRA_TYPE2LIGNE"), 0);
    }

    for (const RegleDefaut& regle : DefautsLigne)
        if (!D.Contient(regle.Champ))
            appliquerDefaut(L, regle);
    if (rang < 13) {
        C(L, "DRA_TOUPDATE").setAsBoolean(false);
        C(L, "DRA_OPTIUNITE").clear();
    }

    // Identity of a custom compound feed: old files keep it in the type slot of
    // the head line. It is taken from the stored text, not from the type code
    // that slot was turned into above (which would give every such feed one id).
    vx::Field& guid = C(L, "DRA_OPTIGUID");
    vx::Field& version = C(L, "DRA_OPTIVERSION");
    guid.clear();
    version.clear();
    if (rang >= 13 && C(L, "DRA_TYPE1LIGNE").asInteger() == 4 && !C(L, "DRA_TYPE1LIGNE").isNull()
        && C(L, "DRA_TYPE2LIGNE").asInteger() == 0) {
        EcrireChampTexte(guid, typeSpeStocke);
        vx::Field& minInc = C(L, "DRA_OPTIMININC");
        if (!minInc.isNull())
            version.setAsString(vx::floatToStr(minInc.asFloat()));
        C(L, "DRA_TYPSPE").clear();
        minInc.clear();
    }
    if (guid.asString().empty())
        guid.setAsString(TDmRation::NouveauGuid());
    if (version.asString().empty())
        version.setAsString("0");
    C(L, "DRA_OPTIIDFICH").clear();
    L.post();
}

bool LireLignesRationVersion(const DispositionAncienne& D, FluxClasseurAncien& Flux, int N, vx::Dataset& Lignes,
                             const ContexteLignesAnciennes& Contexte)
{
    constexpr int Maximum = 10000;
    const int pas = N > 0 ? Maximum / N : 0;
    int position = 0;
    Lignes.setFiltered(false);
    const bool lu = lireRun(D, Flux, N, [&](std::string_view e) {
        CopierEnregistrementLigneRation(D, e, Lignes, Contexte);
        position += pas;
        if (Contexte.Progression)
            Contexte.Progression(position);
    });
    if (!lu)
        return false;
    if (Contexte.Progression)
        Contexte.Progression(Maximum);
    Lignes.setFiltered(true);
    Lignes.first();
    return true;
}

// ---------------------------------------------------------------- total rows

void CopierEnregistrementCumul(const DispositionAncienne& D, std::string_view Enregistrement, vx::Dataset& T)
{
    vx::bin::RecordReader r(Enregistrement);
    T.append();
    for (const SlotAncien& s : D.Slots) {
        if (s.EcritSeulement)
            continue;
        if (s.Nom == "CRA_NOMCUMUL") {
            EcrireChampTexte(C(T, s.Nom), ConvertirLibelleCumul(lireTexte(r, s)));
            continue;
        }
        poser(C(T, s.Nom), s, r);
    }

    vx::Field& cout1 = C(T, "CRA_COUT1");
    if (cout1.isNull())
        C(T, "CRA_COUT2").clear();
    else
        C(T, "CRA_COUT2").setAsFloat(cout1.asFloat() * (RatApp ? RatApp->CoeffM1VersM2 : 0.0));

    vx::Field& amidTot = C(T, "CRA_AMIDTOT");
    if (C(T, "CRA_AMIDINTES").isNull())
        amidTot.clear();
    else if (D.Rang <= 15)
        // A part holding the empty value counts as 0, as in the line records.
        amidTot.setAsFloat(reelOuZero(D, r, "CRA_AMIDINTES") + reelOuZero(D, r, "CRA_AMIDSOLUBLE")
                           + reelOuZero(D, r, "CRA_AMIDRUMEN"));

    // Layouts 1.3 to 2.0 keep four values of the optimisation rows in the slots
    // of other columns.
    // An optimisation table is known by its name; a table of any other name,
    // the total rows included, keeps the values where they were read.
    const std::string& nom = T.name();
    const bool optimisation = nom == "RatRes" || nom == "RatMin" || nom == "RatMax" || nom == "RatState" || nom == "RatCout";
    if (D.Rang >= 13 && D.Rang <= 20 && optimisation) {
        static constexpr std::pair<const char*, const char*> Deplaces[] = {
            {"CRA_PDINE", "CRA_MGCAR"}, {"CRA_CAKG", "CRA_CACAR"}, {"CRA_PKG", "CRA_PCAR"}, {"CRA_KGCC", "CRA_PMS"}};
        for (auto [cible, source] : Deplaces) {
            CopierChamp(C(T, cible), C(T, source));
            C(T, source).clear();
        }
    }
    T.post();
}

bool LireCumulsVersion(const DispositionAncienne& D, FluxClasseurAncien& Flux, int N, vx::Dataset& Cumuls)
{
    if (!lireRun(D, Flux, N, [&](std::string_view e) { CopierEnregistrementCumul(D, e, Cumuls); }))
        return false;
    Cumuls.first();
    return true;
}
