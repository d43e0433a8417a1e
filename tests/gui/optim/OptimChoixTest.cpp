// The choice lists of the optimisation: the results window of a choice study
// (labels, the cheapest combination marked, sorts by a title click) and the
// candidate-feed list opened on a ration line (feeds added through the picker
// and removed, validated into a choice list or a plain line; refused on a mix
// or a custom feed).
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/forms/FmListeAlimentsOptim.h"
#include "optim/forms/FmOptimChoiceResults.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <tuple>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

// The pale yellow the grids paint on the cheapest row of a choice study and on the name of a feed
// that changed in the library; tests recognise both marks by this exact colour.
const QColor JaunePale(255, 255, 204);

// The background the grid's painter gives a cell.
QColor fond(DbGrid* g, int row, int column)
{
    // The painter is called directly on a request that starts white, so white back means it left
    // the cell alone, and any other colour is one it chose for that row and column.
    DbGridCellPaint p;
    p.row = row;
    p.column = column;
    p.background = Qt::white;
    g->onPaintCell(*g, p);
    return p.background;
}

// ---- the results window ----

class ResultatsChoix : public GuiFixture {
protected:
    static std::string texte(int id) { return Traductor->Traduire(id); }
    // The failure text stands in a row's cost; the tests expect such rows to sort after every
    // priced row, in either direction, and never to carry the mark.
    std::string echec() const { return Traductor->Traduire(100085); }
    // The window loaded and shown, as the calculate action leaves it.
    TFmOptimChoiceResults* ouvrir(const std::string& texte, int meilleure)
    {
        // m_f is a QPointer, so it turns null once the window frees itself on close, which both
        // TearDown and the close checks rely on.
        m_f = new TFmOptimChoiceResults;
        m_f->Solutions = texte;
        m_f->Meilleure = meilleure;
        // Solutions and Meilleure are set before loading because loading builds the rows from
        // them; show and processEvents then let the grid lay itself out before any painting or
        // clicking.
        m_f->ChargerSolutions();
        m_f->show();
        QCoreApplication::processEvents();
        return m_f;
    }
    void TearDown() override
    {
        // A window already closed by its own button is gone and m_f is null, so only a live one is
        // closed here.
        if (m_f)
            m_f->close();
        QCoreApplication::processEvents();
        GuiFixture::TearDown();
    }
    // The results column as shown, top to bottom, "*" after the marked row's.
    std::vector<std::string> resultats() const
    {
        DbGrid* g = m_f->DBGrid;
        const int c = g->columnOfField("RESULTAT");
        std::vector<std::string> v;
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            v.push_back(g->gridModel().displayText(r, c).toStdString() + (fond(g, r, 0) == JaunePale ? "*" : ""));
        return v;
    }
    void cliquerTitre(const std::string& champ)
    {
        DbGrid* g = m_f->DBGrid;
        QHeaderView* h = g->horizontalHeader();
        const int c = g->columnOfField(champ);
        // The click lands in the middle of the field's header section, in viewport coordinates, so
        // it hits that title even if the header is scrolled.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
        QCoreApplication::processEvents();
    }
    QPointer<TFmOptimChoiceResults> m_f;
};

// In the solutions text "###" ends a row and "@@@" separates its fields, the last being the cost:
// "Foin@@@12.500 €###" gives one feed column, "Foin@@@Orge@@@12.500 €###" gives two titled choice
// 1 and choice 2.
TEST_F(ResultatsChoix, CaptionsAndColumnsFollowTheNumberOfGroups)
{
    struct Cas {
        std::string texte;
        std::vector<std::string> titres; // of the visible columns
    };
    const std::string f1 = texte(100190), ch = texte(100191), res = texte(100192);
    const std::vector<Cas> cas = {
        {"Foin@@@12.500 €###Orge@@@9.800 €###", {f1, res}},
        {"Foin@@@Orge@@@12.500 €###Paille@@@Maïs@@@9.800 €###", {ch + "1", ch + "2", res}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        TFmOptimChoiceResults* f = ouvrir(c.texte, -1);
        EXPECT_EQ(f->windowTitle().toStdString(), texte(100189));
        EXPECT_EQ(f->btFermer->text().toStdString(), texte(100127));
        std::vector<std::string> titres;
        for (int i = 0; i < f->DBGrid->columnCount(); ++i)
            titres.push_back(f->DBGrid->gridModel().headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
        EXPECT_EQ(titres, c.titres);
        EXPECT_EQ(f->DBGrid->columnWidth(0), 150);
        EXPECT_EQ(f->DBGrid->columnWidth(f->DBGrid->columnOfField("RESULTAT")), 100);
        EXPECT_EQ(f->MemTable->fieldByName("CHAMP1").size(), 50);
        f->btFermer->click();
        QCoreApplication::processEvents();
        // The close button frees the window, not just hides it, so the guarded pointer is null
        // before the next case reopens.
        EXPECT_TRUE(m_f.isNull()); // closed and freed
    }
}

TEST_F(ResultatsChoix, TheStudysCheapestIsMarkedAndRowsSortByCost)
{
    const std::string x = echec();
    struct Cas {
        const char* nom;
        std::string texte;
        int meilleure;
        std::vector<std::string> lignes; // results top to bottom, "*" marked
    };
    // Meilleure counts rows from zero (1 marks B) and -1 lets the window pick the cheapest; when
    // it points at a failure (0 on A) the mark still goes to the cheapest priced row.
    const std::vector<Cas> cas = {
        // Text order would put "10.200" first.
        {"digit counts", "A@@@10.200 €###B@@@9.500 €###C@@@" + x + "###D@@@100.000 €###", 1,
         {"9.500 €*", "10.200 €", "100.000 €", x}},
        {"best taken from the costs", "A@@@10.200 €###B@@@9.500 €###C@@@" + x + "###", -1,
         {"9.500 €*", "10.200 €", x}},
        {"a failure is never marked", "A@@@" + x + "###B@@@3.000 €###", 0, {"3.000 €*", x}},
        {"all failed: no mark", "A@@@" + x + "###B@@@" + x + "###", -1, {x, x}},
        {"tie: the lower number", "A@@@5.000 €###B@@@5.000 €###", -1, {"5.000 €*", "5.000 €"}},
        {"the study tells apart what the text ties", "A@@@5.000 €###B@@@5.000 €###", 1, {"5.000 €", "5.000 €*"}},
        {"decimal comma", "A@@@12,000 €###B@@@9,990 €###", -1, {"9,990 €*", "12,000 €"}},
        {"nothing studied", "", -1, {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ouvrir(c.texte, c.meilleure);
        EXPECT_EQ(resultats(), c.lignes);
        // Each case closes its window before the next opens, so ouvrir never replaces a pointer to
        // a window still shown.
        m_f->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(ResultatsChoix, TitleClicksSortAndTheMarkStays)
{
    const std::string x = echec();
    ouvrir("Orge@@@10.200 €###Avoine@@@" + x + "###Blé@@@9.500 €###Maïs@@@100.000 €###", 2);
    EXPECT_EQ(m_f->DBGrid->sortOrder(), "RESULTAT");
    capturerEcran(m_f, "resultats-choix.png");
    // Step by step: each click's order of the results, and the marker.
    struct Etape {
        const char* champ;
        std::vector<std::string> lignes;
        std::string ordre;
    };
    // The mark stays on Blé, third in the text, wherever the sort moves it, and the failure row
    // stays at the bottom even in descending order.
    const std::vector<Etape> etapes = {
        {"RESULTAT", {"100.000 €", "10.200 €", "9.500 €*", x}, "RESULTAT DESC"},
        {"RESULTAT", {"9.500 €*", "10.200 €", "100.000 €", x}, "RESULTAT"},
        {"CHAMP1", {x, "9.500 €*", "100.000 €", "10.200 €"}, "CHAMP1"}, // Avoine, Blé, Maïs, Orge
        {"CHAMP1", {"10.200 €", "100.000 €", "9.500 €*", x}, "CHAMP1 DESC"},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.ordre);
        cliquerTitre(e.champ);
        EXPECT_EQ(resultats(), e.lignes);
        EXPECT_EQ(m_f->DBGrid->sortOrder(), e.ordre);
        // The header's sort indicator must follow the clicked column, not only the grid's order
        // string.
        EXPECT_EQ(m_f->DBGrid->horizontalHeader()->sortIndicatorSection(), m_f->DBGrid->columnOfField(e.champ));
    }
    // An order of several fields changes nothing.
    m_f->DBGridOrderChanged("CHAMP1,RESULTAT");
    EXPECT_EQ(resultats(), etapes.back().lignes);
}

// ---- the candidate-feed list ----

struct Ligne {
    // Lines sharing ordre form one group; type goes to DRA_TYPE1LIGNE and type2, the rank within
    // the group, to DRA_TYPE2LIGNE.
    int ordre, type, type2;
    // With 0 DRA_NOALI is left unset and reads back as 0, as the empty line at order 20 does in
    // lignes.
    int noali; // 0: none
    const char* nom;
    bool aJour; // DRA_TOUPDATE
};

// One ration with a feed line, an empty line, a choice list, a custom feed and a mix.
const Ligne kLignes[] = {
    {10, 1, 0, 101, "Foin", true},
    {20, 1, 0, 0, "", false},
    {40, 2, 0, 301, "Orge", false},
    {40, 2, 1, 302, "Maïs", false},
    {40, 2, 2, 303, "Avoine", false},
    {50, 4, 0, 0, "Aliment expert", false},
    {50, 3, 0, 101, "Foin", false},
    {60, 5, 0, 0, "Mélange", false},
    {60, 6, 0, 301, "Orge", false},
    {60, 6, 1, 302, "Maïs", false},
};

// A line as (kind, rank, feed).
using Forme = std::tuple<int, int, int>;

class ListeAliments : public ProgrammeFixture {
protected:
    // The ration's lines are wiped and rebuilt from kLignes while the data module is held busy by
    // the guard returned from Occuper, which lasts until the lambda returns.
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache("Liste.rat", [](TDmRation& dm) {
            dm.RatFichierRation->first();
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            dm.AfficherLignes(true);
            // The cursor is put back on the first row before each removal until the table is
            // empty, so no line of the cow's default ration survives.
            while (!l.isEmpty()) {
                l.first();
                EXPECT_TRUE(l.remove());
            }
            for (const Ligne& d : kLignes) {
                EXPECT_TRUE(l.append());
                l.fieldByName("DRA_ORDRE").setAsInteger(d.ordre);
                l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(d.type);
                l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(d.type2);
                if (d.noali)
                    l.fieldByName("DRA_NOALI").setAsInteger(d.noali);
                l.fieldByName("DRA_NOM").setAsString(d.nom);
                l.fieldByName("DRA_TYPE").setAsString(d.noali == 101 ? "33000" : "33001");
                l.fieldByName("DRA_TOUPDATE").setAsBoolean(d.aJour);
                l.fieldByName("DRA_COUT1").setAsFloat(150);
                EXPECT_TRUE(l.post());
            }
            dm.AfficherLignes(false);
        })));
        // Messages raised while building the ration are dropped so each test counts only its own.
        FmQuantite->activateWindow();
        m_ui.clear();
    }
    // The lines of an order, whatever the filter.
    static std::vector<Forme> lignes(int ordre)
    {
        // The filter and position are saved and restored so a test can read all lines of an order
        // without moving the ration's cursor.
        auto& t = *DmRation->RatFichierDetailRation;
        const bool filtre = t.filtered();
        const vx::Bookmark b = t.bookmark();
        t.setFiltered(false);
        std::vector<Forme> v;
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("DRA_ORDRE").asInteger() == ordre)
                v.emplace_back(t.fieldByName("DRA_TYPE1LIGNE").asInteger(), t.fieldByName("DRA_TYPE2LIGNE").asInteger(),
                               t.fieldByName("DRA_NOALI").asInteger());
        t.setFiltered(filtre);
        t.gotoBookmark(b);
        // Sorting by rank, then kind, then feed gives a fixed order: order 50, two lines of rank
        // 0, comes back as {3,0,101} then {4,0,0}.
        std::sort(v.begin(), v.end(), [](const Forme& a, const Forme& b) {
            return std::tie(std::get<1>(a), std::get<0>(a), std::get<2>(a))
                 < std::tie(std::get<1>(b), std::get<0>(b), std::get<2>(b));
        });
        return v;
    }
    // Counts every line with the filter off; tests compare it before and after to catch lines
    // added or lost anywhere in the ration.
    static int toutes()
    {
        auto& t = *DmRation->RatFichierDetailRation;
        const bool filtre = t.filtered();
        t.setFiltered(false);
        const int n = t.recordCount();
        t.setFiltered(filtre);
        return n;
    }
    // The list opened on the line of that order, act run in it.
    void proposer(int ordre, std::function<void(TFmListeAlimentsOptim*)> act)
    {
        // ProposerListeAlimentsOptim works on the current line, so the cursor is placed on the
        // order first.
        ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        bool vu = false;
        // The watcher is armed before the call because the list is modal and the call blocks until
        // it closes; if no list opens, act never runs and m_ouvert stays false, the refusal case.
        const QPointer<QTimer> attente = quandModal<TFmListeAlimentsOptim>([&](TFmListeAlimentsOptim* d) {
            vu = true;
            act(d);
        });
        ProposerListeAlimentsOptim(*DmRation, FmQuantite);
        // The watcher is stopped so it cannot fire on a later dialog.
        arreter(attente);
        QCoreApplication::processEvents();
        m_ouvert = vu;
    }
    // The feeds of the first rows of the picker's table, added through it.
    static std::vector<int> ajouter(TFmListeAlimentsOptim* d, int nombre)
    {
        std::vector<int> nos;
        // The picker's table is walked from its first row; for nombre 2 the first row is marked,
        // the cursor moves to the second, and Add takes both, so nos holds their numbers in table
        // order.
        const QPointer<QTimer> attente = quandModal<TFmSelectionAliments>([&](TFmSelectionAliments* p) {
            vx::Dataset& aliments = *DmAliments->RatFichierAliment;
            aliments.first();
            // The feeds marked but the last, which the button takes as the current one.
            for (int i = 0; i < nombre; ++i) {
                nos.push_back(aliments.fieldByName("ALI_NO").asInteger());
                if (i + 1 < nombre) {
                    p->Marquer();
                    aliments.next();
                }
            }
            p->btAjouter->click();
        });
        d->btAdd->click();
        arreter(attente);
        return nos;
    }
    // The feed number of each row of the list's grid, top to bottom.
    static std::vector<int> candidats(TFmListeAlimentsOptim* d)
    {
        std::vector<int> v;
        auto& m = d->dbgAlimOptim->gridModel();
        for (int r = 0; r < m.rowCount(); ++r)
            v.push_back(int(m.value(r, "DRA_NOALI").number()));
        return v;
    }
    bool m_ouvert = false;
};

TEST_F(ListeAliments, TwoFeedsAddedToAFeedLineMakeAChoiceListOfThree)
{
    std::vector<int> nos;
    // The mix's size is taken before so the test can show validation on order 10 leaves it
    // untouched.
    const std::size_t melange = lignes(60).size();
    proposer(10, [&](TFmListeAlimentsOptim* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(5015));
        EXPECT_EQ(candidats(d), std::vector<int>{101});
        EXPECT_FALSE(d->pnPasDAliment->isVisible());
        nos = ajouter(d, 2);
        EXPECT_EQ(candidats(d).size(), 3u);
        capturerEcran(d, "liste-aliments.png");
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    ASSERT_EQ(nos.size(), 2u);
    // The line's own feed 101 keeps rank 0 and the picked feeds follow in the order added.
    EXPECT_EQ(lignes(10), (std::vector<Forme>{{2, 0, 101}, {2, 1, nos[0]}, {2, 2, nos[1]}}));
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
    // Validation must release the busy guard it takes on the ration.
    EXPECT_FALSE(DmRation->EstOccupe());
    // The other lines kept.
    EXPECT_EQ(lignes(40).size(), 3u);
    EXPECT_EQ(lignes(60).size(), melange);
}

TEST_F(ListeAliments, RemovingCandidatesTurnsTheListBackToAPlainOrEmptyLine)
{
    struct Cas {
        int ordre;
        int retirer; // candidates removed from the top
        std::vector<Forme> apres;
    };
    // The cases run on the same ration one after another, so each sees the lines the previous one
    // left: 301, 302, 303 shrink to two, then one plain line, then an empty line.
    const std::vector<Cas> cas = {
        {40, 1, {{2, 0, 302}, {2, 1, 303}}},
        {40, 1, {{1, 0, 303}}}, // down to one
        {40, 1, {{1, 0, 0}}},   // none left: an empty line stays
        {20, 0, {{1, 0, 0}}},   // an empty line without change
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ordre * 10 + c.retirer);
        proposer(c.ordre, [&](TFmListeAlimentsOptim* d) {
            for (int i = 0; i < c.retirer; ++i) {
                // Delete acts on the current candidate, so the cursor is moved to the top first.
                d->dbgAlimOptim->dataset()->first();
                d->btDeleteClick();
            }
            // The no-feed panel shows exactly when the list is empty, and Delete is usable only
            // while a candidate remains.
            EXPECT_EQ(d->pnPasDAliment->isVisibleTo(d), candidats(d).empty());
            EXPECT_EQ(d->btDelete->isEnabled(), !candidats(d).empty());
            d->btValider->click();
        });
        EXPECT_TRUE(m_ouvert);
        EXPECT_EQ(lignes(c.ordre), c.apres);
    }
}

TEST_F(ListeAliments, CancelAndUnchangedValidationWriteNothing)
{
    const int avant = toutes();
    // The flag is cleared so any write made by cancel or by an unchanged validation would show.
    DmRation->RatFichierRation->ModifiedFlag = false;
    proposer(40, [&](TFmListeAlimentsOptim* d) {
        d->dbgAlimOptim->dataset()->first();
        d->btDeleteClick();
        d->btAnnuler->click();
    });
    proposer(40, [&](TFmListeAlimentsOptim* d) {
        EXPECT_EQ(candidats(d), (std::vector<int>{301, 302, 303}));
        d->btValider->click();
    });
    EXPECT_EQ(lignes(40), (std::vector<Forme>{{2, 0, 301}, {2, 1, 302}, {2, 2, 303}}));
    EXPECT_EQ(toutes(), avant);
    EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
}

TEST_F(ListeAliments, MixesAndCustomFeedsAreRefusedAndKeepTheirLines)
{
    const int avant = toutes();
    for (int ordre : {60, 50}) {
        SCOPED_TRACE(ordre);
        // Messages are cleared per order so each refusal must raise exactly one message.
        m_ui.clear();
        const std::vector<Forme> lignesAvant = lignes(ordre);
        proposer(ordre, [](TFmListeAlimentsOptim* d) { d->btValider->click(); });
        EXPECT_FALSE(m_ouvert);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, texte(31033));
        EXPECT_EQ(lignes(ordre), lignesAvant);
    }
    EXPECT_EQ(toutes(), avant);
}

TEST_F(ListeAliments, AChangedFeedIsYellowUnlessSwitchedOff)
{
    // The feed of line 10 changed in the library since it was taken.
    {
        // The guard is scoped to the block so the ration is no longer busy when the list opens.
        auto occupe = DmRation->Occuper();
        ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
        ASSERT_TRUE(t().edit());
        t().fieldByName("DRA_TOUPDATE").setAsBoolean(true);
        ASSERT_TRUE(t().post());
    }
    for (bool desactiver : {false, true}) {
        SCOPED_TRACE(desactiver);
        // The name cell turns pale yellow only while library updates are switched on; the number
        // cell's colour does not depend on it.
        RatApp->DesactiverMajAliments = desactiver;
        proposer(10, [&](TFmListeAlimentsOptim* d) {
            DbGrid* g = d->dbgAlimOptim;
            const QColor nom = fond(g, 0, g->columnOfField("DRA_NOM"));
            EXPECT_EQ(nom == JaunePale, !desactiver);
            // The number keeps the forage colour.
            EXPECT_EQ(fond(g, 0, g->columnOfField("DRA_NOALI")), QColor(205, 253, 193));
            d->btAnnuler->click();
        });
        EXPECT_TRUE(m_ouvert);
    }
}

} // namespace
