#include "mainwindow/ReglesOptimisation.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "mainwindow/ReglesQuantite.h"
#include "optim/ResultatsQuantites.h"
#include "platform/dataset/Dataset.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool DansListe(const std::string& Champ, std::initializer_list<const char*> Liste)
{
    return std::any_of(Liste.begin(), Liste.end(), [&](const char* c) { return Champ == c; });
}

} // namespace

const std::vector<std::string>& CodesNutrimentsOptimisation()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> v = {
            "COUT1", "UEL", "UFL", "PDIN", "PDIE", "PDIA", "CADIG", "PDIG", "MGDIG", "CATOT", "CAKG", "PTOT",
            "PKG", "MGTOT", "NATOT", "MAT", "IFIB", "LC", "CELLBRUTE", "NDF", "LIGNINE", "PECTINES", "AG",
            "AGSATURE", "AGMONO", "AGPOLY", "AGINSATURES", "AGMIL", "AGPIL", "MATGRA", "AGE", "IT3", "C160",
            "C181", "C182", "C183", "AMIDRUMEN", "AMIDINTES", "AMIDSOLUBLE", "SUCRE", "AMIDSUCRE", "AMIDTOT",
            "LYSDI", "METDI", "PHEDI", "HISDI", "LEUDI", "THRDI", "ARGDI", "PR", "I", "CO", "MN", "FE", "MO",
            "ZN", "CU", "SE", "KTOT", "CLTOT", "S", "MM", "VITA", "VITB1", "VITD", "VITE", "PA", "PT"};
        for (int n = 1; n <= 15; ++n)
            v.push_back("VAL" + std::to_string(n));
        return v;
    }();
    return codes;
}

std::string ChampLigneNutriment(const std::string& Code)
{
    if (Code == "CAKG")
        return "DRA_CATOT";
    if (Code == "PKG")
        return "DRA_PTOT";
    return "DRA_" + Code;
}

const std::vector<std::string>& ChampsTotauxOptimisation()
{
    static const std::vector<std::string> champs = {"CRA_KGMS", "CRA_KGMB", "CRA_KGCC", "CRA_PDINE"};
    return champs;
}

bool ValeurLigneEnLectureSeule(const std::string& Champ, bool LigneEnLectureSeule)
{
    if (DansListe(Champ, {"DRA_AGINSATURES", "DRA_AMIDSUCRE", "DRA_AMIDTOT"}))
        return true;
    return LigneEnLectureSeule
        && !DansListe(Champ, {"DRA_COUT1", "DRA_COUT2", "DRA_COUT3", "DRA_NOMEL", "DRA_PCTMEL"});
}

bool ColonneTitreEditable(const std::string& Champ) { return Champ != "DRA_READONLY"; }

std::string TexteNumeroAliment(int TypeLigne, const std::string& Numero, bool VueOptimisation,
                               const std::string& TexteChoix)
{
    switch (TypeLigne) {
    case 2: return VueOptimisation ? TexteChoix : Numero;
    case 4: return ">>>>";
    case 5: return "<<>>";
    default: return Numero;
    }
}

std::string TexteUniteOptimisation(const std::string& Unite, bool MinVide, bool MaxVide, double Uel,
                                   const std::string& TexteMS, const std::string& TexteBrut)
{
    if (MinVide && MaxVide)
        return {};
    std::string minuscule = Unite;
    std::transform(minuscule.begin(), minuscule.end(), minuscule.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The optimisation reads any unit but "%" as kilograms; the basis texts
    // already name the kilogram ("kg MS"), so they stand alone.
    if (minuscule == "kg" || minuscule.empty())
        return Uel > 0 ? TexteMS : TexteBrut;
    return Unite;
}

bool ValeurLigneMasquee(bool DroitDetailAdjuvant, int TypeLigne, const std::string& Champ)
{
    return !DroitDetailAdjuvant && TypeLigne == 4 && Champ != "DRA_COUT1";
}

DeplacementFleche FlecheContrainte(GrilleContrainte De, bool Haut, bool CoutVisible)
{
    using G = GrilleContrainte;
    switch (De) {
    case G::Resultat: return Haut ? DeplacementFleche{} : DeplacementFleche{G::Minimum, false};
    case G::Minimum: return {Haut ? G::Resultat : G::Maximum, true};
    case G::Maximum:
        if (Haut)
            return {G::Minimum, true};
        // The key stays here when the cost grid is hidden.
        return {CoutVisible ? std::optional<G>(G::Cout) : std::nullopt, true};
    case G::Cout: return Haut ? DeplacementFleche{G::Maximum, false} : DeplacementFleche{};
    }
    return {};
}

CouleurRgb FondCelluleContrainte(GrilleContrainte Grille, std::optional<int> Etat)
{
    if (Etat && ((Grille == GrilleContrainte::Maximum && *Etat == 1) || (Grille == GrilleContrainte::Minimum && *Etat == 2)))
        return CouleurLimiteAtteinte;
    return CouleurRgb{};
}

bool ValiderChoixAliment(TDmRation& Dm)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    if (!t.active() || t.isEmpty() || t.fieldByName("DRA_TYPE1LIGNE").asInteger() != 2)
        return false;
    if (t.isEditing() && !t.post())
        return false;
    const int ordre = t.fieldByName("DRA_ORDRE").asInteger();
    t.disableControls();
    struct Reactiver {
        vx::Dataset& t;
        ~Reactiver() { t.enableControls(); }
    } reactiver{t};
    if (!t.edit())
        return false;
    t.fieldByName("DRA_TYPE1LIGNE").setAsInteger(1);
    if (!t.post()) {
        t.cancel();
        return false;
    }
    {
        auto occupe = Dm.Occuper();
        // Every alternative visible, however the walk ends.
        struct Toutes {
            TDmRation& dm;
            bool avant;
            ~Toutes() { dm.AfficherLignes(avant); }
        } toutes{Dm, Dm.AfficherToutesLignes};
        Dm.AfficherLignes(true);
        const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(ordre)), vx::Variant(std::int32_t(2))};
        // Bounded: a refused delete must not loop for ever.
        for (int garde = t.recordCount(); garde >= 0 && t.locate("DRA_ORDRE;DRA_TYPE1LIGNE", cle); --garde)
            if (!t.remove())
                break;
    }
    t.locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre)));
    return true;
}

std::string TexteCoutVueOptimisation(TDmRation& Dm)
{
    if (!RatApp)
        return {};
    vx::Dataset& res = *Dm.RatRes;
    if (!res.active() || res.isEmpty())
        return {};
    res.first();
    const vx::Field& cout = res.fieldByName("CRA_COUT1");
    if (cout.isNull())
        return {};
    // The optimised cost only when the row is an optimum's.
    constexpr int TexteCoutOptimum = 100113, TexteCoutQuantites = 109823;
    const int libelle = ResultatsOptimises(*Dm.RatState) ? TexteCoutOptimum : TexteCoutQuantites;
    return TexteCoutOptimise(Texte(libelle), true, cout.asFloat(), RatApp->Monnaie1.NbDecimales,
                             RatApp->Monnaie1.Symbole);
}
