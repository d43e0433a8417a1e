#include "mainwindow/LignesQuantite.h"

#include "platform/dataset/Dataset.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"


namespace {

bool EstTete(int TypeLigne) { return TypeLigne == 4 || TypeLigne == 5; }

vx::Field& F(vx::Dataset& t, const char* nom) { return t.fieldByName(nom); }
int Ordre(vx::Dataset& t) { return F(t, "DRA_ORDRE").asInteger(); }

// Every line numbered De gets Vers, one at a time, so the lines sharing a
// number move together.
void Renumeroter(vx::Dataset& t, int De, int Vers)
{
    // Bounded: a post that fails must not loop forever.
    for (int garde = t.recordCount(); garde >= 0 && t.locate("DRA_ORDRE", vx::Variant(std::int32_t(De))); --garde) {
        if (!t.edit())
            return;
        F(t, "DRA_ORDRE").setAsInteger(Vers);
        if (!t.post()) {
            t.cancel();
            return;
        }
    }
}

// Every renumbering runs with the module busy and the grids still.
class Travail {
public:
    explicit Travail(TDmRation& dm) : m_t(*dm.RatFichierDetailRation), m_garde(dm.Occuper()) { m_t.disableControls(); }
    ~Travail() { m_t.enableControls(); }
    Travail(const Travail&) = delete;
    Travail& operator=(const Travail&) = delete;
private:
    vx::Dataset& m_t;
    vx::FlagScope m_garde;
};

class ToutesLesLignes {
public:
    explicit ToutesLesLignes(TDmRation& dm) : m_dm(dm), m_avant(dm.AfficherToutesLignes) { dm.AfficherLignes(true); }
    ~ToutesLesLignes() { m_dm.AfficherLignes(m_avant); }
    ToutesLesLignes(const ToutesLesLignes&) = delete;
    ToutesLesLignes& operator=(const ToutesLesLignes&) = delete;
private:
    TDmRation& m_dm;
    bool m_avant;
};

constexpr int NumeroTemporaire = 9999;

} // namespace

FondColonneCumul FondCumul(const std::string& Champ)
{
    FondColonneCumul f;
    if (Champ == "CRA_MGCAR")
        return f;
    if (Champ.find("CRA_VIDE") != std::string::npos) {
        f.sorte = FondColonneCumul::FaceBouton;
        return f;
    }
    f.rougeSiNegatif = true;
    const std::string groupe = Champ == "CRA_PCAR" ? "CRA_PTOT" : Champ == "CRA_CACAR" ? "CRA_CATOT" : Champ;
    if (const auto c = CouleurGroupeColonne(groupe)) {
        f.sorte = FondColonneCumul::Groupe;
        f.couleur = *c;
    }
    return f;
}

bool CumulEnRouge(double Valeur) { return Valeur < -0.001; }

bool SaisieValeursAcceptee(bool AvecAliment, int TypeLigne, const std::string& Champ)
{
    if (AvecAliment)
        return true;
    return EstTete(TypeLigne)
        && (Champ == "DRA_COUT1" || Champ == "DRA_COUT2" || Champ == "DRA_NOMEL" || Champ == "DRA_PCTMEL");
}

bool SaisieTitresAcceptee(bool AvecAliment, int TypeLigne, const std::string& Champ)
{
    if (EstTete(TypeLigne))
        return Champ == "DRA_KGMS" || Champ == "DRA_KGMB" || Champ == "DRA_OPTIQTEMIN" || Champ == "DRA_OPTIQTEMAX"
            || Champ == "DRA_NOM";
    return Champ == "DRA_NOALI" || AvecAliment;
}

bool BasculeCalculPermise(bool AvecAliment, int TypeLigne, bool Optimisation)
{
    return AvecAliment || TypeLigne == 5 || (!Optimisation && TypeLigne == 4);
}

bool DeplacerLigne(TDmRation& Dm, bool VersLeHaut)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    if (!t.active() || t.isEmpty())
        return false;
    if (t.state() != vx::DatasetState::Browse && !t.post())
        return false;
    Travail travail(Dm);
    if (!VersLeHaut) {
        t.next();
        if (t.eof())
            return false;
    }
    const int a = Ordre(t);
    t.prior();
    if (t.bof())
        return false;
    const int b = Ordre(t);
    if (a == b)
        return false;
    {
        ToutesLesLignes toutes(Dm);
        Renumeroter(t, b, NumeroTemporaire);
        Renumeroter(t, a, b);
        Renumeroter(t, NumeroTemporaire, a);
    }
    t.locate("DRA_ORDRE", vx::Variant(std::int32_t(VersLeHaut ? b : a)));
    return true;
}

bool RechargementPerdSaisie(TDmRation& Dm)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    for (const char* n : {"DRA_KGMS", "DRA_KGMB"})
        if (F(t, n).asFloat() != 0)
            return true;
    for (const char* n : {"DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX", "DRA_OPTICOUTCONT", "DRA_OPTICOUTINT"})
        if (!F(t, n).isNull())
            return true;
    return !Dm.LigneEgaleAliment();
}

bool InsererLigne(TDmRation& Dm)
{
    vx::Dataset& t = *Dm.RatFichierDetailRation;
    if (!t.active())
        return false;
    if (t.state() != vx::DatasetState::Browse && !t.post())
        return false;
    Travail travail(Dm);
    t.sortOn("DRA_NORAT;DRA_ORDRE");
    // An empty ration gets its first line number.
    const int a = t.isEmpty() ? 10 : Ordre(t);
    {
        ToutesLesLignes toutes(Dm);
        std::vector<vx::Bookmark> aDecaler;
        for (t.last(); !t.bof(); t.prior()) {
            if (Ordre(t) < a)
                break;
            aDecaler.push_back(t.bookmark());
        }
        // From the last: a post moves the line in the sorted view, the bookmarks stay right.
        for (const vx::Bookmark& m : aDecaler) {
            if (!t.gotoBookmark(m) || !t.edit())
                continue;
            F(t, "DRA_ORDRE").setAsInteger(Ordre(t) + 10);
            if (!t.post())
                t.cancel();
        }
    }
    if (!t.append())
        return false;
    F(t, "DRA_ORDRE").setAsInteger(a);
    if (!t.post()) {
        t.cancel();
        return false;
    }
    t.locate("DRA_ORDRE", vx::Variant(std::int32_t(a)));
    return true;
}

DisponibiliteLigne DisponibiliteCommandesLigne(const FaitsLigne& f)
{
    DisponibiliteLigne d;
    const int k = f.TypeLigne;
    const bool ecriture = (f.DroitPrinc && f.FichierPrincOuvert) || (f.DroitSec && f.FichierSecOuvert);
    d.DetailAliment = f.AvecAliment || k == 5 || (k == 4 && f.DroitDetailAdjuvant);
    d.Recharger = k == 1;
    d.CreerAliment = ecriture && (f.AvecAliment || k == 4 || k == 5);
    d.Dupliquer = d.CreerAliment;
    // Numbers below 1000 are the principal file's, the others the secondary file's.
    d.SauverMemeNumero = f.AvecAliment
        && ((f.DroitPrinc && f.FichierPrincOuvert && f.NoAliment < 1000)
            || (f.DroitSec && f.FichierSecOuvert && f.NoAliment >= 1000));
    d.NouveauMelange = d.Dupliquer && f.AvecMelange;
    d.DetailMelange = d.DetailAliment && f.AvecMelange;
    d.CompleterMelange = d.DetailMelange;
    d.ExporterCarte = f.CreerAlimentCarte && f.AvecPdin && k == 4;
    d.ImprimerCarte = d.ExporterCarte;
    d.ValiderChoix = k == 2 && f.VueOptimisation;
    d.Selection = k == 1;
    d.NumeroModifiable = k == 1;
    return d;
}
