// A line with its sub-lines: the in-program clipboard (copy, cut, paste) and
// the deletion of a line.
#include "ration/DmRation.h"

#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/RatFichierDetailRation.h"

#include <algorithm>

using namespace dmration;

namespace {

// Within one order: lower kinds first, then alternatives by number.
constexpr const char* TriPressePapiers = "DRA_NORAT;DRA_ORDRE;DRA_TYPE1LIGNE;DRA_TYPE2LIGNE";

int Type1(vx::Dataset& t) { return C(t, "DRA_TYPE1LIGNE").asInteger(); }
int Ordre(vx::Dataset& t) { return C(t, "DRA_ORDRE").asInteger(); }

// Copies the stored columns from index Debut on, by position.
void CopierColonnes(vx::Dataset& Destination, vx::Dataset& Source, int Debut)
{
    for (int i = Debut; i < Destination.fieldCount() && i < Source.fieldCount(); ++i)
        if (Destination.field(i).kind() == vx::FieldKind::Data)
            CopierChamp(Destination.field(i), Source.field(i));
}

// Every line kind shown for a scope, the previous choice back at its end.
class ToutesLignes {
public:
    explicit ToutesLignes(TDmRation& dm) : m_dm(dm), m_avant(dm.AfficherToutesLignes) { dm.AfficherLignes(true); }
    ~ToutesLignes() { m_dm.AfficherLignes(m_avant); }
    ToutesLignes(const ToutesLignes&) = delete;
    ToutesLignes& operator=(const ToutesLignes&) = delete;
private:
    TDmRation& m_dm;
    bool m_avant;
};

// The lines of the view with the given order and kind, in view order.
std::vector<vx::Bookmark> Lignes(vx::Dataset& t, int ordre, int type)
{
    std::vector<vx::Bookmark> v;
    for (t.first(); !t.eof(); t.next())
        if (Ordre(t) == ordre && Type1(t) == type)
            v.push_back(t.bookmark());
    return v;
}

} // namespace

std::vector<int> TDmRation::OrdresChoisis(IGrilleLignes* Grille)
{
    auto& t = *RatFichierDetailRation;
    std::vector<int> ordres;
    // Empty lines are never taken.
    auto prendre = [&] {
        if (t.isEmpty())
            return;
        const int type = Type1(t);
        if ((!C(t, "DRA_NOALI").isNull() || type == 4 || type == 5)
            && std::find(ordres.begin(), ordres.end(), Ordre(t)) == ordres.end())
            ordres.push_back(Ordre(t));
    };
    const int n = Grille ? Grille->NombreSelectionnees() : 0;
    if (n < 2)
        prendre();
    else
        for (int i = 0; i < n; ++i)
            if (Grille->AllerSelectionnee(i))
                prendre();
    return ordres;
}

void TDmRation::CopierVersPressePapiers()
{
    auto& cb = *ClipBoardRation;
    if (!cb.append())
        return;
    CopierColonnes(cb, *RatFichierDetailRation, 0);
    if (!cb.post())
        cb.cancel();
}

void TDmRation::CopierLignes(IGrilleLignes* Grille)
{
    auto& t = *RatFichierDetailRation;
    if (!t.active())
        return;
    ClipBoardRation->close();
    ClipBoardRation->open();
    {
        Garde g(Occupe);
        vx::ui::BusyCursor sablier;
        vx::ControlsDisabled s(t, true);
        const auto ordres = OrdresChoisis(Grille);
        if (!ordres.empty()) {
            ToutesLignes tout(*this);
            t.sortOn(TriPressePapiers);
            // A line goes with all its sub-lines, in the clipboard sort.
            for (int o : ordres) {
                if (!t.locate("DRA_ORDRE", vx::Variant(std::int32_t(o))))
                    continue;
                for (; !t.eof() && Ordre(t) == o; t.next())
                    CopierVersPressePapiers();
            }
        }
    }
    if (Grille)
        Grille->ViderSelection();
}

void TDmRation::CouperLigne(int o)
{
    auto& t = *RatFichierDetailRation;
    if (!t.locate("DRA_ORDRE", vx::Variant(std::int32_t(o))))
        return;
    const vx::Bookmark tete = t.bookmark();
    const int type = Type1(t);
    // The head stays as an empty plain line at its order; every sub-line goes,
    // components of a custom feed included whatever their number.
    auto vider = [&] {
        if (!t.edit())
            return;
        for (int i = t.fieldIndex("DRA_NOALI"); i < t.fieldCount(); ++i)
            if (t.field(i).kind() == vx::FieldKind::Data)
                t.field(i).clear();
        C(t, "DRA_CALC").setAsBoolean(false);
        C(t, "DRA_OPTICALC").setAsBoolean(false);
        C(t, "DRA_TYPE1LIGNE").setAsInteger(1);
        C(t, "DRA_TYPE2LIGNE").setAsInteger(0);
        if (!t.post())
            t.cancel();
    };
    if (type == 1) {
        CopierVersPressePapiers();
        vider();
        return;
    }
    ToutesLignes tout(*this);
    t.sortOn(TriPressePapiers);
    std::vector<int> types{type};
    for (int k : {3, 6, 7})
        if (k != type)
            types.push_back(k);
    for (int k : types) {
        for (auto b : Lignes(t, o, k)) {
            if (!t.gotoBookmark(b))
                continue;
            CopierVersPressePapiers();
            if (b == tete)
                vider();
            else
                t.remove();
        }
    }
}

void TDmRation::CouperLignes(IGrilleLignes* Grille)
{
    auto& t = *RatFichierDetailRation;
    if (!t.active())
        return;
    ClipBoardRation->close();
    ClipBoardRation->open();
    {
        Garde g(Occupe);
        vx::ui::BusyCursor sablier;
        vx::ControlsDisabled s(t, true);
        for (int o : OrdresChoisis(Grille))
            CouperLigne(o);
    }
    if (Grille)
        Grille->ViderSelection();
    MarquerRationModifiee();
}

bool TDmRation::AllerLigneApres(int o)
{
    auto& t = *RatFichierDetailRation;
    for (t.first(); !t.eof(); t.next())
        if (Ordre(t) > o)
            return true;
    return false;
}

void TDmRation::CollerLignes(IGrilleLignes* Grille)
{
    auto& cb = *ClipBoardRation;
    auto& t = *RatFichierDetailRation;
    if (!cb.active() || cb.isEmpty() || !t.active())
        return;
    {
        vx::ui::BusyCursor sablier;
        Garde g(Occupe);
        const bool surLigne = !t.isEmpty();
        const int n = surLigne ? C(t, "DRA_NORAT").asInteger() : NoRationCourant();
        // Back to the line pasted on at the end; it may be gone by then.
        vx::ControlsDisabled s(t, true);
        const vx::Bookmark depart = t.bookmark();
        t.sortOn(TriPressePapiers);
        bool cible = surLigne && t.gotoBookmark(depart);
        auto dernierOrdre = [&] {
            int o = 0;
            for (t.first(); !t.eof(); t.next())
                o = std::max(o, Ordre(t));
            return o;
        };
        auto nouvelleLigne = [&](int ordre) {
            if (!t.append())
                return false;
            C(t, "DRA_NORAT").setAsInteger(n);
            C(t, "DRA_ORDRE").setAsInteger(ordre);
            return true;
        };
        auto ecrire = [&] {
            CopierColonnes(t, cb, t.fieldIndex("DRA_NOALI"));
            if (!t.post())
                t.cancel();
        };
        cb.first();
        while (!cb.eof()) {
            const int c = Ordre(cb);
            int o = 0;
            if (cible) {
                o = Ordre(t);
                // A head overwritten in place would leave its sub-lines to the new line.
                if (Type1(t) != 1) {
                    const vx::Bookmark b = t.bookmark();
                    EffacerLigne();
                    t.gotoBookmark(b);
                }
                if (t.edit())
                    ecrire();
            } else {
                o = dernierOrdre() + 10;
                if (nouvelleLigne(o))
                    ecrire();
            }
            for (cb.next(); !cb.eof() && Ordre(cb) == c; cb.next())
                if (nouvelleLigne(o))
                    ecrire();
            cible = AllerLigneApres(o);
        }
    }
    if (Grille)
        Grille->ViderSelection();
    MarquerRationModifiee();
}

void TDmRation::SupprimerLigne()
{
    auto& t = *RatFichierDetailRation;
    if (!t.active())
        return;
    t.sortOn("DRA_NORAT;DRA_ORDRE");
    if (t.isEmpty())
        return;
    vx::ControlsDisabled s(t);
    const int type = Type1(t);
    const int o = Ordre(t);
    const vx::Bookmark tete = t.bookmark();
    if (type == 2 || type == 4 || type == 5) {
        Garde g(Occupe);
        ToutesLignes tout(*this);
        std::vector<vx::Bookmark> sousLignes;
        for (int k : type == 2 ? std::vector<int>{2} : type == 4 ? std::vector<int>{3} : std::vector<int>{6, 7})
            for (auto b : Lignes(t, o, k))
                if (b != tete)
                    sousLignes.push_back(b);
        for (auto b : sousLignes)
            if (t.gotoBookmark(b))
                t.remove();
    }
    // With the busy flag down, the table renumbers the ration's lines and stamps it.
    if (t.gotoBookmark(tete))
        t.remove();
}
