// The head line of a custom compound feed after its quantity scan: the feed
// becomes one of its own, its values the share-weighted means of the
// components the optimisation chose (the tanning adjuvant's effects in place of
// that component's own values). The sums are those of the quantities screen's
// mixes, so the concentrates' fill goes through the same substitution term.
#include "optim/OptimisationRation.h"

#include "calc/CalculRation.h"
#include "calc/MelangesQuantite.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "optim/ModeleOptimisation.h"
#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

double Nombre(vx::Dataset& t, const std::string& champ)
{
    const double v = NombreOuZero(t, champ);
    return std::isfinite(v) ? v : 0.0;
}

void Ecrire(vx::Dataset& t, const std::string& champ, double v)
{
    vx::Field* f = t.findField(champ);
    if (f && f->kind() == vx::FieldKind::Data)
        f->setAsFloat(std::isfinite(v) ? v : 0.0);
}

// A line's numeric values by field name, as the mix sums read them.
LigneMelange LireLigne(const vx::Dataset& t)
{
    LigneMelange l;
    for (int i = 0; i < t.fieldCount(); ++i) {
        const vx::Field& f = t.field(i);
        if ((f.type() == vx::FieldType::Float || f.type() == vx::FieldType::Integer) && !f.isNull()) {
            const double v = f.asFloat();
            l.emplace(f.name(), std::isfinite(v) ? v : 0.0);
        }
    }
    return l;
}

// The mineral absorption ratios of the head: digestible over total.
constexpr std::array<std::pair<const char*, const char*>, 6> Ratios = {{{"CACAR", "CA"},
                                                                        {"PCAR", "P"},
                                                                        {"MGCAR", "MG"},
                                                                        {"NACAR", "NA"},
                                                                        {"KCAR", "K"},
                                                                        {"CLCAR", "CL"}}};

} // namespace

bool TOptimisationRation::LocaliserTeteAlimentCarte()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    if (!l.active())
        return false;
    const vx::Variant valeurs[] = {std::int32_t(Ctx.OrdreAlimentCarte), std::int32_t(4)};
    return l.locate("DRA_ORDRE;DRA_TYPE1LIGNE", std::span<const vx::Variant>(valeurs));
}

ValeursMelange TOptimisationRation::ValeursAlimentCarte()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    std::vector<LigneMelange> lignes, remplacements;
    for (l.first(); !l.eof(); l.next()) {
        if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() != 3 || !(Nombre(l, "DRA_PCTMEL") > 0))
            continue;
        lignes.push_back(LireLigne(l));
        LigneMelange effets;
        if (!Ctx.ComposantAdjuvant.empty() && NomColonneOptim(l) == Ctx.ComposantAdjuvant) {
            // The effects are per kg of product as fed: a forage's values, per kg DM,
            // would be scaled by its dry matter.
            const double c = Nombre(l, "DRA_" + Ctx.CodeEncombrement) > 0 ? Nombre(l, "DRA_PMS") / 100 : 1.0;
            for (int i = 0; i < Effet::Nombre; ++i) {
                const std::string code = CodesEffetsAdjuvant[std::size_t(i)];
                const bool acideAmine = i >= Effet::LYSDI && i <= Effet::THRDI;
                effets["DRA_" + code] = acideAmine ? Ctx.Effets[i] : DivisionSure(Ctx.Effets[i], c);
            }
        }
        remplacements.push_back(std::move(effets));
    }
    const CumulMelange cumul =
        CumulerMelange(lignes, Ctx.CodeEncombrement, Ctx.CodeEnergie, ListeMelange::Tete, remplacements);
    SubstitutionMoteur substitution(m_calcul);
    return ValeursDuMelange(cumul, Ctx.CodeEncombrement, RatApp ? RatApp->TypeCalcul : 0, substitution);
}

void TOptimisationRation::EcrireSolutionOptim(double X, double Cout)
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    const ValeursMelange v = ValeursAlimentCarte();
    if (!LocaliserTeteAlimentCarte() || !l.edit())
        return;
    const double g = v.PMS;
    Ecrire(l, "DRA_KGMB", X);
    Ecrire(l, "DRA_PMS", g);
    Ecrire(l, "DRA_KGMS", X * g / 100);
    // A feed without forage has no fill value: one left from an earlier
    // composition would make it count as a forage.
    for (const auto& [champ, valeur] : {std::pair{"DRA_UEL", v.UEL}, std::pair{"DRA_UEB", v.UEB}}) {
        if (valeur > 0)
            Ecrire(l, champ, valeur);
        else
            l.fieldByName(champ).clear();
    }
    double version = 0;
    if (!vx::tryStrToFloat(l.fieldByName("DRA_OPTIVERSION").asString(), version) || !std::isfinite(version))
        version = 0;
    l.fieldByName("DRA_OPTIVERSION").setAsString(std::to_string(static_cast<long long>(version) + 1));

    for (const ItemMelange& i : v.Criteres) {
        if (!CritereInconnu(i))
            Ecrire(l, "DRA_" + i.Code, i.Valeur);
        else if (vx::Field* f = l.findField("DRA_" + i.Code); f && f->kind() == vx::FieldKind::Data)
            f->clear();
    }
    for (const auto& [ratio, mineral] : Ratios)
        Ecrire(l, std::string("DRA_") + ratio,
               DivisionSure(Nombre(l, std::string("DRA_") + mineral + "DIG"),
                            Nombre(l, std::string("DRA_") + mineral + "TOT")));
    // The custom feed costs its sale price.
    Ecrire(l, "DRA_COUT1", Nombre(l, "DRA_OPTIPXVENTE"));

    int etat = 0;
    const double qmax = Nombre(l, "DRA_OPTIQTEMAX");
    const bool auMaximum = AValeur(l, "DRA_OPTIQTEMAX") && std::fabs(qmax - X) < 0.000001;
    if (AValeur(l, "DRA_OPTIQTEMIN")) {
        const double qmin = Nombre(l, "DRA_OPTIQTEMIN");
        if (AValeur(l, "DRA_OPTIQTEMAX") && qmax == qmin)
            etat = 5;
        else if (X == qmin)
            etat = 2;
        else if (auMaximum)
            etat = 1;
    } else if (auMaximum) {
        etat = 1;
    }
    l.fieldByName("DRA_OPTISTATE").setAsInteger(etat);
    if (!l.post()) {
        l.cancel();
        return;
    }

    vx::Dataset& res = *m_dm.RatRes;
    res.first();
    if (!res.eof() && res.edit()) {
        Ecrire(res, "CRA_COUT1", Cout);
        if (!res.post())
            res.cancel();
    }
}

void TOptimisationRation::ViderAlimentCarte()
{
    vx::Dataset& l = *m_dm.RatFichierDetailRation;
    if (!LocaliserTeteAlimentCarte() || !l.edit())
        return;
    for (const char* champ : {"DRA_KGMB", "DRA_PMS", "DRA_KGMS"})
        Ecrire(l, champ, 0);
    const int debut = l.fieldIndex("DRA_COUT1"), fin = l.fieldIndex("DRA_VAL15");
    for (int i = debut; i >= 0 && i <= fin; ++i)
        if (l.field(i).kind() == vx::FieldKind::Data)
            l.field(i).clear();
    if (!l.post())
        l.cancel();
}
