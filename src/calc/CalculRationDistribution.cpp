// Distribution quantities of the ration lines, the line-quantity setters and
// the animal equations that give a ration's default inputs.
#include "calc/CalculRation.h"

#include "calc/CalculRationAcces.h"
#include "calc/ParseCritere.h"
#include "core/RatApplication.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include <cmath>

namespace {

// What has to be distributed for a quantity eaten, allowing for the feeding losses.
double distribue(double quantite, double pertes)
{
    // Losses of 0 or below change nothing. At 100 % or more nothing could be eaten, and the
    // division below would be by zero or negative, so 0 is returned.
    if (pertes <= 0)
        return quantite;
    if (pertes >= 100)
        return 0;
    // For example, 10 kg eaten with 20 % losses gives 10 / 0.8 = 12.5 kg to distribute.
    return quantite / (1 - pertes / 100);
}

// The lines that receive distribution quantities: a feed line or the alternative
// in use of a choice list, with a feed, and the heads of custom feeds and mixes.
bool recoitDistribution(vx::Dataset& l)
{
    const int genre = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
    const bool aliment = l.fieldByName("DRA_NOALI").asInteger() != 0;
    if (genre == 1)
        return aliment;
    // Kinds 4 and 5 count even without a feed number. Every other kind receives nothing.
    if (genre == 2)
        return aliment && l.fieldByName("DRA_TYPE2LIGNE").asInteger() == 0;
    return genre == 4 || genre == 5;
}

} // namespace

void TCalculRation::CalculerQuantitesDistribuees()
{
    // Both the ration and its detail table must be open, or nothing is written.
    if (!RatFichierRation || !RatFichierDetailRation || !RatFichierRation->active() || !RatFichierDetailRation->active())
        return;
    const int animaux = RatFichierRation->fieldByName("RAT_NBREANX").asInteger();
    const int jours = RatFichierRation->fieldByName("RAT_DUREE").asInteger();
    vx::Dataset& l = *RatFichierDetailRation;
    vx::ControlsDisabled position(l, true);

    // The shares are taken of what the receiving lines distribute, so that they
    // add up to 100 % also when mixes and custom feeds are among them.
    double total = 0;
    for (l.first(); !l.eof(); l.next())
        if (recoitDistribution(l))
            total += distribue(l.fieldByName("DRA_KGMB").asFloat(), l.fieldByName("DRA_PERTES").asFloat());
    // With nothing distributed the shares would divide by 0, so every line keeps its previous
    // values.
    if (total == 0)
        return;

    // This second pass recomputes each value rather than storing the first pass's results.
    // Example: 25 head, 30 days and 12.5 kg fresh distributed give 312.5 kg for the lot and 9375
    // kg for the period.
    for (l.first(); !l.eof(); l.next()) {
        if (!recoitDistribution(l))
            continue;
        const double pertes = l.fieldByName("DRA_PERTES").asFloat();
        const double mb = distribue(l.fieldByName("DRA_KGMB").asFloat(), pertes);
        // Dry and fresh matter are grossed up by the same loss rate.
        const double ms = distribue(l.fieldByName("DRA_KGMS").asFloat(), pertes);
        const double densiteMS = l.fieldByName("DRA_DENSITEMS").asFloat();
        const double densiteMB = l.fieldByName("DRA_DENSITEMB").asFloat();
        l.edit();
        // Each line is posted on its own. A failing write cancels only the current line's edit and
        // rethrows, so the lines already posted keep their new values.
        try {
            l.fieldByName("DRA_PCTMB").setAsFloat(mb / total * 100);
            l.fieldByName("DRA_KGMSDIST").setAsFloat(ms);
            l.fieldByName("DRA_KGMBDIST").setAsFloat(mb);
            l.fieldByName("DRA_KGMSLOT").setAsFloat(animaux * ms);
            l.fieldByName("DRA_KGMBLOT").setAsFloat(animaux * mb);
            l.fieldByName("DRA_KGMSDUREE").setAsFloat(animaux * ms * jours);
            l.fieldByName("DRA_KGMBDUREE").setAsFloat(animaux * mb * jours);
            vx::Field& volume = l.fieldByName("DRA_VOLUME");
            // The volume uses the dry-matter density first and the fresh-matter density only when
            // that is 0. With neither density it is left empty.
            if (densiteMS != 0)
                volume.setAsFloat(animaux * ms * jours / densiteMS);
            else if (densiteMB != 0)
                volume.setAsFloat(animaux * mb * jours / densiteMB);
            else
                volume.clear();
            l.post();
        } catch (...) {
            l.cancel();
            throw;
        }
    }
}

// Works on the current detail line. The fresh quantity is derived from the dry-matter percentage:
// 5 kg of dry matter at DRA_PMS 25 gives 5 / 0.25 = 20 kg. With DRA_PMS at 0 the fresh quantity is
// cleared.
void TCalculRation::FixerQuantiteMS(double Quantite)
{
    vx::Dataset& l = *RatFichierDetailRation;
    l.edit();
    l.fieldByName("DRA_KGMS").setAsFloat(Quantite);
    const double pms = l.fieldByName("DRA_PMS").asFloat();
    if (pms != 0)
        l.fieldByName("DRA_KGMB").setAsFloat(Quantite / (pms / 100));
    else
        l.fieldByName("DRA_KGMB").clear();
    l.post();
}

// The reverse of FixerQuantiteMS: 20 kg fresh at DRA_PMS 25 gives 5 kg of dry matter. With DRA_PMS
// at 0 the dry-matter quantity keeps its old value instead of being cleared.
void TCalculRation::FixerQuantiteMB(double Quantite)
{
    vx::Dataset& l = *RatFichierDetailRation;
    l.edit();
    l.fieldByName("DRA_KGMB").setAsFloat(Quantite);
    const double pms = l.fieldByName("DRA_PMS").asFloat();
    if (pms != 0)
        l.fieldByName("DRA_KGMS").setAsFloat(Quantite * pms / 100);
    l.post();
}

namespace {

// Whether the evaluation succeeded is not checked here; the value is set to 0 before the call.
double valeurTexte(TParseCritere& critere, const std::string& formule)
{
    double v = 0;
    critere.EvaluerFormule(formule, v);
    return v;
}

} // namespace

double TCalculRation::LaitSelonProlificite()
{
    Critere->SetParametres(RatApp->ParametresCourants);
    const std::string formule = GetParamField(RatApp->ParametresCourants, "EqLaitProlif", "PAR_FORMULE");
    // The milk formula is a parameter's text; when the text is empty the result is 0 without any
    // evaluation.
    if (formule.empty())
        return 0;
    const double v = valeurTexte(*Critere, formule);
    return v != 0 ? vx::roundHalfEven(v, 1) : 0;
}

double TCalculRation::ProductionLaitPotentielle()
{
    Critere->SetParametres(RatApp->ParametresCourants);
    return vx::roundHalfEven(valeurTexte(*Critere, "EqPLPot"), 1);
}

double TCalculRation::NiveauEtable()
{
    Critere->SetParametres(RatApp->ParametresCourants);
    return vx::roundHalfEven(valeurTexte(*Critere, "EqNivEtable"), 0);
}

// Walks the weeks from 52 down to 1 and stops as soon as exp(-n/4) - exp(-n) moves away from the
// target. It then returns the week before, which is the closest one. For target 0.5, week 2 is
// 0.029 away and week 1 is 0.089 away, so the result is 2. A distance above 1 at week 52 gives 53.
// If the distance never grows, week 1 included, the result is 14.
int TCalculRation::SemaineEtatMini()
{
    Critere->SetParametres(RatApp->ParametresCourants);
    const double cible = valeurTexte(*Critere, "EqStadeNECMini");
    double meilleure = 1;
    for (int n = 52; n >= 1; --n) {
        const double distance = std::fabs(cible - (std::exp(-n / 4.0) - std::exp(-double(n))));
        if (distance > meilleure)
            return n + 1;
        meilleure = distance;
    }
    return 14;
}

double TCalculRation::EtatSelonSemaine(const char* Pre, const char* Post)
{
    Critere->SetParametres(RatApp->ParametresCourants);
    const double stade = valeurTexte(*Critere, "EqStadeLactSemaines");
    const int semaine = SemaineEtatMini();
    double v = 0;
    // While the lactation stage has not passed the week of the minimum, the Pre formula is
    // evaluated as it is. Otherwise the Post formula receives that week and the EqNECMini value
    // computed for it.
    if (semaine >= stade) {
        v = valeurTexte(*Critere, Pre);
    } else {
        const std::string n = std::to_string(semaine);
        const double mini = ValeurFormuleRemplacee("EqNECMini", {{"%STADE_NEC_MINI%", n}});
        v = ValeurFormuleRemplacee(Post, {{"%STADE_NEC_MINI%", n}, {"%NEC_MINI%", vx::floatToStr(mini)}});
    }
    return vx::roundHalfEven(v, 1);
}

double TCalculRation::EtatCorporelObjectif()
{
    // Both body-condition values share the week logic and differ only in their pair of formulas.
    return EtatSelonSemaine("EqEtatCorpObjectifPre", "EqEtatCorpObjectifPost");
}

double TCalculRation::EcartEtatObjectif()
{
    return EtatSelonSemaine("EqEcartEtatObjectifPre", "EqEcartEtatObjectifPost");
}
