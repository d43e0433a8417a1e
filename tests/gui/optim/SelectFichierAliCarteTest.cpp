// The custom-feed type and tariff chooser: its lists filled from Expert.ini,
// the tariffs following the type, validation with either decimal separator, a
// tariff amount that is not a number named to the user, Cancel and Escape
// giving nothing; and the optimisation service of the main window showing it
// only when there is a choice, on the default data folder's Expert.ini.
#include "core/FichierExpert.h"
#include "optim/ServicesOptimisation.h"
#include "optim/forms/FmSelectFichierAliCarte.h"

#include "Capture.h"
#include "ProgrammeFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Collects the texts of a combo box's items in order, so a whole list can be compared with one
// expected vector; an empty box gives an empty vector.
std::vector<std::string> elements(QComboBox* liste)
{
    std::vector<std::string> v;
    for (int i = 0; i < liste->count(); ++i)
        v.push_back(liste->itemText(i).toStdString());
    return v;
}

// Each test writes its own Expert.ini under the test root's Data folder before opening the
// chooser; a test that writes none leaves the chooser with no settings file, as
// NoSettingsFileGivesNoType needs.
class SelectFichierAliCarte : public GuiFixture {
protected:
    void ecrireExpert(const std::vector<TypeExpert>& types)
    {
        // ASSERT_TRUE in a void helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(EcrireFichierExpert(m_root + "Data/Expert.ini", types));
    }
    std::unique_ptr<TFmSelectFichierAliCarte> ouvrir()
    {
        // The chooser gets the data folder and the program root; the root is what a relative feed
        // file is joined to, so "Aliments/Carte.ali" becomes m_root + "Aliments/Carte.ali".
        auto f = std::make_unique<TFmSelectFichierAliCarte>(RatApp->RepertoireData, m_root);
        f->show();
        // Pending events run so the shown dialog is ready before keys and clicks are sent to it.
        QCoreApplication::processEvents();
        return f;
    }
    // The first type has a relative file and three tariffs: "0", one with a decimal comma and one
    // with a decimal point. The second has an absolute file and no tariff, which disables the
    // tariff list.
    const std::vector<TypeExpert> m_deuxTypes = {
        {"Concentré", "Aliments/Carte.ali", {{"Départ", "0"}, {"Livré", "12,5"}, {"Franco", "7.25"}}},
        {"Minéral", "/ailleurs/Mineral.ali", {}},
    };
};

TEST_F(SelectFichierAliCarte, ListsFollowTheChosenType)
{
    ASSERT_NO_FATAL_FAILURE(ecrireExpert(m_deuxTypes));
    auto f = ouvrir();
    EXPECT_EQ(f->windowTitle().toStdString(), Traductor->Traduire(100195));
    EXPECT_EQ(f->lbTypeAli->text().toStdString(), Traductor->Traduire(100196));
    EXPECT_EQ(f->lbTarif->text().toStdString(), Traductor->Traduire(100197));
    EXPECT_EQ(f->btValider->text().toStdString(), Traductor->Traduire(100135));
    EXPECT_EQ(f->btAnnuler->text().toStdString(), Traductor->Traduire(100126));
    EXPECT_TRUE(f->ChoixNecessaire);
    // rfind(..., 0) == 0 checks only the start of the text, up to the first tariff's name and
    // amount; what follows is not pinned down.
    EXPECT_EQ(f->TexteExpert.rfind("2@Concentré|" + m_root + "Aliments/Carte.ali|Départ|0|", 0), 0u) << f->TexteExpert;
    EXPECT_EQ(elements(f->cbListe), (std::vector<std::string>{"Concentré", "Minéral"}));
    // A relative file is taken from the program folder.
    EXPECT_EQ(f->FichiersTypes, (std::vector<std::string>{m_root + "Aliments/Carte.ali", "/ailleurs/Mineral.ali"}));
    EXPECT_EQ(elements(f->cbTarifs), (std::vector<std::string>{"Départ", "Livré", "Franco"}));
    EXPECT_EQ(f->ValeursTarifs, (std::vector<std::string>{"0", "12,5", "7.25"}));
    EXPECT_TRUE(f->cbTarifs->isEnabled());
    capturerEcran(f.get(), "FmSelectFichierAliCarte.png");

    // A type without tariff, then back: its tariffs again, the first one chosen.
    QTest::keyClick(f->cbTarifs, Qt::Key_Down);
    ASSERT_EQ(f->cbTarifs->currentIndex(), 1);
    QTest::keyClick(f->cbListe, Qt::Key_Down);
    // A type with no tariff shows the single TextePasDeTarif entry and keeps no amounts.
    EXPECT_EQ(elements(f->cbTarifs), (std::vector<std::string>{TextePasDeTarif}));
    EXPECT_FALSE(f->cbTarifs->isEnabled());
    EXPECT_TRUE(f->ValeursTarifs.empty());
    QTest::keyClick(f->cbListe, Qt::Key_Up);
    EXPECT_EQ(elements(f->cbTarifs), (std::vector<std::string>{"Départ", "Livré", "Franco"}));
    EXPECT_EQ(f->cbTarifs->currentIndex(), 0);
    EXPECT_TRUE(f->cbTarifs->isEnabled());
}

TEST_F(SelectFichierAliCarte, ValidationGivesTheChosenTypeAndTariff)
{
    // Each case picks a type and a tariff by the number of Down presses from the first entry, and
    // gives the results expected after validation.
    struct Cas {
        const char* nom;
        int type, tarif; // indexes chosen in the lists
        std::string fichier;
        const char* typeAliment;
        const char* nomTarif;
        double montant;
    };
    ASSERT_NO_FATAL_FAILURE(ecrireExpert(m_deuxTypes));
    // "12,5" and "7.25" both give numbers, so either separator is accepted; the type without
    // tariff gives an empty tariff name and an amount of 0.
    const Cas cas[] = {
        {"first tariff", 0, 0, m_root + "Aliments/Carte.ali", "Concentré", "Départ", 0},
        {"decimal comma", 0, 1, m_root + "Aliments/Carte.ali", "Concentré", "Livré", 12.5},
        {"decimal point", 0, 2, m_root + "Aliments/Carte.ali", "Concentré", "Franco", 7.25},
        {"type without tariff", 1, 0, "/ailleurs/Mineral.ali", "Minéral", "", 0},
    };
    // A new chooser for each case, since a validated one has already closed.
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        auto f = ouvrir();
        for (int i = 0; i < c.type; ++i)
            QTest::keyClick(f->cbListe, Qt::Key_Down);
        for (int i = 0; i < c.tarif; ++i)
            QTest::keyClick(f->cbTarifs, Qt::Key_Down);
        QTest::mouseClick(f->btValider, Qt::LeftButton);
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->FichierAliments, c.fichier);
        EXPECT_EQ(f->TypeAliment, c.typeAliment);
        EXPECT_EQ(f->NomTarif, c.nomTarif);
        EXPECT_DOUBLE_EQ(f->Tarif, c.montant);
    }
    // No message across all four cases: none of the amounts was refused.
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(SelectFichierAliCarte, AnAmountThatIsNotANumberIsNamedAndNothingIsChosen)
{
    // "douze" is not a number, so validating with "Livré" chosen must be refused.
    ASSERT_NO_FATAL_FAILURE(ecrireExpert({{"Concentré", "/a/Carte.ali", {{"Départ", "0"}, {"Livré", "douze"}}}}));
    auto f = ouvrir();
    QTest::keyClick(f->cbTarifs, Qt::Key_Down);
    QTest::mouseClick(f->btValider, Qt::LeftButton);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    const auto& m = m_ui.messages().front();
    // The message is the translated text, then the tariff's name and, in brackets, its amount as
    // written.
    EXPECT_EQ(m.text, Traductor->Traduire(100260) + " Livré (douze)");
    EXPECT_EQ(m.type, vx::ui::Error);
    // Neither accepted nor closed: a refused amount leaves the chooser open for another tariff.
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(f->isVisible()) << "the user may choose another tariff";
    // The other tariff is taken.
    QTest::keyClick(f->cbTarifs, Qt::Key_Up);
    QTest::mouseClick(f->btValider, Qt::LeftButton);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(f->NomTarif, "Départ");
    EXPECT_EQ(f->FichierAliments, "/a/Carte.ali");
}

TEST_F(SelectFichierAliCarte, CancelAndEscapeGiveNoFile)
{
    ASSERT_NO_FATAL_FAILURE(ecrireExpert(m_deuxTypes));
    // Both ways out run against the same expectations, on one chooser each.
    for (bool echap : {false, true}) {
        SCOPED_TRACE(echap ? "Escape" : "Cancel");
        auto f = ouvrir();
        // A tariff other than the first is chosen before leaving, so the empty results show that
        // leaving drops the choice.
        QTest::keyClick(f->cbTarifs, Qt::Key_Down);
        if (echap)
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(f->btAnnuler, Qt::LeftButton);
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_FALSE(f->isVisible());
        EXPECT_TRUE(f->FichierAliments.empty());
        EXPECT_TRUE(f->TypeAliment.empty());
        EXPECT_TRUE(f->NomTarif.empty());
        EXPECT_EQ(f->Tarif, 0);
    }
}

// No Expert.ini is written here.
TEST_F(SelectFichierAliCarte, NoSettingsFileGivesNoType)
{
    auto f = ouvrir();
    // With no type there is nothing to choose, so ChoixNecessaire is false and the lists stay
    // empty.
    EXPECT_FALSE(f->ChoixNecessaire);
    EXPECT_TRUE(f->TexteExpert.empty());
    EXPECT_EQ(f->cbListe->count(), 0);
    EXPECT_TRUE(f->FichierAliments.empty());
}

// ---- the service of the main window ----

// Runs act once on the chooser if it comes as a modal dialog; the flag says whether it came.
QPointer<QTimer> quandChoix(std::function<void(TFmSelectFichierAliCarte*)> act, std::shared_ptr<bool> vu)
{
    // The timer has no parent; it deletes itself once it has found the dialog, otherwise the
    // caller stops and deletes it.
    auto* timer = new QTimer;
    // Polls every 20 ms because the service runs the chooser modally and blocks the test until it
    // closes; the timer's timeouts are delivered from inside that modal loop.
    QObject::connect(timer, &QTimer::timeout, [timer, act, vu] {
        if (auto* d = qobject_cast<TFmSelectFichierAliCarte*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so a later timeout during act cannot act on the same dialog
            // a second time.
            timer->stop();
            timer->deleteLater();
            *vu = true;
            // act must close the dialog (validate, cancel or reject); that ends the modal loop and
            // lets the service return.
            act(d);
        }
    });
    timer->start(20);
    // A QPointer, so the caller can tell whether the timer has already deleted itself.
    return timer;
}

class ServiceChoixAliCarte : public ProgrammeFixture {
protected:
    // The service's answer, the chooser answered by act when it comes.
    IServicesOptimisation::ChoixAlimentCarte choisir(std::function<void(TFmSelectFichierAliCarte*)> act)
    {
        // A fresh flag for each call, so a second choisir in the same test reports only its own
        // dialog.
        m_vu = std::make_shared<bool>(false);
        QPointer<QTimer> timer = quandChoix(std::move(act), m_vu);
        // Blocks while the chooser is modal; returns at once when the service needs no dialog.
        auto choix = ServicesOptimisation->ChoisirFichierAliCarte();
        // When the dialog never came the timer is still alive; it is stopped here so it cannot act
        // on a later modal dialog.
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        return choix;
    }
    std::shared_ptr<bool> m_vu;
};

// The default data folder's Expert.ini: one type, two tariffs, its file beside the program.
TEST_F(ServiceChoixAliCarte, DefaultDataAsksForTheTariff)
{
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    ASSERT_NE(ServicesOptimisation, nullptr);
    auto choix = choisir([](TFmSelectFichierAliCarte* d) {
        // Down moves to the second tariff, "Livré", whose amount in the default Expert.ini is
        // expected to be 15.
        QTest::keyClick(d->cbTarifs, Qt::Key_Down);
        QTest::mouseClick(d->btValider, Qt::LeftButton);
    });
    EXPECT_TRUE(*m_vu);
    // The relative file of the default data is joined to the program root.
    EXPECT_EQ(choix.FichierAliments, m_root + "Aliments/AlimentCarte.ali");
    EXPECT_EQ(choix.TypeAliment, "Concentré");
    EXPECT_EQ(choix.NomTarif, "Livré");
    EXPECT_DOUBLE_EQ(choix.Tarif, 15);

    // Cancel through the same service: the chooser still comes, and the answer carries no file.
    choix = choisir([](TFmSelectFichierAliCarte* d) { QTest::mouseClick(d->btAnnuler, Qt::LeftButton); });
    EXPECT_TRUE(*m_vu);
    EXPECT_TRUE(choix.FichierAliments.empty());
}

TEST_F(ServiceChoixAliCarte, ASingleTariffAppliesWithoutTheDialog)
{
    // One type with a single tariff leaves nothing to choose, so the service answers without the
    // chooser; act would reject it if it came.
    ASSERT_TRUE(EcrireFichierExpert(m_root + "Data/Expert.ini", {{"Sac", "Aliments/Sac.ali", {{"Départ", "8,5"}}}}));
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    const auto choix = choisir([](TFmSelectFichierAliCarte* d) { d->reject(); });
    // The flag stays false: no modal chooser was seen.
    EXPECT_FALSE(*m_vu);
    EXPECT_EQ(choix.FichierAliments, m_root + "Aliments/Sac.ali");
    EXPECT_EQ(choix.TypeAliment, "Sac");
    EXPECT_EQ(choix.NomTarif, "Départ");
    // "8,5" is read with its decimal comma as 8.5.
    EXPECT_DOUBLE_EQ(choix.Tarif, 8.5);
}

} // namespace
