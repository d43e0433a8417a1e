// Supplies of the current ration: per day (total row "1"), cumulated line by line
// from the feed values, and per kg of dry matter (row "0").
#include "calc/CalculRation.h"

#include "calc/CalculRationOutils.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "feeds/FeedValues.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <array>
#include <utility>
#include <vector>

using calcul::Valeur;

namespace {

// "+=" on a total: an empty total counts 0.
void ajouter(vx::Field& total, double v)
{
    total.setAsFloat(Valeur(total) + v);
}

// Kilograms a price of currency n refers to; 1 for another digit or a basis not set.
double baseMonnaie(char n)
{
    if (!RatApp)
        return 1;
    int base = 1;
    if (n == '1')
        base = RatApp->Monnaie1.NbKgPourPrix;
    else if (n == '2')
        base = RatApp->Monnaie2.NbKgPourPrix;
    else if (n == '3')
        base = RatApp->Monnaie3.NbKgPourPrix;
    return base > 0 ? base : 1;
}

} // namespace

bool TCalculRation::TrouverCumul(const char* Code)
{
    const std::array<vx::Variant, 2> cle{vx::Variant(std::int32_t(NoRation)), vx::Variant(Code)};
    return RatFichierCumulRation->locate("CRA_NORAT;CRA_NOMCUMUL", cle);
}

void TCalculRation::CumulerLigne()
{
    const vx::Dataset& l = *RatFichierDetailRation;
    vx::Dataset& c = *RatFichierCumulRation;
    const bool fourrage = CategorieAlimentSelonValeurs(SommeUE(Valeur(l.fieldByName("D" + ChampUE))),
                                                       SommeUF(Valeur(l.fieldByName("D" + ChampUF))))
                          == "33000";
    const double q = Valeur(l.fieldByName(fourrage ? "DRA_KGMS" : "DRA_KGMB"));
    auto ligne = [&](const std::string& nom) -> const vx::Field& { return l.fieldByName("D" + nom); };
    auto total = [&](const std::string& nom) -> vx::Field& { return c.fieldByName("C" + nom); };

    for (const std::string& nom : ChampsQuantites)
        if (const vx::Field& d = ligne(nom); !d.isNull())
            ajouter(total(nom), d.asFloat());
    for (const std::string& nom : ChampsValeurs) {
        const vx::Field& d = ligne(nom);
        if (d.isNull())
            continue;
        if (nom.compare(0, 7, "RA_COUT") == 0)
            ajouter(total(nom), q * d.asFloat() / baseMonnaie(nom.size() > 7 ? nom[7] : ' '));
        else
            ajouter(total(nom), q * d.asFloat());
    }
    for (const std::string& nom : ChampsComposition)
        if (const vx::Field& d = ligne(nom); !d.isNull())
            ajouter(total(nom), q * d.asFloat() / 100);
    if (const vx::Field& pdie = l.fieldByName("DRA_PDIE"); !pdie.isNull()) {
        const double p = q * pdie.asFloat();
        for (const std::string& nom : ChampsAcidesAmines)
            if (const vx::Field& d = ligne(nom); !d.isNull())
                ajouter(total(nom), d.asFloat() / 100 * p);
    }
    if (const vx::Field& mg = l.fieldByName("DRA_MATGRA"); !mg.isNull()) {
        const double m = q * mg.asFloat() / 100;
        for (const std::string& nom : ChampsMatGraLibre)
            if (const vx::Field& d = ligne(nom); !d.isNull())
                ajouter(total(nom), m * d.asFloat() / 100);
    }
}

void TCalculRation::CumulerApports()
{
    const double pondCa = PonderationCaDig(), pondP = PonderationPDig(), pondMg = PonderationMgDig();
    vx::Dataset& c = *RatFichierCumulRation;
    vx::Dataset& l = *RatFichierDetailRation;
    calcul::GardeTable position(c, false);
    ViderCumuls();
    {
        calcul::GardeTable gardeCumuls(c, true);
        calcul::GardeTable gardeLignes(l, false);
        if (!TrouverCumul("1"))
            return;
        c.edit();
        for (l.first(); !l.eof(); l.next()) {
            const int genre = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
            if (l.fieldByName("DRA_NOALI").asInteger() != 0 || genre == 4 || genre == 5)
                CumulerLigne();
        }
        auto champ = [&](const std::string& nom) -> vx::Field& { return c.fieldByName("C" + nom); };
        auto rapporter = [&](const std::vector<std::string>& noms, double diviseur, double facteur) {
            for (const std::string& nom : noms) {
                vx::Field& f = champ(nom);
                if (diviseur == 0)
                    f.clear();
                else if (!f.isNull())
                    f.setAsFloat(f.asFloat() / diviseur * facteur);
            }
        };
        const double kgMS = Valeur(c.fieldByName("CRA_KGMS"));
        rapporter(ChampsComposition, kgMS, 100);
        rapporter(ChampsAcidesAmines, Valeur(c.fieldByName("CRA_PDIE")), 100);
        rapporter(ChampsMatGraLibre, Valeur(c.fieldByName("CRA_MATGRA")) / 100 * kgMS, 100);
        // Without an as-fed quantity the dry-matter content has no value: left empty.
        const double kgMB = Valeur(c.fieldByName("CRA_KGMB"));
        if (kgMS != 0 && kgMB != 0)
            c.fieldByName("CRA_PMS").setAsFloat(kgMS / kgMB * 100);
        for (auto [nom, pond] : {std::pair{"CRA_CADIG", pondCa}, {"CRA_PDIG", pondP}, {"CRA_MGDIG", pondMg}})
            c.fieldByName(nom).setAsFloat(Valeur(c.fieldByName(nom)) * pond);
        c.post();
    }

    // The fill of the ration: forage fill plus the forage the concentrates replace
    // (the rate may read total rows: taken while no row is being edited).
    double msConc = TotalConcentres.MS;
    for (int i = 1; i <= 4; ++i)
        msConc += Groupes[i].QteMS;
    const double ue = Groupes[0].UE * Groupes[0].QteMS + TotalFourrages.UE
                      + TauxSubstitution() * msConc * UEMoyenFourrage();
    calcul::GardeTable gardeCumuls(c, true);
    if (!TrouverCumul("1"))
        return;
    c.edit();
    c.fieldByName("C" + ChampUE).setAsFloat(ue);
    c.post();
}

void TCalculRation::ApportsParKgMS()
{
    vx::Dataset& c = *RatFichierCumulRation;
    calcul::GardeTable garde(c, true);
    if (!TrouverCumul("1"))
        return;
    std::vector<std::pair<std::string, double>> valeurs;
    for (const auto* liste : {&ChampsQuantites, &ChampsPMS, &ChampsComposition, &ChampsAcidesAmines,
                              &ChampsMatGraLibre})
        for (const std::string& nom : *liste)
            if (const vx::Field& f = c.fieldByName("C" + nom); !f.isNull())
                valeurs.emplace_back("C" + nom, f.asFloat());
    const double ms = TotalRation.MS;
    if (ms != 0)
        for (const std::string& nom : ChampsValeurs)
            if (const vx::Field& f = c.fieldByName("C" + nom); !f.isNull())
                valeurs.emplace_back("C" + nom, f.asFloat() / ms);
    if (!TrouverCumul("0"))
        return;
    c.edit();
    for (const auto& [nom, v] : valeurs)
        c.fieldByName(nom).setAsFloat(v);
    c.post();
}
