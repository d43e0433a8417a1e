// The custom compound feed dialog, opened from the quantities screen's
// custom-feed command on a ration of plain lines and one existing custom feed,
// over a small manufacturer file: the candidates by rule, the space toggle,
// the head and components written, an existing feed's changed candidates
// written back, the updates from a file, the price, Cancel after each of them,
// a file that does not load, and the rights.
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/ZephraUser.h"
#include "feeds/DmAliments.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/ServicesOptimisation.h"
#include "optim/forms/FmListeAlimentsCarte.h"
#include "optim/forms/FmSelectFichierAliCarte.h"
#include "platform/dataset/Dataset.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatParametres.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QComboBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace {

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using Choix = IServicesOptimisation::ChoixAlimentCarte;

// The chooser answers as scripted; the rest is the window's own service.
struct ChoixScriptes : IServicesOptimisation {
    // The window's own service; every call except the chooser is forwarded to it. It stays null
    // until SetUp stores it.
    IServicesOptimisation* reel = nullptr;
    // Answers are used front first, one per chooser call; once none is left, a default Choix is
    // returned, which the tests treat as a cancelled chooser.
    std::vector<Choix> reponses;
    // Counts every chooser call, including the ones answered with a default Choix.
    int appels = 0;
    void OptimiserRation(double a, double b, double c) override { reel->OptimiserRation(a, b, c); }
    void ProposerListeAliments() override { reel->ProposerListeAliments(); }
    Choix ChoisirFichierAliCarte() override
    {
        ++appels;
        if (reponses.empty())
            return {};
        Choix c = reponses.front();
        reponses.erase(reponses.begin());
        return c;
    }
    void CreateCarte(const std::string& f, const std::string& type, const std::string& tarif, double montant) override
    {
        reel->CreateCarte(f, type, tarif, montant);
    }
};

// A raw material of the manufacturer file.
struct Matiere {
    int no;
    const char* nom;
    double cout;
    // No margin leaves ALI_OPTIMARGE unset; with "%" the price is the cost times the margin over
    // 100 (200 at 110 gives 220), with "€" the margin is added (300 + 20 gives 320).
    std::optional<double> marge;
    const char* typeMarge;
    std::optional<double> min, max;
    const char* unite;
    bool choisie;
    // A non-empty value marks the material as an adjuvant, which the grid shows with its number in
    // angle brackets, as "<502>".
    const char* adjuvant;
};

// 504 has out-of-range bounds, 150 and -5, and a long name that the column width has to show
// whole.
const Matiere kUsine[] = {
    {501, "Orge usine", 200, 110, "%", 5, 30, "Kg", true, ""},
    {502, "Tourteau", 300, 20, "€", 0, 0, "", true, "QUARLO"},
    {503, "Mélasse", 150, std::nullopt, "", 100, 100, "%", false, ""},
    {504, "Urée alimentaire enrobée à libération lente", 400, 10, "%", 150, -5, "", false, ""},
};

// A ration line of the fixture workbook.
struct Ligne {
    int ordre, type, type2;
    // 0 writes no DRA_NOALI, so the line reads back as number 0, the key the tests use for the
    // existing feed's head.
    int noali; // 0: none
    const char* nom;
    double cout;
    // Without a value DRA_PCTMEL stays null: the candidate had no share in the past optimisation.
    std::optional<double> part; // DRA_PCTMEL
    double prixVente;
    bool choisie;
};

// Two plain lines, and an existing custom feed without identity whose
// components hold the shares of a past optimisation.
const Ligne kLignes[] = {
    {10, 1, 0, 101, "Foin", 150, std::nullopt, 0, false},
    {20, 1, 0, 102, "Orge", 180, std::nullopt, 0, false},
    {50, 4, 0, 0, "Aliment maison", 180, std::nullopt, 0, false},
    {50, 3, 3, 501, "Orge usine", 200, 60, 220, true},
    {50, 3, 2, 502, "Tourteau", 300, 40, 320, true},
    {50, 3, 1, 503, "Mélasse", 150, std::nullopt, 150, false},
};

// Each test starts on a ration of the lines below, with the scripted chooser installed and the
// optimisation panel shown.
class AlimentCarte : public ProgrammeFixture {
protected:
    void SetUp() override
    {
        ProgrammeFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        ASSERT_NO_FATAL_FAILURE(ouvrirFenetre(uneVache("Carte.rat", [](TDmRation& dm) {
            dm.RatFichierRation->first();
            auto occupe = dm.Occuper();
            auto& l = *dm.RatFichierDetailRation;
            // Every line of the ration goes, hidden components too.
            const int no = dm.RatFichierRation->fieldByName("RAT_NORAT").asInteger();
            const bool filtre = l.filtered();
            l.setFiltered(false);
            // After each remove the scan starts again from the first line, and the loop ends only
            // when a full pass finds no line of this ration.
            for (bool reste = true; reste;) {
                reste = false;
                for (l.first(); !l.eof(); l.next())
                    if (l.fieldByName("DRA_NORAT").asInteger() == no) {
                        EXPECT_TRUE(l.remove());
                        reste = true;
                        break;
                    }
            }
            l.setFiltered(filtre);
            dm.AfficherLignes(true);
            for (const Ligne& d : kLignes) {
                EXPECT_TRUE(l.append());
                l.fieldByName("DRA_ORDRE").setAsInteger(d.ordre);
                l.fieldByName("DRA_TYPE1LIGNE").setAsInteger(d.type);
                l.fieldByName("DRA_TYPE2LIGNE").setAsInteger(d.type2);
                if (d.noali)
                    l.fieldByName("DRA_NOALI").setAsInteger(d.noali);
                l.fieldByName("DRA_NOM").setAsString(d.nom);
                l.fieldByName("DRA_COUT1").setAsFloat(d.cout);
                l.fieldByName("DRA_KGMS").setAsFloat(2);
                l.fieldByName("DRA_PDIN").setAsFloat(100);
                if (d.part)
                    l.fieldByName("DRA_PCTMEL").setAsFloat(*d.part);
                // Candidates get their sale price, their selection and bounds of 0 to 100 %.
                if (d.type == 3) {
                    l.fieldByName("DRA_OPTIPXVENTE").setAsFloat(d.prixVente);
                    l.fieldByName("DRA_SELECTED").setAsBoolean(d.choisie);
                    l.fieldByName("DRA_OPTIQTEMIN").setAsFloat(0);
                    l.fieldByName("DRA_OPTIQTEMAX").setAsFloat(100);
                    l.fieldByName("DRA_OPTIUNITE").setAsString("%");
                }
                // The existing feed's head gets no version: its identity is given by the dialog on
                // opening.
                if (d.type == 4)
                    l.fieldByName("DRA_OPTIVERSION").clear();
                EXPECT_TRUE(l.post());
            }
            dm.AfficherLignes(false);
        })));
        ASSERT_NO_FATAL_FAILURE(ecrireUsine(m_root + "Usine.ali", kUsine));
        // The real service is kept in reel before the scripted chooser takes its place; TearDown
        // puts it back only if the chooser is still installed, since the last test restores it
        // itself.
        m_choix.reel = ServicesOptimisation;
        ServicesOptimisation = &m_choix;
        FmQuantite->activateWindow();
        // F9 is pressed only when the panel is hidden, so a panel already shown is left as it is.
        if (!FmQuantite->pnOptimize->isVisible())
            QTest::keyClick(m_w.get(), Qt::Key_F9);
        QCoreApplication::processEvents();
        ASSERT_TRUE(FmQuantite->pnOptimize->isVisible());
        // The modified flag is reset, so the tests' checks on it see only what the dialog writes.
        DmRation->RatFichierRation->ModifiedFlag = false;
        m_ui.clear();
    }
    void TearDown() override
    {
        if (ServicesOptimisation == &m_choix)
            ServicesOptimisation = m_choix.reel;
        ProgrammeFixture::TearDown();
    }

    // A manufacturer file of those raw materials, closed again after.
    template <std::size_t N>
    void ecrireUsine(const std::string& fichier, const Matiere (&matieres)[N])
    {
        auto& u = *DmAliments->RatFichierAlimentsUsine;
        // The manufacturer dataset is reopened before the appends and again after the save.
        u.close();
        u.open();
        for (const Matiere& m : matieres) {
            ASSERT_TRUE(u.append());
            u.fieldByName("ALI_NO").setAsInteger(m.no);
            u.fieldByName("ALI_NOM").setAsString(m.nom);
            u.fieldByName("ALI_TYPE").setAsString("33001");
            u.fieldByName("ALI_PMS").setAsFloat(88);
            u.fieldByName("ALI_UFL").setAsFloat(1.1);
            // PDIN is the number minus 400: 501 gets 101 and 504 gets 104, the values the
            // validation test expects.
            u.fieldByName("ALI_PDIN").setAsFloat(m.no - 400);
            u.fieldByName("ALI_COUT1").setAsFloat(m.cout);
            if (m.marge)
                u.fieldByName("ALI_OPTIMARGE").setAsFloat(*m.marge);
            u.fieldByName("ALI_OPTITYPEMARGE").setAsString(m.typeMarge);
            if (m.min)
                u.fieldByName("ALI_DEFOPTIMIN").setAsFloat(*m.min);
            if (m.max)
                u.fieldByName("ALI_DEFOPTIMAX").setAsFloat(*m.max);
            u.fieldByName("ALI_OPTIUNITE").setAsString(m.unite);
            u.fieldByName("ALI_OPTIDEFSELECT").setAsBoolean(m.choisie);
            u.fieldByName("ALI_OPTIADJUV").setAsString(m.adjuvant);
            // Only 501 carries a minimum incorporation, 70.
            u.fieldByName("ALI_OPTIMININC").setAsFloat(m.no == 501 ? 70 : 0);
            ASSERT_TRUE(u.post());
        }
        TESFichierAliment& f = *RatApp->FichierAliment;
        f.NomFichierUsine = fichier;
        // The description becomes the second part of the dialog's title, after the feed type.
        f.EnteteUsine.setDescription("Usine du Nord Velantix");
        ASSERT_TRUE(f.EnregistrerFichiersAliment(u, TESFichierAliment::PartieUsine, false)) << f.DerniereErreur();
        u.close();
        u.open();
    }

    Choix choix(const char* tarif = "", double montant = 0, const std::string& fichier = {}) const
    {
        // The default file is Usine.ali; "Aliment VL" is the feed type that opens every title, and
        // a non-empty tariff is appended in brackets.
        return {fichier.empty() ? m_root + "Usine.ali" : fichier, tarif, "Aliment VL", montant};
    }

    // The custom-feed command on the line of that order, act run in the dialog.
    void commande(int ordre, std::function<void(TFmListeAlimentsCarte*)> act)
    {
        // The command acts on the line the cursor stands on.
        ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(ordre))));
        bool vu = false;
        const QPointer<QTimer> attente = quandModal<TFmListeAlimentsCarte>([&](TFmListeAlimentsCarte* d) {
            vu = true;
            act(d);
            // Cancel is clicked when act left the dialog open, so the modal dialog never keeps
            // trigger() from returning.
            if (d->isVisible())
                d->btAnnuler->click();
        });
        FmQuantite->MenuCreerAlimentCarte->trigger();
        arreter(attente);
        QCoreApplication::processEvents();
        // False when the dialog never appeared, as after a cancelled chooser or a file that does
        // not load.
        m_ouvert = vu;
    }

    static vx::Dataset& travail() { return *DmRation->RatLignesRation; }
    // The view row of a candidate.
    static int rang(DbGrid* g, int no)
    {
        for (int r = 0; r < g->gridModel().rowCount(); ++r)
            if (int(g->gridModel().value(r, "DRA_NOALI").number()) == no)
                return r;
        // -1 when no row holds that number.
        return -1;
    }
    static vx::Variant valeur(TFmListeAlimentsCarte* d, int no, const char* champ)
    {
        return d->dbgAlimOptim->gridModel().value(rang(d->dbgAlimOptim, no), champ);
    }
    static std::vector<int> candidats(TFmListeAlimentsCarte* d)
    {
        std::vector<int> v;
        for (int r = 0; r < d->dbgAlimOptim->gridModel().rowCount(); ++r)
            v.push_back(int(d->dbgAlimOptim->gridModel().value(r, "DRA_NOALI").number()));
        return v;
    }
    // Types a text into a cell and commits it with Return.
    static void taper(DbGrid* g, int row, const char* champ, const QString& texte)
    {
        // The cell is made current and its editor opened; the last visible line edit in the
        // viewport is taken as that editor.
        const QModelIndex i = g->gridModel().index(row, g->columnOfField(champ));
        g->setFocus();
        g->setCurrentIndex(i);
        g->edit(i);
        QLineEdit* ed = nullptr;
        for (auto* e : g->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                ed = e;
        ASSERT_NE(ed, nullptr);
        // The old text is selected first, so the typed text replaces it; Return commits the cell.
        ed->selectAll();
        QTest::keyClicks(ed, texte);
        QTest::keyClick(ed, Qt::Key_Return);
        QApplication::processEvents();
    }
    static void espace(DbGrid* g, int row)
    {
        g->setFocus();
        // Space is sent with column 1 current; the tests use it to toggle the row's selection.
        g->setCurrentIndex(g->gridModel().index(row, 1));
        QTest::keyClick(g, Qt::Key_Space);
        QApplication::processEvents();
    }

    // A line of the ration, whatever the filter.
    struct Vue {
        int type = -1, type2 = -1;
        std::string nom, guid, version, unite;
        // min and max start at -1 and noMelVide at true, the values kept when a line is not found.
        double cout = 0, prixVente = 0, min = -1, max = -1, pdin = 0;
        bool choisie = false, optiCalc = false, noMelVide = true;
    };
    // Keyed by line type and feed number; a line without a number reads 0, so the existing head is
    // {4, 0}, and the new head made from the hay line is {4, 101}. Two lines with the same key
    // would keep only the last.
    static std::map<std::pair<int, int>, Vue> lignes(int ordre)
    {
        auto& l = t();
        const bool filtre = l.filtered();
        // The bookmark brings the cursor back after the scan, which the check that the cursor
        // stays on order 10 relies on.
        const vx::Bookmark b = l.bookmark();
        l.setFiltered(false);
        std::map<std::pair<int, int>, Vue> v;
        for (l.first(); !l.eof(); l.next()) {
            if (l.fieldByName("DRA_ORDRE").asInteger() != ordre)
                continue;
            Vue x;
            x.type = l.fieldByName("DRA_TYPE1LIGNE").asInteger();
            x.type2 = l.fieldByName("DRA_TYPE2LIGNE").asInteger();
            x.nom = l.fieldByName("DRA_NOM").asString();
            x.guid = l.fieldByName("DRA_OPTIGUID").asString();
            x.version = l.fieldByName("DRA_OPTIVERSION").asString();
            x.unite = l.fieldByName("DRA_OPTIUNITE").asString();
            x.cout = l.fieldByName("DRA_COUT1").asFloat();
            x.prixVente = l.fieldByName("DRA_OPTIPXVENTE").asFloat();
            x.min = l.fieldByName("DRA_OPTIQTEMIN").asFloat();
            x.max = l.fieldByName("DRA_OPTIQTEMAX").asFloat();
            x.pdin = l.fieldByName("DRA_PDIN").asFloat();
            x.choisie = l.fieldByName("DRA_SELECTED").asBoolean();
            x.optiCalc = l.fieldByName("DRA_OPTICALC").asBoolean();
            x.noMelVide = l.fieldByName("DRA_NOMEL").isNull();
            v[{x.type, l.fieldByName("DRA_NOALI").asInteger()}] = x;
        }
        l.setFiltered(filtre);
        l.gotoBookmark(b);
        return v;
    }
    // Every value of every line of the ration, in a fixed order.
    static std::vector<std::string> instantane()
    {
        auto& l = t();
        const bool filtre = l.filtered();
        l.setFiltered(false);
        std::vector<std::string> v;
        for (l.first(); !l.eof(); l.next()) {
            std::string s;
            for (int i = 0; i < l.fieldCount(); ++i)
                s += l.field(i).asString() + "|";
            v.push_back(s);
        }
        l.setFiltered(filtre);
        // Sorting makes the snapshot independent of line order, so any changed value makes two
        // snapshots differ.
        std::sort(v.begin(), v.end());
        return v;
    }
    // Writes a value into a ration line behind the dialog's back.
    static void poser(int ordre, int type, int noali, const char* champ, double valeur)
    {
        auto& l = t();
        const bool filtre = l.filtered();
        l.setFiltered(false);
        auto occupe = DmRation->Occuper();
        // Only the first line matching order, type and number is written; with no match nothing
        // changes.
        for (l.first(); !l.eof(); l.next())
            if (l.fieldByName("DRA_ORDRE").asInteger() == ordre && l.fieldByName("DRA_TYPE1LIGNE").asInteger() == type
                && l.fieldByName("DRA_NOALI").asInteger() == noali) {
                ASSERT_TRUE(l.edit());
                l.fieldByName(champ).setAsFloat(valeur);
                ASSERT_TRUE(l.post());
                break;
            }
        l.setFiltered(filtre);
    }

    ChoixScriptes m_choix;
    bool m_ouvert = false;
};

TEST_F(AlimentCarte, ANewFeedOffersTheManufacturerFileByTheRules)
{
    struct Attendu {
        int no;
        double prix;
        double min, max;
        const char* unite;
        bool choisie;
        int rang2;
        const char* numero; // as the grid shows it
    };
    struct Cas {
        const char* tarif;
        double montant;
        std::string titre;
        std::vector<Attendu> attendus; // in the grid's order
    };
    // In grid order the selected come first, and the second line type counts down from 4 to 1.
    const std::vector<Cas> cas = {
        // Margins: 110 % of 200, 300 + 20, none, 10 % of 400; defaults of 0, 100 and beyond give 0 and 100.
        {"", 0, "Aliment VL, Usine du Nord Velantix",
         {{501, 220, 5, 30, "Kg", true, 4, "501"},
          {502, 320, 0, 100, "%", true, 3, "<502>"},
          {503, 150, 0, 100, "%", false, 2, "503"},
          {504, 40, 0, 100, "%", false, 1, "504"}}},
        // A tariff is added to the cost whatever the margins.
        {"Vrac", 15, "Aliment VL, Usine du Nord Velantix (Vrac)",
         {{501, 215, 5, 30, "Kg", true, 4, "501"},
          {502, 315, 0, 100, "%", true, 3, "<502>"},
          {503, 165, 0, 100, "%", false, 2, "503"},
          {504, 415, 0, 100, "%", false, 1, "504"}}},
    };
    // The production's energy unit is read from the current parameters, to name the nutrient
    // grid's fourth column.
    const std::string uf = GetParamField(RatApp->ParametresCourants, "TypeUF", "PAR_FORMULE");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tarif);
        m_choix.reponses = {choix(c.tarif, c.montant)};
        commande(10, [&](TFmListeAlimentsCarte* d) {
            EXPECT_FALSE(d->EnModification());
            EXPECT_EQ(d->windowTitle().toStdString(), c.titre);
            EXPECT_EQ(d->btValider->text().toStdString(), texte(100125));
            EXPECT_EQ(d->btCalcPrix->text().toStdString(), texte(100209));
            ASSERT_EQ(d->dbgAlimOptim->gridModel().rowCount(), int(c.attendus.size()));
            for (std::size_t r = 0; r < c.attendus.size(); ++r) {
                const Attendu& a = c.attendus[r];
                SCOPED_TRACE(a.no);
                auto& m = d->dbgAlimOptim->gridModel();
                EXPECT_EQ(int(m.value(int(r), "DRA_NOALI").number()), a.no);
                EXPECT_EQ(m.displayText(int(r), 0).toStdString(), a.numero);
                EXPECT_DOUBLE_EQ(m.value(int(r), "DRA_OPTIPXVENTE").number(), a.prix);
                EXPECT_DOUBLE_EQ(m.value(int(r), "DRA_OPTIQTEMIN").number(), a.min);
                EXPECT_DOUBLE_EQ(m.value(int(r), "DRA_OPTIQTEMAX").number(), a.max);
                EXPECT_EQ(m.value(int(r), "DRA_OPTIUNITE").string(), a.unite);
                EXPECT_EQ(m.value(int(r), "DRA_SELECTED").boolean(), a.choisie);
                EXPECT_EQ(int(m.value(int(r), "DRA_TYPE2LIGNE").number()), a.rang2);
                // No candidate has a quantity before any optimisation.
                EXPECT_TRUE(m.value(int(r), "DRA_KGMB").isNull());
            }
            // The production's energy unit fourth; the price titled with the currency.
            EXPECT_EQ(d->dbgNutriAlimOptim->column(3).fieldName, "DRA_" + uf);
            const std::string prix = d->dbgNutriAlimOptim->column(1).title.toStdString();
            // The price title must have its currency placeholder replaced and show a unit per
            // quantity.
            EXPECT_EQ(prix.find("%M1"), std::string::npos) << prix;
            EXPECT_NE(prix.find("/"), std::string::npos) << prix;
            EXPECT_EQ(d->dbgNutriAlimOptim->column(0).title.toStdString(), texte(100206));
            // Every candidate's name shows whole in its column.
            for (int r = 0; r < d->dbgAlimOptim->gridModel().rowCount(); ++r) {
                const QString nom = d->dbgAlimOptim->gridModel().displayText(r, 1);
                EXPECT_GE(d->dbgAlimOptim->columnWidth(1), d->dbgAlimOptim->fontMetrics().horizontalAdvance(nom))
                    << nom.toStdString();
            }
            // The screenshot is taken only in the tariff case.
            if (*c.tarif)
                capturer(d, "aliment-carte.png");
        });
        EXPECT_TRUE(m_ouvert);
    }
    // One chooser call per case, since each opening is of a new feed.
    EXPECT_EQ(m_choix.appels, 2);
}

TEST_F(AlimentCarte, SpaceTogglesAndValidationMakesTheHeadAndItsComponents)
{
    // Snapshot taken before the dialog, to show after validation that the ration changed.
    const std::vector<std::string> avant = instantane();
    std::string titre;
    m_choix.reponses = {choix()};
    commande(10, [&](TFmListeAlimentsCarte* d) {
        titre = d->windowTitle().toStdString();
        EXPECT_FALSE(d->Modifie());
        // 501 leaves the selection and its place at the top.
        espace(d->dbgAlimOptim, rang(d->dbgAlimOptim, 501));
        EXPECT_FALSE(valeur(d, 501, "DRA_SELECTED").boolean());
        // DRA_NOMEL set to 1 is the dialog's mark of a changed candidate.
        EXPECT_EQ(valeur(d, 501, "DRA_NOMEL").number(), 1);
        EXPECT_TRUE(d->Modifie());
        // Selected candidates stay ahead, so 502 moves up once 501 is no longer selected.
        EXPECT_EQ(candidats(d), (std::vector<int>{502, 501, 503, 504}));
        espace(d->dbgAlimOptim, rang(d->dbgAlimOptim, 503));
        EXPECT_TRUE(valeur(d, 503, "DRA_SELECTED").boolean());
        // 503, just selected, joins the selected ahead of 501.
        EXPECT_EQ(candidats(d), (std::vector<int>{502, 503, 501, 504}));
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    const auto l = lignes(10);
    // The head plus the four candidates of the file.
    ASSERT_EQ(l.size(), 5u);
    // The command's line, the hay of number 101, became the head and keeps its number and its cost
    // of 150.
    const Vue& tete = l.at({4, 101});
    EXPECT_EQ(tete.type2, 0);
    EXPECT_EQ(tete.nom, titre);
    EXPECT_TRUE(tete.optiCalc);
    EXPECT_EQ(tete.min, 0);
    EXPECT_EQ(tete.max, 10);
    EXPECT_EQ(tete.unite, "kg");
    // 36 characters without braces: a GUID written in its plain hyphenated form.
    EXPECT_EQ(tete.guid.size(), 36u);
    EXPECT_EQ(tete.guid.find('{'), std::string::npos);
    EXPECT_EQ(tete.version, "0");
    EXPECT_EQ(tete.cout, 150) << "the line's other fields stay";
    // Numbered in the list's order; the values by rule; no mix number.
    struct Composant {
        int no, rang2;
        bool choisie;
        double prix, min, max, pdin;
    };
    // The second line type follows the list's final order, 502, 503, 501, 504, numbered 4 to 1;
    // PDIN is the file's number minus 400.
    for (const Composant& c : {Composant{502, 4, true, 320, 0, 100, 102}, Composant{503, 3, true, 150, 0, 100, 103},
                               Composant{501, 2, false, 220, 5, 30, 101}, Composant{504, 1, false, 40, 0, 100, 104}}) {
        SCOPED_TRACE(c.no);
        ASSERT_TRUE(l.count({3, c.no}));
        const Vue& v = l.at({3, c.no});
        EXPECT_EQ(v.type2, c.rang2);
        EXPECT_EQ(v.choisie, c.choisie);
        EXPECT_DOUBLE_EQ(v.prixVente, c.prix);
        EXPECT_DOUBLE_EQ(v.min, c.min);
        EXPECT_DOUBLE_EQ(v.max, c.max);
        EXPECT_DOUBLE_EQ(v.pdin, c.pdin);
        EXPECT_TRUE(v.noMelVide) << "the dialog's change mark is no mix number";
    }
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);
    // No busy state is left held once the dialog has closed.
    EXPECT_FALSE(DmRation->EstOccupe());
    EXPECT_EQ(t().fieldByName("DRA_ORDRE").asInteger(), 10);
    // The other lines as they were.
    EXPECT_EQ(lignes(50).size(), 4u);
    EXPECT_EQ(lignes(20).size(), 1u);
    // The snapshot differs because the hay line became a head and four candidates were added.
    EXPECT_NE(instantane(), avant);
}

TEST_F(AlimentCarte, ReopeningWritesBackOnlyTheChangedCandidates)
{
    std::string guid;
    commande(50, [&](TFmListeAlimentsCarte* d) {
        EXPECT_TRUE(d->EnModification());
        // The existing feed's candidates come from the ration, so no file is chosen.
        EXPECT_EQ(m_choix.appels, 0) << "an existing feed needs no chooser";
        const std::string titre = d->windowTitle().toStdString();
        ASSERT_EQ(titre.rfind("Aliment maison - ", 0), 0u) << titre;
        EXPECT_EQ(titre.substr(titre.size() - 2), "-0");
        // "Aliment maison - " is 17 characters long, so the GUID runs from 17 to the size less 19,
        // which drops the prefix and the two-character "-0".
        guid = titre.substr(17, titre.size() - 19);
        // The last optimisation's order: the selected by share, then the others.
        EXPECT_EQ(candidats(d), (std::vector<int>{501, 502, 503}));
        // Opening marks no candidate as changed.
        EXPECT_EQ(valeur(d, 501, "DRA_NOMEL").number(), 0);
        // A decimal comma and a decimal point are both read.
        taper(d->dbgNutriAlimOptim, rang(d->dbgNutriAlimOptim, 501), "DRA_PDIN", "123,5");
        taper(d->dbgAlimOptim, rang(d->dbgAlimOptim, 502), "DRA_OPTIQTEMAX", "45.5");
        EXPECT_EQ(valeur(d, 501, "DRA_NOMEL").number(), 1);
        EXPECT_EQ(valeur(d, 502, "DRA_NOMEL").number(), 1);
        EXPECT_EQ(valeur(d, 503, "DRA_NOMEL").number(), 0);
        EXPECT_TRUE(d->Modifie());
        // Meanwhile the ration's unchanged candidate holds another value.
        poser(50, 3, 503, "DRA_PDIN", 999);
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    const auto l = lignes(50);
    EXPECT_DOUBLE_EQ(l.at({3, 501}).pdin, 123.5);
    EXPECT_DOUBLE_EQ(l.at({3, 502}).max, 45.5);
    EXPECT_DOUBLE_EQ(l.at({3, 503}).pdin, 999) << "an unchanged candidate is not written";
    for (int no : {501, 502, 503})
        EXPECT_TRUE(l.at({3, no}).noMelVide) << no;
    EXPECT_EQ(l.at({4, 0}).guid, guid) << "the identity shown is the one kept";
    EXPECT_EQ(l.at({4, 0}).version, "0");
    EXPECT_EQ(l.at({4, 0}).nom, "Aliment maison");
    EXPECT_TRUE(DmRation->RatFichierRation->ModifiedFlag);

    // Opened again with nothing changed, the feed validates without a write.
    DmRation->RatFichierRation->ModifiedFlag = false;
    const std::vector<std::string> avant = instantane();
    commande(50, [&](TFmListeAlimentsCarte* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Aliment maison - " + guid + "-0");
        d->btValider->click();
    });
    EXPECT_TRUE(m_ouvert);
    EXPECT_EQ(instantane(), avant);
    EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
}

TEST_F(AlimentCarte, UpdatesRefreshPricesOrBoundsAndRenameTheFeedOnValidation)
{
    // The manufacturer's new prices and defaults: 503 gone, 505 new.
    const Matiere nouvelles[] = {
        {501, "Orge usine", 250, 110, "%", 10, 40, "%", true, ""},
        {502, "Tourteau", 320, 20, "€", 2, 50, "Kg", true, "QUARLO"},
        {505, "Pulpe", 170, std::nullopt, "", 0, 100, "", true, ""},
    };
    ASSERT_NO_FATAL_FAILURE(ecrireUsine(m_root + "Usine2.ali", nouvelles));
    std::string titre;
    // The first answer cancels the chooser; the second is used by the price update with a tariff
    // of 7; the third, with no tariff, by the bounds update.
    m_choix.reponses = {Choix{}, choix("Sac", 7, m_root + "Usine2.ali"), choix("", 0, m_root + "Usine2.ali")};
    commande(50, [&](TFmListeAlimentsCarte* d) {
        // The chooser cancelled: nothing happens.
        const QString avant = d->windowTitle();
        d->btUpdatePrix->click();
        EXPECT_EQ(d->windowTitle(), avant);
        EXPECT_FALSE(d->Modifie());
        EXPECT_EQ(valeur(d, 501, "DRA_COUT1").number(), 200);

        d->btUpdatePrix->click();
        EXPECT_TRUE(d->Modifie());
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_COUT1").number(), 250);
        // With a tariff the sale price is the cost plus 7: 250 gives 257, and 320 gives 327.
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_OPTIPXVENTE").number(), 257);
        EXPECT_DOUBLE_EQ(valeur(d, 502, "DRA_OPTIPXVENTE").number(), 327);
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_OPTIQTEMAX").number(), 100) << "prices only";
        EXPECT_DOUBLE_EQ(valeur(d, 503, "DRA_COUT1").number(), 150) << "not in the file: left alone";
        EXPECT_EQ(valeur(d, 503, "DRA_NOMEL").number(), 0);
        // 505 is in the new file but has no candidate line, so the list keeps three rows.
        EXPECT_EQ(candidats(d).size(), 3u) << "a feed without candidate is not added";
        const std::string t1 = d->windowTitle().toStdString();
        EXPECT_EQ(t1.rfind("Aliment VL, Usine du Nord Velantix (Sac) - ", 0), 0u) << t1;
        EXPECT_EQ(t1.substr(t1.size() - 2), "-0");

        // The bounds update consumes the third answer: 501 takes 10 to 40, and 502 its unit Kg and
        // a maximum of 50.
        d->btUpdateContraintes->click();
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_OPTIQTEMIN").number(), 10);
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_OPTIQTEMAX").number(), 40);
        EXPECT_EQ(valeur(d, 502, "DRA_OPTIUNITE").string(), "Kg");
        EXPECT_DOUBLE_EQ(valeur(d, 502, "DRA_OPTIQTEMAX").number(), 50);
        EXPECT_DOUBLE_EQ(valeur(d, 501, "DRA_OPTIPXVENTE").number(), 257) << "bounds only";
        titre = d->windowTitle().toStdString();
        EXPECT_NE(titre, t1) << "each update gives a new identity";
        d->btValider->click();
    });
    ASSERT_TRUE(m_ouvert);
    const auto l = lignes(50);
    const Vue& tete = l.at({4, 0});
    // The head takes the name of the last update, whose choice has no tariff, and no "(Sac)".
    EXPECT_EQ(tete.nom, "Aliment VL, Usine du Nord Velantix");
    EXPECT_EQ(tete.nom + " - " + tete.guid + "-" + tete.version, titre);
    EXPECT_DOUBLE_EQ(l.at({3, 501}).cout, 250);
    EXPECT_DOUBLE_EQ(l.at({3, 501}).prixVente, 257);
    EXPECT_DOUBLE_EQ(l.at({3, 501}).max, 40);
    EXPECT_EQ(l.at({3, 502}).unite, "Kg");
    EXPECT_DOUBLE_EQ(l.at({3, 503}).cout, 150);
    // 505 is never written to the ration.
    EXPECT_FALSE(l.count({3, 505}));
}

TEST_F(AlimentCarte, ThePriceIsShownAndReachesTheHeadOnValidation)
{
    struct Cas {
        int ordre;
        const char* affiche;
        double tete;
        int typeTete, noTete;
    };
    // 60 % at 220 and 40 % at 320; a new feed has no share yet.
    const Cas cas[] = {{50, "260.00", 260, 4, 0}, {10, "0.00", 0, 4, 101}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ordre);
        m_ui.clear();
        m_choix.reponses = {choix()};
        commande(c.ordre, [&](TFmListeAlimentsCarte* d) {
            d->btCalcPrix->click();
            ASSERT_EQ(m_ui.messages().size(), 1u);
            // The message shows the price with two decimals, the first currency's symbol and the
            // unit per 1000 kg as fed.
            EXPECT_EQ(m_ui.messages()[0].text,
                      texte(100205) + " " + c.affiche + " " + RatApp->Monnaie1.Symbole + "/1000kg brut");
            EXPECT_EQ(m_ui.messages()[0].title, texte(100007));
            EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Information);
            d->btValider->click();
        });
        ASSERT_TRUE(m_ouvert);
        // The head's cost becomes the price shown, so the new feed's head goes from the hay's 150
        // to 0.
        EXPECT_DOUBLE_EQ(lignes(c.ordre).at({c.typeTete, c.noTete}).cout, c.tete);
    }
}

TEST_F(AlimentCarte, CancelAfterEachActionLeavesTheRationAsItWas)
{
    struct Cas {
        const char* nom;
        int ordre;
        std::function<void(TFmListeAlimentsCarte*)> act;
    };
    const std::vector<Cas> cas = {
        {"identity given on opening", 50, [](TFmListeAlimentsCarte*) {}},
        {"renamed by an update", 50, [](TFmListeAlimentsCarte* d) { d->btUpdatePrix->click(); }},
        {"constraints updated", 50, [](TFmListeAlimentsCarte* d) { d->btUpdateContraintes->click(); }},
        {"price calculated", 50, [](TFmListeAlimentsCarte* d) { d->btCalcPrix->click(); }},
        {"a new feed's price", 10, [](TFmListeAlimentsCarte* d) { d->btCalcPrix->click(); }},
        {"a new feed renamed", 10, [](TFmListeAlimentsCarte* d) { d->btUpdatePrix->click(); }},
    };
    const std::vector<std::string> avant = instantane();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Two answers cover the updates that call the chooser; leftovers are replaced on the next
        // pass.
        m_choix.reponses = {choix("Vrac", 15), choix("Vrac", 15)};
        commande(c.ordre, [&](TFmListeAlimentsCarte* d) {
            c.act(d);
            d->btAnnuler->click();
        });
        EXPECT_TRUE(m_ouvert);
        // Each case is compared with the one snapshot taken before the loop, so an action that
        // wrote to the ration before Cancel fails its case.
        EXPECT_EQ(instantane(), avant);
        EXPECT_FALSE(DmRation->RatFichierRation->ModifiedFlag);
    }
}

TEST_F(AlimentCarte, AManufacturerFileThatDoesNotLoadOpensNoDialog)
{
    {
        // Plain text in place of a feed file, so loading it fails.
        std::ofstream f(m_root + "Casse.ali", std::ios::binary);
        f << "pas un fichier d'aliments";
    }
    const std::vector<std::string> avant = instantane();
    m_choix.reponses = {choix("", 0, m_root + "Casse.ali")};
    // The lambda would validate if the dialog opened; m_ouvert shows it never did.
    commande(10, [](TFmListeAlimentsCarte* d) { d->btValider->click(); });
    EXPECT_FALSE(m_ouvert);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, texte(100054));
    EXPECT_EQ(instantane(), avant);
}

TEST_F(AlimentCarte, RightsHideTheMarginsTheNutrientsOrTheirEditing)
{
    struct Cas {
        const char* nom;
        // The right taken away in that case; none in the first.
        std::optional<TDroitUtilisateur> retire;
        bool marges, nutriments, editables;
    };
    const Cas cas[] = {
        {"every right", std::nullopt, true, true, true},
        {"no margins", DroitVoirMargesCarte, false, true, true},
        {"no optimisation", DroitOptimisationCarte, true, false, false},
        {"no expert files", DroitFichiersExpert, true, true, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Every case starts again from all rights, so only the one right named is missing.
        RatApp->Utilisateur->DroitsUtilisateur.fill(true);
        if (c.retire)
            RatApp->Utilisateur->DroitsUtilisateur[*c.retire] = false;
        commande(50, [&](TFmListeAlimentsCarte* d) {
            DbGrid* n = d->dbgNutriAlimOptim;
            DbGrid* a = d->dbgAlimOptim;
            EXPECT_EQ(n->isVisibleTo(d), c.nutriments);
            if (!c.nutriments) {
                // Without the optimisation right, the nutrient panel is given no height.
                EXPECT_EQ(d->pnHeightScroll->height(), 0);
            }
            // The margins right governs the sale price and cost columns of the nutrient grid and
            // DRA_OPTICOUTINT in the candidate grid.
            for (const char* champ : {"DRA_OPTIPXVENTE", "DRA_COUT1"})
                EXPECT_EQ(!n->isColumnHidden(n->columnOfField(champ)), c.marges) << champ;
            EXPECT_EQ(!a->isColumnHidden(a->columnOfField("DRA_OPTICOUTINT")), c.marges);
            // The bounds and units stay, and stay editable.
            for (const char* champ : {"DRA_OPTIQTEMIN", "DRA_OPTIQTEMAX", "DRA_OPTIUNITE"}) {
                const int col = a->columnOfField(champ);
                EXPECT_FALSE(a->isColumnHidden(col)) << champ;
                EXPECT_TRUE(a->gridModel().flags(a->gridModel().index(0, col)) & Qt::ItemIsEditable) << champ;
            }
            if (c.nutriments) {
                const int pdin = n->columnOfField("DRA_PDIN");
                // PDIN can be edited only with the expert files right.
                EXPECT_EQ(bool(n->gridModel().flags(n->gridModel().index(0, pdin)) & Qt::ItemIsEditable), c.editables);
            }
        });
        EXPECT_TRUE(m_ouvert);
    }
}

TEST_F(AlimentCarte, CandidateCellsShowSelectionShareAndBoundStates)
{
    // 501 held at its minimum, its share below its minimum incorporation.
    poser(50, 3, 501, "DRA_OPTISTATE", 2);
    // The ration's 501 line gets the minimum incorporation of 70, which its 60 % share is below.
    poser(50, 3, 501, "DRA_OPTIMININC", 70);
    poser(50, 3, 502, "DRA_OPTISTATE", 1);
    commande(50, [&](TFmListeAlimentsCarte* d) {
        DbGrid* g = d->dbgAlimOptim;
        // Paints a cell through the grid's own paint hook from a white background and returns the
        // colour it leaves.
        auto fond = [g](int no, const char* champ) {
            DbGridCellPaint p;
            p.row = rang(g, no);
            p.column = g->columnOfField(champ);
            p.background = Qt::white;
            g->onPaintCell(*g, p);
            return p.background;
        };
        const QColor jaune(0xFB, 0xFD, 0x97), bleu(0xBF, 0xDB, 0xF9), orange(0xFF, 0xCC, 0x99);
        // For 501, held at its minimum, the minimum cell is yellow and the maximum blue; for 502,
        // whose state is 1, the maximum is yellow and the share blue.
        EXPECT_EQ(fond(501, "DRA_OPTIQTEMIN"), jaune);
        EXPECT_EQ(fond(501, "DRA_OPTIQTEMAX"), bleu);
        EXPECT_EQ(fond(501, "DRA_PCTMEL"), orange);
        EXPECT_EQ(fond(502, "DRA_OPTIQTEMAX"), jaune);
        EXPECT_EQ(fond(502, "DRA_PCTMEL"), bleu);
        // 503, unselected and without a share, keeps the white background.
        EXPECT_EQ(fond(503, "DRA_NOM"), QColor(Qt::white));
        // Selected without a share: green.
        espace(g, rang(g, 503));
        EXPECT_EQ(fond(503, "DRA_NOM"), QColor(0xDE, 0xF7, 0xC9));
    });
    EXPECT_TRUE(m_ouvert);
}

} // namespace

namespace {

// The default data: Expert.ini's one type with two tariffs, through the real
// chooser, over the shipped manufacturer file.
TEST_F(AlimentCarte, TheShippedFileGivesItsCandidatesWithTheChosenTariff)
{
    std::filesystem::create_directories(m_root + "Aliments");
    std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Aliments/AlimentCarte.ali",
                               m_root + "Aliments/AlimentCarte.ali", std::filesystem::copy_options::overwrite_existing);
    // The real service is restored, so the real chooser dialog opens; TearDown then leaves the
    // service as it is.
    ServicesOptimisation = m_choix.reel;
    ASSERT_TRUE(t().locate("DRA_ORDRE", vx::Variant(std::int32_t(10))));
    bool choixVu = false, vu = false;
    std::map<int, double> couts;
    int adjuvants = 0;
    const QPointer<QTimer> choix = quandModal<TFmSelectFichierAliCarte>([&](TFmSelectFichierAliCarte* d) {
        choixVu = true;
        d->cbTarifs->setCurrentIndex(1); // "Livré", 15 added to each cost
        d->btValider->click();
    });
    const QPointer<QTimer> carte = quandModal<TFmListeAlimentsCarte>([&](TFmListeAlimentsCarte* d) {
        vu = true;
        EXPECT_EQ(d->windowTitle().toStdString().rfind("Concentré, ", 0), 0u) << d->windowTitle().toStdString();
        EXPECT_TRUE(d->windowTitle().endsWith(QString::fromUtf8(" (Livré)")));
        auto& m = d->dbgAlimOptim->gridModel();
        for (int r = 0; r < m.rowCount(); ++r) {
            const int no = int(m.value(r, "DRA_NOALI").number());
            couts[no] = m.value(r, "DRA_COUT1").number();
            // The tariff's 15 is added to each cost, whatever the file's margins.
            EXPECT_DOUBLE_EQ(m.value(r, "DRA_OPTIPXVENTE").number(), couts[no] + 15) << no;
            const double min = m.value(r, "DRA_OPTIQTEMIN").number(), max = m.value(r, "DRA_OPTIQTEMAX").number();
            // Every default bound read from the file ends within 0 to 100, with the minimum not
            // above the maximum.
            EXPECT_TRUE(min >= 0 && min < 100 && max > 0 && max <= 100 && min <= max) << no;
            // An adjuvant is the row whose shown number starts with '<'.
            if (m.displayText(r, 0).startsWith('<'))
                ++adjuvants;
        }
        d->btAnnuler->click();
    });
    FmQuantite->MenuCreerAlimentCarte->trigger();
    arreter(choix);
    arreter(carte);
    QCoreApplication::processEvents();
    EXPECT_TRUE(choixVu);
    ASSERT_TRUE(vu);
    EXPECT_EQ(adjuvants, 1);
    // Every raw material of the file, at its own cost.
    ASSERT_TRUE(DmAliments->LoadFichierAlimentsUsine(m_root + "Aliments/AlimentCarte.ali"));
    auto& u = *DmAliments->RatFichierAlimentsUsine;
    // The file's record count equals the number of distinct candidates, so each raw material
    // appeared once.
    EXPECT_EQ(int(couts.size()), u.recordCount());
    for (u.first(); !u.eof(); u.next())
        EXPECT_DOUBLE_EQ(couts[u.fieldByName("ALI_NO").asInteger()], u.fieldByName("ALI_COUT1").asFloat());
}

} // namespace
