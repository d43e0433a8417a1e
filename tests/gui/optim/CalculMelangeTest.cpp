// The mix calculator opened from the quantities screen: feeds added through
// the picker, minima typed, the shares calculated and the mix validated into
// the ration; opened again on its head line, the whole calculation is back.
// Refused on the lines whose order holds more than one line of its own.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/DmAliments.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmSelectionAliments.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/forms/FmCalculMelange.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "platform/text/NumberFormat.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <tuple>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;

const QColor Atteinte(251, 253, 151);

// The cell as the grid's painter leaves it.
DbGridCellPaint peint(DbGrid* g, int row, int column)
{
    DbGridCellPaint p;
    p.row = row;
    p.column = column;
    p.background = Qt::white;
    g->onPaintCell(*g, p);
    return p;
}

struct Ligne {
    int ordre, type, type2;
    int noali; // 0: none
    const char* nom;
    double pdin; // a minimum kept by a hidden line; 0: none
};

// One ration: a feed line, an empty line, a choice list, a custom feed, a mix
// that lost its hidden lines and, right after it, a mix whose hidden lines are
// the results (dry-matter basis) and the minima only.
const Ligne kLignes[] = {
    {10, 1, 0, 101, "Foin", 0},
    {20, 1, 0, 0, "", 0},
    {40, 2, 0, 301, "Orge", 0},
    {40, 2, 1, 302, "Maïs", 0},
    {50, 4, 0, 0, "Aliment expert", 0},
    {50, 3, 0, 101, "Foin", 0},
    {60, 5, 0, 0, "Mélange", 0},
    {60, 6, 0, 301, "Orge", 0},
    {60, 6, 1, 302, "Maïs", 0},
    {70, 5, 0, 0, "Mélange", 0},
    {70, 6, 0, 303, "Avoine", 0},
    {70, 7, 0, 0, "", 0},
    {70, 7, 2, 0, "", 95},
};

// A line as (kind, rank, feed).
using Forme = std::tuple<int, int, int>;

class CalculMelange : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        // A comma locale: a typed point must still make a decimal.
        vx::FormatSettings::setDecimalSeparator(',');
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache("Melange.rat", [](TDmRation& dm) {
            dm.RatFichierRation->first();
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            dm.AfficherLignes(true);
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
                if (d.type == 7 && d.type2 == 0)
                    l.fieldByName("DRA_PMS").setAsFloat(100);
                if (d.pdin)
                    l.fieldByName("DRA_PDIN").setAsFloat(d.pdin);
                EXPECT_TRUE(l.post());
            }
            dm.AfficherLignes(false);
        })));
        FmQuantite->activateWindow();
        m_ui.clear();
    }
    void TearDown() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        ProgrammeFixture::TearDown();
    }
    // The lines of an order, whatever the filter, by kind then rank.
    static std::vector<Forme> lignes(int ordre)
    {
        std::vector<Forme> v;
        parcourir(ordre, [&v](vx::Dataset& t) {
            v.emplace_back(t.fieldByName("DRA_TYPE1LIGNE").asInteger(), t.fieldByName("DRA_TYPE2LIGNE").asInteger(),
                           t.fieldByName("DRA_NOALI").asInteger());
        });
        std::sort(v.begin(), v.end());
        return v;
    }
    static void parcourir(int ordre, const std::function<void(vx::Dataset&)>& f)
    {
        auto& t = *DmRation->RatFichierDetailRation;
        const bool filtre = t.filtered();
        const vx::Bookmark b = t.bookmark();
        t.setFiltered(false);
        for (t.first(); !t.eof(); t.next())
            if (t.fieldByName("DRA_ORDRE").asInteger() == ordre)
                f(t);
        t.setFiltered(filtre);
        t.gotoBookmark(b);
    }
    static int toutes()
    {
        int n = 0;
        auto& t = *DmRation->RatFichierDetailRation;
        const bool filtre = t.filtered();
        t.setFiltered(false);
        n = t.recordCount();
        t.setFiltered(filtre);
        return n;
    }
    // The ration's line of that order and kind, positioned for a test to read or write.
    static vx::Dataset& ligne(int ordre, int type)
    {
        const std::array cle{vx::Variant(std::int32_t(ordre)), vx::Variant(std::int32_t(type))};
        EXPECT_TRUE(t().locate("DRA_ORDRE;DRA_TYPE1LIGNE", cle)) << ordre;
        return t();
    }
    // The dialog opened by Ctrl+M on the line of that order, act run in it.
    void ouvrirMelange(int ordre, std::function<void(TFmCalculMelange*)> act)
    {
        ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        bool vu = false;
        const QPointer<QTimer> attente = quandModal<TFmCalculMelange>([&](TFmCalculMelange* d) {
            vu = true;
            act(d);
        });
        DbGrid* valeurs = FmQuantite->dbgAlimentsRation;
        focaliser(valeurs);
        QAction* a = FmQuantite->acDetailCreerMelange;
        ASSERT_TRUE(a->isEnabled());
        QTest::keyClick(valeurs, Qt::Key_M, Qt::ControlModifier);
        arreter(attente);
        QCoreApplication::processEvents();
        m_ouvert = vu;
    }
    // Two concentrates of the library with different PDIN, added through the
    // picker opened by F4; their numbers, the lower PDIN first.
    std::vector<int> ajouterDeux(TFmCalculMelange* d)
    {
        std::vector<int> nos;
        const QPointer<QTimer> attente = quandModal<TFmSelectionAliments>([&](TFmSelectionAliments* p) {
            vx::Dataset& a = *DmAliments->RatFichierAliment;
            std::vector<std::pair<double, int>> vus;
            for (a.first(); !a.eof() && vus.size() < 2; a.next()) {
                const vx::Field& pdin = a.fieldByName("ALI_PDIN");
                if (!a.fieldByName("ALI_UEL").isNull() || a.fieldByName("ALI_PMS").asFloat() <= 0 || pdin.isNull()
                    || pdin.asFloat() <= 0 || (!vus.empty() && std::abs(vus[0].first - pdin.asFloat()) < 10))
                    continue;
                vus.emplace_back(pdin.asFloat(), a.fieldByName("ALI_NO").asInteger());
            }
            ASSERT_EQ(vus.size(), 2u);
            std::sort(vus.begin(), vus.end());
            for (auto& v : vus)
                nos.push_back(v.second);
            a.locate("ALI_NO", vx::Variant(std::int32_t(nos[0])));
            p->Marquer();
            a.locate("ALI_NO", vx::Variant(std::int32_t(nos[1])));
            p->btAjouter->click();
        });
        focaliser(d->dbgAlimOptim);
        QTest::keyClick(d->dbgAlimOptim, Qt::Key_F4);
        arreter(attente);
        QCoreApplication::processEvents();
        return nos;
    }
    // Types a text into the grid's cell of that field (row 0 unless said) and confirms it.
    static void taper(DbGrid* g, const std::string& champ, const QString& texte, int row = 0)
    {
        focaliser(g);
        const QModelIndex i = g->gridModel().index(row, g->columnOfField(champ));
        g->setCurrentIndex(i);
        g->edit(i);
        QLineEdit* ed = nullptr;
        for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                ed = e;
        ASSERT_NE(ed, nullptr) << champ;
        ed->selectAll();
        QTest::keyClicks(ed, texte);
        QTest::keyClick(ed, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static int ligneDe(TFmCalculMelange* d, int no)
    {
        auto& m = d->dbgAlimOptim->gridModel();
        for (int r = 0; r < m.rowCount(); ++r)
            if (int(m.value(r, "DRA_NOALI").number()) == no)
                return r;
        return -1;
    }
    static std::vector<int> composants(TFmCalculMelange* d)
    {
        std::vector<int> v;
        auto& m = d->dbgAlimOptim->gridModel();
        for (int r = 0; r < m.rowCount(); ++r)
            v.push_back(int(m.value(r, "DRA_NOALI").number()));
        return v;
    }
    static double valeur(vx::Dataset& t, const char* champ) { return t.fieldByName(champ).asFloat(); }
    bool m_ouvert = false;
};

TEST_F(CalculMelange, AMixCalculatedOnAFeedLineIsWrittenIntoTheRationAndComesBackWhole)
{
    // Ctrl+M on the feed line: two concentrates, the cheaper one poorer in
    // PDIN; a PDIN minimum halfway takes half of each at least cost.
    std::vector<int> nos, ordre; // by PDIN; as the picker added them
    double milieu = 0, pms = 0, part = 0;
    DmRation->RatFichierRation->ModifiedFlag = false;
    ouvrirMelange(10, [&](TFmCalculMelange* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), texte(5014));
        EXPECT_TRUE(composants(d).empty());
        EXPECT_TRUE(d->PanelHD->isVisibleTo(d));
        EXPECT_FALSE(d->btDelete->isEnabled());
        nos = ajouterDeux(d);
        ordre = composants(d);
        ASSERT_EQ(ordre.size(), 2u);
        EXPECT_FALSE(d->PanelHD->isVisibleTo(d));
        EXPECT_TRUE(d->btDelete->isEnabled());
        vx::Dataset& c = *d->RatLignesMelRation;
        double pdin[2];
        for (int k = 0; k < 2; ++k) {
            c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[std::size_t(k)])));
            pdin[k] = valeur(c, "DRA_PDIN");
            EXPECT_EQ(valeur(c, "DRA_PCTMEL"), 0); // a new component starts with no share
        }
        milieu = std::round((pdin[0] + pdin[1]) / 2 * 10) / 10;
        // Costs typed in the nutrient grid, the box ticked, the minimum typed with a point.
        d->cbOptimCout->click();
        EXPECT_FALSE(d->dbgNutriAlimOptim->isColumnHidden(0));
        EXPECT_FALSE(d->dbgRes->isColumnHidden(0));
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "100", ligneDe(d, nos[0]));
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "200", ligneDe(d, nos[1]));
        taper(d->dbgMin, "DRA_PDIN", QString::number(milieu, 'f', 1));
        EXPECT_DOUBLE_EQ(valeur(*d->RatMelMin, "DRA_PDIN"), milieu);
        QTest::keyClick(d->dbgMin, Qt::Key_F3);
        EXPECT_TRUE(m_ui.messages().empty());
        // As much of the cheaper feed as the minimum allows.
        part = (pdin[1] - milieu) / (pdin[1] - pdin[0]);
        for (int k = 0; k < 2; ++k) {
            c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[std::size_t(k)])));
            EXPECT_NEAR(valeur(c, "DRA_PCTMEL"), 100 * (k ? 1 - part : part), 1e-6);
            pms += valeur(c, "DRA_PMS") * (k ? 1 - part : part);
        }
        EXPECT_NEAR(valeur(*d->RatMelRes, "DRA_PDIN"), milieu, 1e-6);
        EXPECT_EQ(valeur(*d->RatMelState, "DRA_PDIN"), 2);
        // The minimum reached is marked where it was typed.
        EXPECT_EQ(peint(d->dbgMin, 0, d->dbgMin->columnOfField("DRA_PDIN")).background, Atteinte);
        EXPECT_NE(peint(d->dbgMax, 0, d->dbgMax->columnOfField("DRA_PDIN")).background, Atteinte);
        capturer(d, "calcul-melange.png");
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    ASSERT_EQ(ordre.size(), 2u);
    // Head, components, four hidden lines; nothing else of the ration touched.
    EXPECT_EQ(lignes(10), (std::vector<Forme>{{5, 0, 0}, {6, 0, ordre[0]}, {6, 1, ordre[1]},
                                              {7, 0, 0}, {7, 1, 0}, {7, 2, 0}, {7, 3, 0}}));
    EXPECT_EQ(lignes(40).size(), 2u);
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
    EXPECT_FALSE(DmRation->EstOccupe());
    {
        vx::Dataset& tete = ligne(10, 5);
        EXPECT_EQ(tete.fieldByName("DRA_NOM").asString(), texte(27001));
        EXPECT_EQ(valeur(tete, "DRA_KGMS"), 0);
        EXPECT_EQ(valeur(tete, "DRA_KGMB"), 0);
        EXPECT_TRUE(tete.fieldByName("DRA_CALC").asBoolean());
        // Concentrates only: per kg as fed, no fill value.
        EXPECT_NEAR(valeur(tete, "DRA_PDIN"), milieu, 1e-6);
        EXPECT_NEAR(valeur(tete, "DRA_PMS"), pms, 1e-6);
        EXPECT_TRUE(tete.fieldByName("DRA_UEL").isNull());
    }
    // The user's quantities on the head, then the mix opened on it again.
    {
        auto occupe = DmRation->Occuper();
        vx::Dataset& tete = ligne(10, 5);
        ASSERT_TRUE(tete.edit());
        tete.fieldByName("DRA_KGMS").setAsFloat(3);
        tete.fieldByName("DRA_KGMB").setAsFloat(3.4);
        tete.fieldByName("DRA_CALC").setAsBoolean(false);
        ASSERT_TRUE(tete.post());
    }
    ouvrirMelange(10, [&](TFmCalculMelange* d) {
        EXPECT_EQ(composants(d), ordre);
        vx::Dataset& c = *d->RatLignesMelRation;
        c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[0])));
        EXPECT_NEAR(valeur(c, "DRA_PCTMEL"), 100 * part, 1e-6);
        EXPECT_DOUBLE_EQ(valeur(*d->RatMelMin, "DRA_PDIN"), milieu);
        EXPECT_NEAR(valeur(*d->RatMelRes, "DRA_PDIN"), milieu, 1e-6);
        EXPECT_EQ(valeur(*d->RatMelState, "DRA_PDIN"), 2);
        EXPECT_TRUE(d->RatMelMax->fieldByName("DRA_PDIN").isNull());
        EXPECT_EQ(d->cbChoixMBouMS->currentIndex(), 0);
        // The cost switch comes back as it was validated, with its cost column.
        EXPECT_TRUE(d->cbOptimCout->isChecked());
        EXPECT_FALSE(d->dbgNutriAlimOptim->isColumnHidden(0));
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    vx::Dataset& tete = ligne(10, 5);
    EXPECT_EQ(valeur(tete, "DRA_KGMS"), 3);
    EXPECT_EQ(valeur(tete, "DRA_KGMB"), 3.4);
    EXPECT_FALSE(tete.fieldByName("DRA_CALC").asBoolean());
    EXPECT_NEAR(valeur(tete, "DRA_PDIN"), milieu, 1e-6);
    EXPECT_EQ(lignes(10).size(), 7u);
}

TEST_F(CalculMelange, ReopeningTakesOnlyTheMixsOwnHiddenLines)
{
    struct Cas {
        int ordre;
        std::vector<int> composants;
        int base;                // the basis shown
        bool minimum;            // the PDIN minimum kept by a hidden line
    };
    const std::vector<Cas> cas = {
        // No hidden line: the next order's lines stay out.
        {60, {301, 302}, 0, false},
        // Results and minima only: dry-matter basis, minima back, states and maxima empty.
        {70, {303}, 1, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ordre);
        ouvrirMelange(c.ordre, [&](TFmCalculMelange* d) {
            EXPECT_EQ(composants(d), c.composants);
            EXPECT_EQ(d->cbChoixMBouMS->currentIndex(), c.base);
            EXPECT_EQ(d->RatMelMin->fieldByName("DRA_PDIN").isNull(), !c.minimum);
            for (vx::Dataset* u : {d->RatMelRes.get(), d->RatMelState.get(), d->RatMelMin.get(), d->RatMelMax.get()})
                EXPECT_EQ(u->recordCount(), 1);
            EXPECT_TRUE(d->RatMelMax->fieldByName("DRA_PDIN").isNull());
            EXPECT_TRUE(d->RatMelState->fieldByName("DRA_PDIN").isNull());
            d->btAnnuler->click();
        });
        EXPECT_TRUE(m_ouvert);
    }
}

TEST_F(CalculMelange, CancelAndEscapeLeaveTheRationUntouched)
{
    const int avant = toutes();
    DmRation->RatFichierRation->ModifiedFlag = false;
    for (bool echap : {false, true}) {
        SCOPED_TRACE(echap);
        ouvrirMelange(20, [&](TFmCalculMelange* d) {
            ajouterDeux(d);
            QTest::keyClick(d->dbgMin, Qt::Key_F3);
            if (echap)
                QTest::keyClick(d->dbgAlimOptim, Qt::Key_Escape);
            else
                d->btAnnuler->click();
        });
        EXPECT_TRUE(m_ouvert);
        EXPECT_EQ(lignes(20), (std::vector<Forme>{{1, 0, 0}}));
        EXPECT_EQ(toutes(), avant);
        EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
    }
}

TEST_F(CalculMelange, ArrowsMoveBetweenTheStackedGridsInTheSameColumn)
{
    ouvrirMelange(20, [&](TFmCalculMelange* d) {
        const int col = d->dbgRes->columnOfField("DRA_PDIE");
        focaliser(d->dbgRes);
        d->dbgRes->setSelectedColumn(col);
        struct Pas {
            DbGrid* de;
            Qt::Key touche;
            DbGrid* vers;
        };
        const std::vector<Pas> pas = {{d->dbgRes, Qt::Key_Down, d->dbgMin}, {d->dbgMin, Qt::Key_Down, d->dbgMax},
                                      {d->dbgMax, Qt::Key_Down, d->dbgMax}, {d->dbgMax, Qt::Key_Up, d->dbgMin},
                                      {d->dbgMin, Qt::Key_Up, d->dbgRes}};
        for (const Pas& p : pas) {
            SCOPED_TRACE(p.vers->objectName().toStdString());
            QTest::keyClick(p.de, p.touche);
            QCoreApplication::processEvents();
            EXPECT_TRUE(p.vers->hasFocus());
            EXPECT_EQ(p.vers->selectedColumn(), col);
        }
        // Nothing was added under the single bound rows.
        EXPECT_EQ(d->RatMelMax->recordCount(), 1);
        d->btAnnuler->click();
    });
    EXPECT_TRUE(m_ouvert);
}

TEST_F(CalculMelange, TheCriterionGridsStandAlignedWithTheProductionsUnits)
{
    ouvrirMelange(20, [&](TFmCalculMelange* d) {
        d->show();
        QCoreApplication::processEvents();
        DbGrid* n = d->dbgNutriAlimOptim;
        // Fill and energy rebound to the production's codes; the energy column's title in the results is its code.
        EXPECT_EQ(n->column(2).fieldName, "DRA_UEL");
        EXPECT_EQ(n->column(3).fieldName, "DRA_UFL");
        EXPECT_EQ(d->dbgRes->gridModel().headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "UFL");
        for (DbGrid* g : {d->dbgRes, d->dbgMin, d->dbgMax}) {
            SCOPED_TRACE(g->objectName().toStdString());
            EXPECT_EQ(g->column(3).fieldName, "DRA_UFL");
            ASSERT_EQ(g->columnCount(), n->columnCount());
            for (int i = 0; i < n->columnCount(); ++i) {
                EXPECT_EQ(g->isColumnHidden(i), n->isColumnHidden(i)) << i;
                EXPECT_EQ(g->columnViewportPosition(i), n->columnViewportPosition(i)) << i;
            }
            EXPECT_EQ(g->viewport()->width(), n->viewport()->width());
        }
        // Costs hidden until asked for; optional criteria hidden.
        EXPECT_TRUE(n->isColumnHidden(0));
        EXPECT_TRUE(n->isColumnHidden(n->columnOfField("DRA_AMIDRUMEN")));
        EXPECT_FALSE(n->isColumnHidden(n->columnOfField("DRA_PDIN")));
        d->btAnnuler->click();
    });
    EXPECT_TRUE(m_ouvert);
}

// The share bounds are shares of the mix as fed on either basis: switching to
// dry matter keeps them shown, editable and holding.
TEST_F(CalculMelange, TheShareBoundsHoldOnEitherBasis)
{
    ouvrirMelange(20, [&](TFmCalculMelange* d) {
        const std::vector<int> nos = ajouterDeux(d);
        DbGrid* g = d->dbgAlimOptim;
        vx::Dataset& c = *d->RatLignesMelRation;
        // The first feed is the cheaper: without its bound it would make the whole mix.
        d->cbOptimCout->click();
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "100", ligneDe(d, nos[0]));
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "200", ligneDe(d, nos[1]));
        taper(g, "DRA_OPTIQTEMAX", "30", ligneDe(d, nos[0]));
        c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[0])));
        ASSERT_EQ(valeur(c, "DRA_OPTIQTEMAX"), 30);
        for (int base : {1, 0}) {
            SCOPED_TRACE(base);
            m_ui.clear();
            d->cbChoixMBouMS->setCurrentIndex(base);
            const int ligne = ligneDe(d, nos[0]);
            for (const char* champ : {"DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX"}) {
                const QModelIndex i = g->gridModel().index(ligne, g->columnOfField(champ));
                EXPECT_TRUE(g->gridModel().flags(i) & Qt::ItemIsEditable) << champ;
            }
            EXPECT_FALSE(g->gridModel().displayText(ligne, g->columnOfField("DRA_OPTIQTEMAX")).isEmpty());
            QTest::keyClick(d->dbgMin, Qt::Key_F3);
            EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
            c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[0])));
            EXPECT_NEAR(valeur(c, "DRA_PCTMEL"), 30, 1e-6);
            EXPECT_EQ(valeur(c, "DRA_OPTISTATE"), 1);
        }
        d->btAnnuler->click();
    });
    EXPECT_TRUE(m_ouvert);
}

// Wheat (87 % dry matter, 190 per 1000 kg) and wet brewers' grains (24 %, 40),
// wheat held at 50 % of the mix, the cost minimised on the dry-matter basis: the
// mix shows and carries 0.5 x 190 + 0.5 x 40 = 115.00 per 1000 kg as fed, the
// basis on which the ration reads its price, and its title says so (not 157.57,
// the dry-matter shares 0.784 and 0.216 times the as-fed prices).
TEST_F(CalculMelange, TheMixsPriceIsShownOnTheBasisTheRationReadsIt)
{
    ouvrirMelange(20, [&](TFmCalculMelange* d) {
        const std::vector<int> nos = ajouterDeux(d);
        ASSERT_EQ(nos.size(), 2u);
        const int ble = ligneDe(d, nos[0]), dreche = ligneDe(d, nos[1]);
        d->cbOptimCout->click();
        taper(d->dbgNutriAlimOptim, "DRA_PMS", "87", ble);
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "190", ble);
        taper(d->dbgNutriAlimOptim, "DRA_PMS", "24", dreche);
        taper(d->dbgNutriAlimOptim, "DRA_COUT1", "40", dreche);
        taper(d->dbgAlimOptim, "DRA_OPTIQTEMIN", "50", ble);
        taper(d->dbgAlimOptim, "DRA_OPTIQTEMAX", "50", ble);
        const QString avant = d->dbgRes->gridModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        d->cbChoixMBouMS->setCurrentIndex(1);
        QTest::keyClick(d->dbgMin, Qt::Key_F3);
        EXPECT_TRUE(m_ui.messages().empty()) << m_ui.lastMessage();
        vx::Dataset& c = *d->RatLignesMelRation;
        c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[0])));
        EXPECT_NEAR(valeur(c, "DRA_PCTMEL"), 50, 1e-6);
        EXPECT_NEAR(valeur(*d->RatMelRes, "DRA_COUT1"), 115, 1e-6);
        EXPECT_EQ(d->dbgRes->gridModel().displayText(0, 0).toStdString(), vx::formatFloat("0.00", 115));
        // The title names the basis where it said "MS ou brut".
        const QString titre = d->dbgRes->gridModel().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_NE(titre, avant);
        EXPECT_TRUE(titre.endsWith(QString::fromStdString(texte(109721)))) << titre.toStdString();
        capturer(d, "calcul-melange-prix.png");
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    // The head line carries the same price, per kg as fed: no component has a fill value.
    vx::Dataset& tete = ligne(20, 5);
    EXPECT_NEAR(valeur(tete, "DRA_COUT1"), 115, 1e-6);
    EXPECT_TRUE(tete.fieldByName("DRA_UEL").isNull());
}

TEST_F(CalculMelange, LinesThatAreNotAFeedAnEmptyLineOrAMixHeadAreRefused)
{
    const int avant = toutes();
    struct Cas {
        int ordre;
        bool toutesLignes; // the sub-lines shown
        int type;          // the kind of the current line
    };
    const std::vector<Cas> cas = {{40, false, 2}, {50, false, 4}, {60, true, 6}, {70, true, 7}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ordre);
        m_ui.clear();
        DmRation->AfficherLignes(c.toutesLignes);
        const std::vector<Forme> lignesAvant = lignes(c.ordre);
        const std::array cle{vx::Variant(std::int32_t(c.ordre)), vx::Variant(std::int32_t(c.type))};
        ASSERT_TRUE(t().locate("DRA_ORDRE;DRA_TYPE1LIGNE", cle));
        bool vu = false;
        const QPointer<QTimer> attente = quandModal<TFmCalculMelange>([&](TFmCalculMelange* d) {
            vu = true;
            d->btValider->click();
        });
        FmQuantite->acDetailCreerMelange->trigger();
        arreter(attente);
        EXPECT_FALSE(vu);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, texte(100160));
        EXPECT_EQ(lignes(c.ordre), lignesAvant);
    }
    DmRation->AfficherLignes(false);
    EXPECT_EQ(toutes(), avant);
}

TEST_F(CalculMelange, AComponentWithAShareAndNoDryMatterIsNamedAndNothingIsWritten)
{
    const std::vector<Forme> avant = lignes(20);
    ouvrirMelange(20, [&](TFmCalculMelange* d) {
        const std::vector<int> nos = ajouterDeux(d);
        vx::Dataset& c = *d->RatLignesMelRation;
        c.locate("DRA_NOALI", vx::Variant(std::int32_t(nos[1])));
        const std::string nom = c.fieldByName("DRA_NOM").asString();
        // Dry matter cleared in the grid: the calculation names the feed.
        taper(d->dbgNutriAlimOptim, "DRA_PMS", "0", ligneDe(d, nos[1]));
        QTest::keyClick(d->dbgMin, Qt::Key_F3);
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_NE(m_ui.messages()[0].text.find(nom), std::string::npos);
        EXPECT_EQ(m_ui.messages()[0].title, texte(100007));
        // Shares given by hand: the validation refuses too, and the dialog stays.
        for (c.first(); !c.eof(); c.next()) {
            ASSERT_TRUE(c.edit());
            c.fieldByName("DRA_PCTMEL").setAsFloat(50);
            ASSERT_TRUE(c.post());
        }
        d->btValider->click();
        ASSERT_EQ(m_ui.messages().size(), 2u);
        EXPECT_NE(m_ui.messages()[1].text.find(nom), std::string::npos);
        EXPECT_TRUE(d->isVisible());
        d->btAnnuler->click();
    });
    EXPECT_TRUE(m_ouvert);
    EXPECT_EQ(lignes(20), avant);
}

} // namespace
