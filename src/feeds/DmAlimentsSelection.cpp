// The feed module's side of the feed picker: marks that count as no change, and
// the transfer of the marked feeds into a line table.
#include "feeds/DmAliments.h"

#include "feeds/RatFichierAliment.h"

void TDmAliments::BeginSelectionAliments()
{
    RatFichierAliment->PrimaryKey.clear();
    InSelection = true;
    SavedPrincModified = PrincModified;
    SavedSecModified = SecModified;
}

void TDmAliments::EndSelectionAliments(vx::Dataset* Cible, bool Transfert,
                                       const std::function<void(vx::Dataset&, vx::Dataset&)>& Remplir,
                                       const std::function<void(bool)>& Occupe)
{
    TRatFichierAliment& t = *RatFichierAliment;
    // Whatever happens below, the selection ends: the rights, passwords and
    // modified marks it suspends must not stay suspended.
    struct Fin {
        TDmAliments& dm;
        vx::Dataset* cible;
        const std::function<void(bool)>& occupe;
        ~Fin()
        {
            TRatFichierAliment& t = *dm.RatFichierAliment;
            if (t.isEditing())
                t.cancel();
            if (cible && cible->isEditing())
                cible->cancel();
            t.PrimaryKey = dm.SavedPrimaryKey;
            if (occupe)
                occupe(false);
            if (cible)
                cible->enableControls();
            t.enableControls();
            dm.InSelection = false;
            dm.PrincModified = dm.SavedPrincModified;
            dm.SecModified = dm.SavedSecModified;
        }
    } fin{*this, Cible, Occupe};
    t.disableControls();
    if (Cible)
        Cible->disableControls();
    if (Occupe)
        Occupe(true);
    if (!t.active())
        return;
    if (t.isEditing())
        t.post();
    t.setFiltered(false);
    t.sortOn("ALI_NO");
    bool transfert = Transfert && Cible && Cible->active() && Remplir;
    vx::Field& marque = t.fieldByName("ALI_SELECTED");
    for (t.first(); !t.eof(); t.next()) {
        if (marque.isNull() || !marque.asBoolean())
            continue;
        if (t.edit()) {
            marque.setAsBoolean(false);
            t.post();
        }
        if (!transfert)
            continue;
        if (Cible->tag() == 1) {
            if (!Cible->append())
                continue;
        } else {
            transfert = !Cible->eof() && !Cible->isEmpty();
            if (!transfert || !Cible->edit())
                continue;
        }
        Cible->fieldByName("DRA_NOALI").setAsInteger(t.fieldByName("ALI_NO").asInteger());
        Remplir(t, *Cible);
        Cible->post();
        Cible->next();
    }
}
