#include "mainwindow/AlimentsDepuisLigne.h"

#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetScopes.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"

#include <cstdint>

namespace {

bool ligneCourante(TDmRation& r)
{
    vx::Dataset& l = *r.RatFichierDetailRation;
    return l.active() && !l.isEmpty();
}

// Posts what the feed table is editing; false, the edit abandoned, when its rules refuse.
bool poster(vx::Dataset& t)
{
    if (t.post())
        return true;
    if (t.isEditing())
        t.cancel();
    return false;
}

} // namespace

int EnregistrerLigneNouvelAliment(TDmAliments& Aliments, TDmRation& Ration)
{
    vx::Dataset& t = *Aliments.RatFichierAliment;
    if (!t.active() || !ligneCourante(Ration) || !t.checkBrowseMode())
        return -1;
    const int n = Aliments.NextFreeAliNo();
    if (n < 0)
        return -1;
    vx::ControlsDisabled s(t);
    if (!t.append())
        return -1;
    try {
        t.fieldByName("ALI_NO").setAsInteger(n);
        Ration.CopierLigneVersAliment(t, *Ration.RatFichierDetailRation);
    } catch (...) {
        t.cancel();
        throw;
    }
    if (!poster(t))
        return -1;
    t.locate("ALI_NO", vx::Variant(std::int32_t(n)));
    return n;
}

ResultatEcrasement EnregistrerLigneSurAliment(TDmAliments& Aliments, TDmRation& Ration)
{
    vx::Dataset& t = *Aliments.RatFichierAliment;
    if (!ligneCourante(Ration) || Ration.RatFichierDetailRation->fieldByName("DRA_NOALI").isNull() || !t.active())
        return ResultatEcrasement::AlimentAbsent;
    const int n = Ration.RatFichierDetailRation->fieldByName("DRA_NOALI").asInteger();
    if (!t.checkBrowseMode())
        return ResultatEcrasement::Refuse;
    vx::ControlsDisabled s(t);
    t.first();
    if (!t.locate("ALI_NO", vx::Variant(std::int32_t(n))))
        return ResultatEcrasement::AlimentAbsent;
    if (!t.edit())
        return ResultatEcrasement::Refuse;
    try {
        Ration.CopierLigneVersAliment(t, *Ration.RatFichierDetailRation);
    } catch (...) {
        t.cancel();
        throw;
    }
    return poster(t) ? ResultatEcrasement::Ecrit : ResultatEcrasement::Refuse;
}

bool RelierLigneAAliment(TDmRation& Ration, int NoAliment)
{
    if (!ligneCourante(Ration) || NoAliment < 0)
        return false;
    vx::Dataset& l = *Ration.RatFichierDetailRation;
    if (l.fieldByName("DRA_TYPE1LIGNE").asInteger() == 4)
        return true;
    {
        // Busy: the feed-number validator does not fill the line from the feed again.
        auto occupe = Ration.Occuper();
        if (!l.isEditing() && !l.edit())
            return false;
        try {
            l.fieldByName("DRA_NOALI").setAsInteger(NoAliment);
        } catch (...) {
            l.cancel();
            throw;
        }
        if (!l.post()) {
            if (l.isEditing())
                l.cancel();
            return false;
        }
    }
    Ration.MarquerRationModifiee();
    return true;
}
