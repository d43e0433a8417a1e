#include "optim/ResultatsQuantites.h"

#include "core/ConstantTables.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "optim/ProgrammeMoindreCout.h"
#include "optim/TableResultat.h"
#include "platform/dataset/Dataset.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <array>
#include <string>
#include <unordered_map>

namespace {

// The criteria rows' activities at the lines' quantities: each coefficient a row
// gets for a line counts times that line's dry matter.
class CibleActivites final : public CibleProgramme {
public:
    double Quantite = 0; // kg DM of the line whose coefficients come
    std::unordered_map<std::string, double> Activites;

    void Ligne(const std::string& Nom, char) override { Activites.emplace(Nom, 0.0); }
    void Coefficient(const std::string& Ligne, const std::string&, double Valeur) override
    {
        Activites[Ligne] += Valeur * Quantite;
    }
    void SecondMembre(const std::string&, double) override {}
    void Borne(const std::string&, const std::string&, double) override {}
    double Activite(const std::string& Ligne) const
    {
        const auto it = Activites.find(Ligne);
        return it == Activites.end() ? 0.0 : it->second;
    }
};

double BaseKg(int n)
{
    return n < 1 ? 1.0 : double(n);
}

// The fill of the ration as the engine formed it (total row "1"); none without it.
bool EncombrementRation(TDmRation& Dm, const std::string& Champ, double& Valeur)
{
    vx::Dataset& cumuls = *Dm.RatFichierCumulRation;
    vx::Dataset& rations = *Dm.RatFichierRation;
    if (!cumuls.active() || !rations.active() || rations.isEmpty() || !cumuls.findField(Champ))
        return false;
    const vx::Bookmark ici = cumuls.bookmark();
    const std::array<vx::Variant, 2> cle{rations.fieldByName("RAT_NORAT").value(), vx::Variant(std::string("1"))};
    bool trouve = false;
    if (cumuls.locate("CRA_NORAT;CRA_NOMCUMUL", cle)) {
        const vx::Field& f = cumuls.fieldByName(Champ);
        trouve = !f.isNull();
        Valeur = trouve ? f.asFloat() : 0.0;
    }
    cumuls.gotoBookmark(ici);
    return trouve;
}

} // namespace

void ResultatsDesQuantites(TDmRation& Dm, const PoidsDigestibles& Poids)
{
    if (!RatApp || !RatApp->ParametresCourants)
        return;
    vx::Dataset& lignes = *Dm.RatFichierDetailRation;
    vx::Dataset& res = *Dm.RatRes;
    vx::Dataset& min = *Dm.RatMin;
    vx::Dataset& max = *Dm.RatMax;
    if (!lignes.active() || !res.active() || !min.active() || !max.active() || !Dm.RatState->active()
        || !Dm.RatCout->active())
        return;
    min.first();
    max.first();
    const std::string codeEncombrement = GetParamField(RatApp->ParametresCourants, "TypeUE", "PAR_FORMULE");

    CibleActivites cible;
    TableLignesProgramme table;
    ConstructeurProgramme programme(cible, table);
    const BornesProgramme bornes{min, max, "CRA_"};
    RegleCriteres regle;
    regle.PoidsCaDig = Poids.CaDig;
    regle.PoidsPDig = Poids.PDig;
    regle.PoidsMgDig = Poids.MgDig;
    regle.KgPrix1 = BaseKg(RatApp->Monnaie1.NbKgPourPrix);
    regle.KgPrix2 = BaseKg(RatApp->Monnaie2.NbKgPourPrix);
    LignesCriteres criteres(programme, bornes, regle);
    criteres.Declarer();

    // The lines the ration is made of, as the engine counts them: feeds, the heads
    // of mixes and custom feeds, the head of each choice list.
    double ms = 0, fourrages = 0, autresBrut = 0, p = 0, ca = 0;
    const vx::Bookmark ici = lignes.bookmark();
    for (lignes.first(); !lignes.eof(); lignes.next()) {
        const int sorte = lignes.fieldByName("DRA_TYPE1LIGNE").asInteger();
        if (lignes.fieldByName("DRA_NOALI").asInteger() == 0 && sorte != 4 && sorte != 5)
            continue;
        const double x = NombreOuZero(lignes, "DRA_KGMS");
        const bool fourrage = !codeEncombrement.empty() && AValeur(lignes, "DRA_" + codeEncombrement);
        // Values per kg as fed of a non-forage line brought to its dry matter.
        const double facteur = fourrage ? 1.0 : DivisionSure(100, NombreOuZero(lignes, "DRA_PMS"));
        cible.Quantite = x;
        criteres.Coefficients(lignes, {}, facteur);
        ms += x;
        if (fourrage)
            fourrages += x;
        else
            autresBrut += facteur * x;
        p += NombreOuZero(lignes, "DRA_PTOT") * facteur * x;
        ca += NombreOuZero(lignes, "DRA_CATOT") * facteur * x;
    }
    if (ici)
        lignes.gotoBookmark(ici);

    if (!EditerUnique(res))
        return;
    const auto ecrire = [&res](const std::string& code, double v) {
        if (vx::Field* f = res.findField("CRA_" + code))
            f->setAsFloat(v);
    };
    // A criterion no line gives a value for is unknown; a missing price counts as 0.
    const std::vector<Critere>& liste = CriteresProgramme();
    for (std::size_t k = 0; k < liste.size(); ++k) {
        const Critere& c = liste[k];
        if (!criteres.AvecValeur(k) && c.Code != "COUT1" && c.Code != "COUT2") {
            if (vx::Field* f = res.findField("CRA_" + c.Code))
                f->clear();
            continue;
        }
        const double a = cible.Activite("MIN" + c.Code);
        if (c.Sorte == Traitement::Absolu)
            ecrire(c.Code, a);
        else if (c.Sorte == Traitement::Relatif)
            ecrire(c.Code, DivisionSure(a, ms) + bornes.ValeurMin(c.Code));
    }
    // The amino acids are shares of the ration's PDIE, known once the absolute codes are.
    const double pdie = NombreOuZero(res, "CRA_PDIE");
    for (std::size_t k = 0; k < liste.size(); ++k)
        if (liste[k].Sorte == Traitement::AcideAmine && criteres.AvecValeur(k))
            ecrire(liste[k].Code, DivisionSure(cible.Activite("MIN" + liste[k].Code), pdie)
                                      + bornes.ValeurMin(liste[k].Code));
    ecrire("PKG", DivisionSure(p, ms));
    ecrire("CAKG", DivisionSure(ca, ms));
    ecrire("PDINE", DivisionSure(NombreOuZero(res, "CRA_PDIN") - pdie, ms));
    ecrire("KGMS", ms);
    ecrire("KGMB", fourrages);
    ecrire("KGCC", autresBrut);
    if (!codeEncombrement.empty()) {
        double encombrement = 0;
        if (EncombrementRation(Dm, "CRA_" + codeEncombrement, encombrement))
            ecrire(codeEncombrement, encombrement);
        else if (vx::Field* f = res.findField("CRA_" + codeEncombrement))
            f->clear();
    }
    Poster(res);
    // No bound binds and none has a cost: nothing was optimised.
    for (vx::Dataset* t : {static_cast<vx::Dataset*>(Dm.RatState.get()), static_cast<vx::Dataset*>(Dm.RatCout.get())})
        if (!t->isEmpty())
            Dm.ViderEnregistrement(*t);
}

bool ResultatsOptimises(vx::Dataset& State)
{
    if (!State.active() || State.isEmpty())
        return false;
    State.first();
    for (int i = 2; i < State.fieldCount(); ++i) {
        const vx::Field& f = State.field(i);
        if (f.kind() == vx::FieldKind::Data && f.isNumeric() && !f.isNull())
            return true;
    }
    return false;
}
