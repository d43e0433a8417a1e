// Saving a workbook in the old format "1.6", for older installations: the save
// of the current format with the "1.6" header and record writers.
#include "ration/WorkbookOldVersions.h"

#include "core/ResVersion.h"
#include "core/Traductor.h"
#include "platform/dataset/Dataset.h"
#include "platform/ui/UiPort.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/WorkbookOldWriter.h"

#include <ctime>
#include <string>
#include <vector>

namespace {

bool EcrireEnteteV16(TESFichierRation& Fichier);

std::string dateDuJour()
{
    const std::time_t maintenant = std::time(nullptr);
    std::tm tm{};
    localtime_r(&maintenant, &tm);
    return std::to_string(tm.tm_mday) + "/" + std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_year + 1900);
}

int compter(vx::Dataset& t)
{
    const bool filtre = t.filtered();
    t.setFiltered(false);
    const int n = t.recordCount();
    t.setFiltered(filtre);
    return n;
}

bool ecrireTables(TESFichierRation& f, const TablesClasseur& t)
{
    const SortieV16 sortie = [&f](std::string_view octets) { return f.EcrireOctets(octets); };
    if (!f.CreerCopieTemporaire() || !EcrireEnteteV16(f) || !f.EcrireBlocReserve())
        return false;
    TBlocCompteurs c;
    c.NbRations = compter(*t.Rations);
    c.NbLignes = compter(*t.Lignes);
    c.NbCumuls = compter(*t.Cumuls);
    c.NbResultats = compter(*t.Resultats);
    c.NbParametres = compter(*t.Parametres);
    if (!f.EcrireCompteurs(c))
        return false;
    std::function<void(int)> progression;
    if (f.ProgressionAffichee)
        progression = [](int position) { vx::ui::ui().progressSet(position); };
    if (!EcrireRationsV16(sortie, *t.Rations, *t.Lignes) || !EcrireLignesRationV16(sortie, *t.Lignes, progression)
        || !EcrireCumulsV16(sortie, *t.Cumuls))
        return false;
    for (auto* o : t.Optimisation())
        if (!EcrireCumulsOptimisationV16(sortie, *o, *t.Rations))
            return false;
    if (!EcrireResultatsV16(sortie, *t.Resultats) || !EcrireParametresV16(sortie, *t.Parametres))
        return false;
    return f.CompresserFichier();
}

bool EcrireEnteteV16(TESFichierRation& Fichier)
{
    Fichier.EnteteClasseur.Remplir("1.6", TResVersion().ProductVersion, Texte(100214) + " Velantix", dateDuJour());
    const auto& o = Fichier.EnteteClasseur.Octets;
    return Fichier.EcrireOctets(std::string_view(reinterpret_cast<const char*>(o.data()), o.size()));
}

} // namespace

bool EnregistrerClasseurV16(TESFichierRation& Fichier, const TablesClasseur& Tables, bool AfficherProgression)
{
    const auto tables = Tables.Toutes();
    TRatFichierRation& rations = *Tables.Rations;
    vx::DatasetEvent apres = std::move(rations.MemAfterScroll), avant = std::move(rations.MemBeforeScroll);
    rations.MemAfterScroll = nullptr;
    rations.MemBeforeScroll = nullptr;
    bool ok = false;
    try {
        bool enAttente = true;
        for (auto* t : tables)
            enAttente = enAttente && t->checkBrowseMode();
        if (enAttente) {
            for (auto* t : tables)
                t->disableControls();
            const vx::Bookmark signet = rations.bookmark();
            Fichier.ProgressionAffichee = AfficherProgression;
            if (AfficherProgression)
                vx::ui::ui().progressShow(Texte(100162));
            try {
                ok = ecrireTables(Fichier, Tables);
            } catch (const std::exception&) {
                ok = false; // a code that is no whole number, a table error: the save fails
            }
            if (AfficherProgression)
                vx::ui::ui().progressHide();
            Fichier.ProgressionAffichee = false;
            if (signet && rations.bookmarkValid(signet))
                rations.gotoBookmark(signet);
            for (auto* t : tables)
                t->enableControls();
        }
    } catch (const std::exception&) {
        ok = false;
    }
    rations.MemAfterScroll = std::move(apres);
    rations.MemBeforeScroll = std::move(avant);
    if (ok)
        for (auto* t : tables)
            t->MarkLoaded();
    return ok;
}
