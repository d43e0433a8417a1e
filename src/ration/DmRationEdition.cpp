// Edits of a whole ration: clearing, deleting with renumbering, moving and
// swapping rations, and the second-currency costs.
#include "ration/DmRation.h"

#include "core/RatApplication.h"
#include "ration/DmRationOutils.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/ServicesCalcul.h"
#include "ration/ServicesFenetrePrincipale.h"

#include <array>
#include <cstdlib>
#include <map>
#include <utility>

using namespace dmration;

namespace {

constexpr int NumeroTemporaire = 9999;

// Clears the stored columns of the current record from index Debut on.
void ViderColonnes(vx::Dataset& t, int Debut)
{
    for (int i = Debut; i < t.fieldCount(); ++i)
        if (t.field(i).kind() == vx::FieldKind::Data)
            t.field(i).clear();
}

// Gives the rows numbered with a key of Numeros the matching value. The rows are
// picked before any is rewritten, so a new number that another ration still
// carries never merges the two.
void RenumeroterTable(vx::Dataset& t, const char* Champ, const std::map<int, int>& Numeros)
{
    std::vector<std::pair<vx::Bookmark, int>> aChanger;
    for (t.first(); !t.eof(); t.next()) {
        auto it = Numeros.find(C(t, Champ).asInteger());
        if (it != Numeros.end() && it->first != it->second)
            aChanger.emplace_back(t.bookmark(), it->second);
    }
    for (const auto& [b, n] : aChanger) {
        if (!t.gotoBookmark(b) || !t.edit())
            continue;
        C(t, Champ).setAsInteger(n);
        if (!t.post())
            t.cancel();
    }
}

void SupprimerLignesNumero(vx::Dataset& t, const char* Champ, int No)
{
    std::vector<vx::Bookmark> a;
    for (t.first(); !t.eof(); t.next())
        if (C(t, Champ).asInteger() == No)
            a.push_back(t.bookmark());
    for (auto b : a)
        if (t.gotoBookmark(b))
            t.remove();
}

} // namespace

// The frame of the operations that rewrite rations across the ten tables: busy
// flag, displays suspended, filters off; Terminer makes a ration current again.
class TDmRation::TravailRations {
public:
    struct Table {
        vx::Dataset* t;
        const char* champ;
    };

    explicit TravailRations(TDmRation& dm)
        : m_dm(dm),
          m_tables{{{dm.RatFichierRation.get(), "RAT_NORAT"},
                    {dm.RatFichierDetailRation.get(), "DRA_NORAT"},
                    {dm.RatFichierCumulRation.get(), "CRA_NORAT"},
                    {dm.RatRes.get(), "CRA_NORAT"},
                    {dm.RatMin.get(), "CRA_NORAT"},
                    {dm.RatMax.get(), "CRA_NORAT"},
                    {dm.RatState.get(), "CRA_NORAT"},
                    {dm.RatCout.get(), "CRA_NORAT"},
                    {dm.RatFichierResultatRation.get(), "RES_NORAT"},
                    {dm.RatFichierParamRation.get(), "PAR_NORAT"}}}
    {
        m_dm.DefinirOccupe(true);
        try {
            if (m_dm.m_fenetre && m_dm.m_fenetre->QuantiteOuverte() && RatApp && RatApp->ParametresCourants)
                m_dm.m_fenetre->SaveGridLayout();
            for (std::size_t i = 0; i < m_tables.size(); ++i) {
                auto* t = m_tables[i].t;
                t->disableControls();
                ++m_suspendues;
                m_filtres[i] = t->filtered();
                if (t->active() && t->filtered())
                    t->setFiltered(false);
            }
        } catch (...) {
            // Nothing was rewritten yet: the module is simply put back as it was.
            Relacher();
            throw;
        }
    }
    // An operation that never reached Terminer still leaves the module awake.
    ~TravailRations()
    {
        if (m_suspendues >= 0)
            Relacher();
    }
    TravailRations(const TravailRations&) = delete;
    TravailRations& operator=(const TravailRations&) = delete;

    const std::array<Table, 10>& Tables() const { return m_tables; }

    void Renumeroter(const std::map<int, int>& Numeros)
    {
        for (const auto& e : m_tables)
            if (e.t->active())
                RenumeroterTable(*e.t, e.champ, Numeros);
    }

    // Deletes ration No in every table; false when no header has that number.
    bool Supprimer(int No)
    {
        auto& rat = *m_dm.RatFichierRation;
        if (!rat.locate("RAT_NORAT", vx::Variant(std::int32_t(No))))
            return false;
        rat.remove();
        for (std::size_t i = 1; i < m_tables.size(); ++i)
            if (m_tables[i].t->active())
                SupprimerLignesNumero(*m_tables[i].t, m_tables[i].champ, No);
        return true;
    }

    // The remaining rations are numbered 10, 20, 30 ... in header order; gives
    // each ration's new number by its old one.
    std::map<int, int> NumeroterParDix()
    {
        auto& rat = *m_dm.RatFichierRation;
        std::map<int, int> numeros;
        int k = 0;
        for (rat.first(); !rat.eof(); rat.next()) {
            k += 10;
            numeros[C(rat, "RAT_NORAT").asInteger()] = k;
        }
        Renumeroter(numeros);
        return numeros;
    }

    // Runs also after a failure: the ration numbered NoCourant (else the first)
    // becomes current through the ration-change steps, then filters and displays
    // come back.
    void Terminer(int NoCourant)
    {
        auto& rat = *m_dm.RatFichierRation;
        struct Reprise {
            TravailRations& w;
            ~Reprise() { w.Relacher(); }
        } reprise{*this};
        // A row whose post failed is given up: the failure reaches the caller.
        for (const auto& e : m_tables)
            if (e.t->isEditing())
                e.t->cancel();
        m_dm.DefinirOccupe(true);
        if (NoCourant == 0 || !rat.locate("RAT_NORAT", vx::Variant(std::int32_t(NoCourant))))
            rat.first();
        m_dm.DefinirOccupe(false);
        m_dm.RatFichierRationMemAfterScroll();
    }

private:
    // Busy flag down, filters back on, displays resumed; once only.
    void Relacher()
    {
        m_dm.DefinirOccupe(false);
        for (int i = 0; i < m_suspendues; ++i) {
            auto* t = m_tables[std::size_t(i)].t;
            try {
                if (m_filtres[std::size_t(i)] && t->active() && !t->filtered())
                    t->setFiltered(true);
            } catch (...) {
                // Another failure is already on its way to the caller.
            }
            t->enableControls();
        }
        m_suspendues = -1;
    }

    TDmRation& m_dm;
    std::array<Table, 10> m_tables;
    std::array<bool, 10> m_filtres{};
    int m_suspendues = 0; // tables whose display is suspended; -1 once released
};

bool TDmRation::RationExiste(int No)
{
    // Read through the grid rows: the cursor, and with it the current ration, stays.
    auto& rat = *RatFichierRation;
    if (!rat.active())
        return false;
    const int f = rat.fieldIndex("RAT_NORAT");
    const vx::Variant cherche{std::int32_t(No)};
    for (int i = 0, n = rat.viewRowCount(); i < n; ++i)
        if (rat.viewValue(i, f) == cherche)
            return true;
    return false;
}

void TDmRation::AfficherLignes(bool Toutes)
{
    auto& t = *RatFichierDetailRation;
    t.setFiltered(false);
    AfficherToutesLignes = Toutes;
    t.setFiltered(true);
}

// ---- clearing a ration ----

void TDmRation::EffacerEnTeteRation()
{
    auto& rat = *RatFichierRation;
    if (!rat.active() || rat.isEmpty())
        return;
    vx::ControlsDisabled s(rat);
    vx::DetachedValidator duree(C(rat, "RAT_DUREE"));
    vx::DetachedValidator libelle(C(rat, "RAT_LIBELLE"));
    // Every animal input goes: no validator may derive a value from one not yet cleared.
    Garde g(Occupe);
    if (!rat.edit())
        return;
    ViderColonnes(rat, rat.fieldIndex("RAT_GROUPNUMBER"));
    if (!rat.post())
        rat.cancel();
}

void TDmRation::EffacerLignesRation()
{
    auto& t = *RatFichierDetailRation;
    if (!t.active())
        return;
    for (auto b : Signets(t))
        if (t.gotoBookmark(b))
            EffacerLigne();
}

void TDmRation::EffacerCumulsRation()
{
    auto& cra = *RatFichierCumulRation;
    if (!cra.active())
        return;
    vx::ControlsDisabled s(cra);
    const int n = cra.isEmpty() ? NoRationCourant() : C(cra, "CRA_NORAT").asInteger();
    cra.setFiltered(false);
    cra.sortOn("CRA_NORAT");
    // The hidden rows (order 0 or less) are emptied too.
    std::vector<vx::Bookmark> lignes;
    for (cra.first(); !cra.eof(); cra.next())
        if (C(cra, "CRA_NORAT").asInteger() == n)
            lignes.push_back(cra.bookmark());
    const int debut = cra.fieldIndex("CRA_KGMS");
    for (auto b : lignes) {
        if (!cra.gotoBookmark(b) || !cra.edit())
            continue;
        ViderColonnes(cra, debut);
        if (!cra.post())
            cra.cancel();
    }
    cra.sortOn("CRA_NORAT;CRA_ORDRE");
    cra.setFiltered(true);
    cra.first();
}

void TDmRation::EffacerOptimisationRation()
{
    for (auto* t : TablesDuClasseur().Optimisation())
        if (t->active())
            ViderEnregistrement(*t);
}

void TDmRation::EffacerResultatsRation()
{
    auto& res = *RatFichierResultatRation;
    if (!res.active())
        return;
    vx::ControlsDisabled s(res, true);
    for (auto b : Signets(res)) {
        if (!res.gotoBookmark(b) || C(res, "RES_NORAT").asInteger() != NoRationCourant() || !res.edit())
            continue;
        C(res, "RES_VALEUR").clear();
        if (!res.post())
            res.cancel();
    }
}

void TDmRation::ViderEnregistrement(vx::Dataset& Table)
{
    if (!Table.edit())
        return;
    ViderColonnes(Table, 2);
    if (!Table.post())
        Table.cancel();
}

// ---- deleting, moving and swapping rations ----

bool TDmRation::SupprimerRation(int No, int NoApres)
{
    if (!RationExiste(No))
        return false;
    TravailRations w(*this);
    // The ration to show is named by its number before the renumbering.
    int apres = NoApres;
    try {
        w.Supprimer(No);
        const auto numeros = w.NumeroterParDix();
        auto it = numeros.find(NoApres);
        apres = it == numeros.end() ? 0 : it->second;
    } catch (...) {
        w.Terminer(apres);
        throw;
    }
    w.Terminer(apres);
    return true;
}

void TDmRation::SupprimerGroupe()
{
    if (!RatApp)
        return;
    std::vector<int> numeros;
    for (const auto& texte : RatApp->NumerosRationsGroupe)
        numeros.push_back(std::atoi(texte.c_str()));
    TravailRations w(*this);
    try {
        for (auto it = numeros.rbegin(); it != numeros.rend(); ++it)
            w.Supprimer(*it);
        w.NumeroterParDix();
    } catch (...) {
        w.Terminer(0);
        throw;
    }
    w.Terminer(0);
}

bool TDmRation::RenumeroterRation(int De, int Vers)
{
    if (De == Vers)
        return true;
    if (!RationExiste(De))
        return false;
    Garde g(Occupe);
    auto& rat = *RatFichierRation;
    // The current ration stays the same record, under its new number.
    const vx::Bookmark courant = rat.bookmark();
    struct Entree {
        vx::Dataset* t;
        const char* champ;
        const char* tri;
    };
    const Entree tables[] = {
        {RatFichierRation.get(), "RAT_NORAT", "RAT_NORAT"},
        {RatFichierDetailRation.get(), "DRA_NORAT", "DRA_NORAT;DRA_ORDRE"},
        {RatFichierCumulRation.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatRes.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatState.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatMin.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatMax.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatCout.get(), "CRA_NORAT", "CRA_NORAT;CRA_ORDRE"},
        {RatFichierResultatRation.get(), "RES_NORAT", "RES_NORAT;RES_ORDRE"},
        {RatFichierParamRation.get(), "PAR_NORAT", "PAR_NORAT;PAR_CODETYPE"},
    };
    // The new number of every ration concerned, decided before any row changes.
    std::map<int, int> numeros;
    const int colonne = rat.fieldIndex("RAT_NORAT");
    for (int i = 0, n = rat.viewRowCount(); i < n; ++i) {
        const vx::Variant v = rat.viewValue(i, colonne);
        const int f = v.isNumber() ? int(v.number()) : 0;
        if (f == De)
            numeros[f] = Vers;
        else if (Vers < De && Vers <= f && f < De)
            numeros[f] = f + 10;
        else if (De < Vers && De < f && f <= Vers)
            numeros[f] = f - 10;
    }
    for (const auto& e : tables) {
        auto& t = *e.t;
        if (!t.active())
            continue;
        vx::ControlsDisabled s(t);
        const bool filtre = t.filtered();
        if (filtre)
            t.setFiltered(false);
        t.removeSort();
        try {
            RenumeroterTable(t, e.champ, numeros);
        } catch (...) {
            // A row whose post failed is given up; the table gets its view back.
            t.cancel();
            t.sortOn(e.tri);
            if (filtre)
                t.setFiltered(true);
            throw;
        }
        if (filtre)
            t.setFiltered(true);
        t.sortOn(e.tri);
    }
    if (courant)
        rat.gotoBookmark(courant);
    return true;
}

bool TDmRation::PermuterRations(int A, int B)
{
    if (A == B || !RationExiste(A) || !RationExiste(B))
        return false;
    TravailRations w(*this);
    try {
        w.Renumeroter({{A, NumeroTemporaire}});
        w.Renumeroter({{B, A}});
        w.Renumeroter({{NumeroTemporaire, B}});
    } catch (...) {
        w.Terminer(B);
        throw;
    }
    // The moved ration stays current under its new number.
    w.Terminer(B);
    return true;
}

// ---- second-currency costs ----

void TDmRation::RecalculerCouts2()
{
    auto& dra = *RatFichierDetailRation;
    if (!dra.active())
        return;
    {
        vx::ControlsDisabled s(dra, true);
        const bool filtre = dra.filtered();
        if (filtre)
            dra.setFiltered(false);
        {
            auto avantPost = std::exchange(dra.MemBeforePost, {});
            auto apresPost = std::exchange(dra.MemAfterPost, {});
            auto calcul = std::exchange(dra.MemOnCalcFields, {});
            struct Remise {
                TRatFichierDetailRation& t;
                vx::DatasetEvent& a;
                vx::DatasetEvent& b;
                vx::DatasetEvent& c;
                ~Remise()
                {
                    t.MemBeforePost = std::move(a);
                    t.MemAfterPost = std::move(b);
                    t.MemOnCalcFields = std::move(c);
                }
            } remise{dra, avantPost, apresPost, calcul};
            vx::DetachedValidator cout1(C(dra, "DRA_COUT1"));
            vx::DetachedValidator cout2(C(dra, "DRA_COUT2"));
            for (auto b : Signets(dra)) {
                if (!dra.gotoBookmark(b) || !dra.edit())
                    continue;
                if (C(dra, "DRA_COUT1").isNull())
                    C(dra, "DRA_COUT2").clear();
                else
                    C(dra, "DRA_COUT2").setAsFloat(CoutMonnaie1VersMonnaie2(C(dra, "DRA_COUT1").asFloat()));
                if (!dra.post())
                    dra.cancel();
            }
        }
        if (filtre)
            dra.setFiltered(true);
    }

    auto& cra = *RatFichierCumulRation;
    if (!cra.active())
        return;
    vx::ControlsDisabled s(cra, true);
    const bool filtre = cra.filtered();
    if (filtre)
        cra.setFiltered(false);
    {
        auto avantPost = std::exchange(cra.MemBeforePost, {});
        struct Remise {
            TRatFichierCumulRation& t;
            vx::DatasetEvent& e;
            ~Remise() { t.MemBeforePost = std::move(e); }
        } remise{cra, avantPost};
        // A plain product: the currencies' kilogram bases do not apply to totals.
        const double taux = RatApp ? RatApp->CoeffM1VersM2 : 0;
        for (auto b : Signets(cra)) {
            if (!cra.gotoBookmark(b) || !cra.edit())
                continue;
            if (C(cra, "CRA_COUT1").isNull())
                C(cra, "CRA_COUT2").clear();
            else
                C(cra, "CRA_COUT2").setAsFloat(C(cra, "CRA_COUT1").asFloat() * taux);
            if (!cra.post())
                cra.cancel();
        }
    }
    if (filtre)
        cra.setFiltered(true);
}
