// The user commands of the main window: the users screen, after which the
// current user's lost rights disable their commands; one's own password; the
// feed files' password dialog and its lost-password exchange.
#include "core/ZephraUsers.h"
#include "feeds/DmAliments.h"
#include "feeds/DmAlimentsMotDePassePerdu.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/RatFichierAliment.h"
#include "feeds/forms/FmChgmtMotDePasseAliments.h"
#include "feeds/forms/FmLostPassword.h"
#include "settings/ArbreDroits.h"
#include "settings/forms/ArbreDroitsVue.h"
#include "settings/forms/FmChgmtMotDePasseUser.h"
#include "settings/forms/FmGestionDesUtilisateurs.h"
#include "settings/forms/FmModificationUser.h"

#include "AttenteModale.h"
#include "GuiTestMain.h"
#include "ProgrammeFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture for the main-window user commands: it writes the user store directly and answers the
// lost-password dialog with a computed unlock code.
class UtilisateursActions : public ProgrammeFixture {
protected:
    std::string fichierUtilisateurs() const { return m_root + "Data/Velantix.use"; }
    void stocker(const std::vector<TZephraUser>& users)
    {
        // Each user is added in the given order to a fresh store that then replaces the file; a
        // failed save ends only this helper, not the calling test.
        TZephraUsers s;
        for (const TZephraUser& u : users)
            s.AddUser(u);
        ASSERT_TRUE(s.SaveToFile(fichierUtilisateurs()));
    }
    // The lost-password dialog answered with the right unlock code: the password it reveals.
    static std::string deverrouiller(TFmLostPassword* p)
    {
        // The code shown on the dialog is parsed back into its challenge. If the label cannot be
        // read, the expectation fails and an empty string is returned, so the caller's comparison
        // fails instead of reading an empty optional.
        const auto defi = LireCodeATransmettre(p->lbCodeActivation->text().toStdString());
        EXPECT_TRUE(defi.has_value());
        if (!defi)
            return {};
        // The unlock code is cut into four 4-character pieces, one per field: characters 0–3 go to
        // edCle1, 4–7 to edCle2, 8–11 to edCle3 and 12–15 to edCle4.
        const QString code = QString::fromStdString(CodeDeblocage(*defi));
        p->edCle1->setText(code.mid(0, 4));
        p->edCle2->setText(code.mid(4, 4));
        p->edCle3->setText(code.mid(8, 4));
        p->edCle4->setText(code.mid(12, 4));
        p->btValiderClick();
        // isVisibleTo asks whether the label would show within the dialog, whether or not the
        // dialog itself is on screen; a refused code yields an empty string.
        return p->LabelPwd->isVisibleTo(p) ? p->lbMotDePasse->text().toStdString() : std::string();
    }
};

TEST_F(UtilisateursActions, RightsWithdrawnFromTheCurrentUserDisableTheirCommands)
{
    ASSERT_NO_FATAL_FAILURE(administrateur());
    // PAUL becomes the current user with the password "pw", which the own-password step later
    // types as the old one.
    TZephraUser paul;
    paul.UserName = "PAUL";
    paul.Password = "pw";
    *RatApp->Utilisateur = paul;
    TZephraUser admin;
    admin.UserName = NomAdministrateur;
    // Both users are written, so the users screen lists PAUL and his edit has a stored record to
    // rewrite.
    stocker({admin, paul});
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    // Printing is checked enabled first, so its disabled state at the end can only come from the
    // rights withdrawn in the editor.
    m_w->UpdateActions();
    ASSERT_TRUE(m_w->Action("acFichierImprimer")->isEnabled());
    // The two user commands have no menu entry in this system: the user cannot
    // start them, the tests do through their actions.
    EXPECT_FALSE(m_w->MenuItem("MenuParametresUtilisateursAppli")->isVisible());
    EXPECT_FALSE(m_w->MenuItem("MenuFichierChangerPwd")->isVisible());

    bool editeur = false;
    // The handler is set before the trigger, since the trigger returns only after the handler has
    // closed the screen.
    quandModal<TFmGestionDesUtilisateurs>([&](TFmGestionDesUtilisateurs* l) {
        // He is the current user: he may not delete himself.
        const auto items = l->lvUtilisateurs->findItems("PAUL", Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        l->lvUtilisateurs->setCurrentItem(items.front());
        EXPECT_FALSE(l->btSupprimer->isEnabled());
        // The editor's handler is nested: it runs while the list is still open modally, and
        // btModifier acts on the item selected just above.
        quandModal<TFmModificationUser>([&](TFmModificationUser* e) {
            editeur = true;
            // Printing the ration and the users screen withdrawn.
            for (int id : {280, 30}) {
                // Each id is selected alone and moved out of the user's tree by spDel, so the two
                // rights leave one at a time.
                TArbreDroits& a = e->tvDroitsUser->Arbre();
                a.SelectionnerSeul(a.Chercher(id));
                e->spDel->click();
            }
            // Validating PAUL, the current user, also updates RatApp->Utilisateur, which the
            // checks after the trigger read.
            e->btValider->click();
        });
        l->btModifier->click();
        l->btFermer->click();
    });
    m_w->Action("acUtilisateurs")->trigger();
    EXPECT_TRUE(editeur);
    EXPECT_FALSE(RatApp->Utilisateur->Droit(DroitImprimerRation));
    EXPECT_FALSE(RatApp->Utilisateur->Droit(DroitGestionUtilisateurs));
    EXPECT_FALSE(m_w->Action("acFichierImprimer")->isEnabled());
    // The users command no longer runs for him.
    bool rouvert = false;
    // The handle is kept so the watcher can be disarmed; processEvents lets a screen that did open
    // appear before rouvert is read.
    const auto minuteur = quandModal<TFmGestionDesUtilisateurs>([&](TFmGestionDesUtilisateurs* l) {
        rouvert = true;
        l->btFermer->click();
    });
    m_w->Action("acUtilisateurs")->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rouvert);
    // Disarming the unused watcher keeps it from catching a users screen opened later in this
    // test.
    arreter(minuteur);

    // His own password, through its command.
    bool dialogue = false;
    quandModal<TFmChgmtMotDePasseUser>([&](TFmChgmtMotDePasseUser* d) {
        dialogue = true;
        d->edOldMotDePasse->setText("pw");
        d->edNewMotDePasse1->setText("pw2");
        d->edNewMotDePasse2->setText("pw2");
        d->btValider->click();
    });
    m_w->Action("acFichierChangerMotDePasse")->trigger();
    EXPECT_TRUE(dialogue);
    EXPECT_EQ(RatApp->Utilisateur->Password, "pw2");
    // The store read back must hold both the new password and the withdrawn printing right.
    TZephraUsers s;
    ASSERT_TRUE(s.LoadFromFile(fichierUtilisateurs()));
    const auto lu = s.GetUser("PAUL");
    ASSERT_NE(lu, nullptr);
    EXPECT_EQ(lu->Password, "pw2");
    EXPECT_FALSE(lu->Droit(DroitImprimerRation));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(UtilisateursActions, SecondaryFilePasswordDialogAndItsLostPassword)
{
    ASSERT_NO_FATAL_FAILURE(administrateurAvecAliments());
    ASSERT_NO_FATAL_FAILURE(ouvrirUneVache());
    // An empty secondary file beside the principal one, its password known.
    const std::string sec = m_root + "Sec.ali";
    {
        // An empty feed file is written as the secondary part only, with the password SecretSec.
        // The block ends so these objects are gone before the program loads the file.
        TRatFichierAliment vide;
        vide.open();
        TESFichierAliment f;
        f.NomFichierSec = sec;
        f.MotDePasseSec = "SecretSec";
        ASSERT_TRUE(f.EnregistrerFichiersAliment(vide, TESFichierAliment::PartieSec, false));
    }
    // The program's feed file is pointed at it and both parts are loaded; the assertion shows the
    // password came from the file.
    RatApp->FichierAliment->NomFichierSec = sec;
    ASSERT_TRUE(DmAliments->LoadFichierAliment(TDmAliments::PartieLesDeux, true));
    ASSERT_EQ(RatApp->FichierAliment->MotDePasseSec, "SecretSec");
    m_w->UpdateActions();
    // Messages are cleared so that lastMessage inside the dialog is its own refusal.
    m_ui.clear();

    std::vector<std::string> reveles;
    bool vu = false;
    quandModal<TFmChgmtMotDePasseAliments>([&](TFmChgmtMotDePasseAliments* d) {
        vu = true;
        EXPECT_EQ(d->windowTitle().toStdString(), Traductor->Traduire(9003));
        EXPECT_EQ(d->lbTypeFichier->text().toStdString(), Traductor->Traduire(100068));
        // MotDePasseActuel holds the secondary file's password, which is why the old-password
        // field is enabled.
        EXPECT_EQ(d->MotDePasseActuel, "SecretSec");
        EXPECT_TRUE(d->edOldMotDePasse->isEnabled());
        // Control+P in the dialog, then in the old-password field.
        for (QWidget* cible : {static_cast<QWidget*>(d), static_cast<QWidget*>(d->edOldMotDePasse)}) {
            bool perdu = false;
            const auto minuteur = quandModal<TFmLostPassword>([&](TFmLostPassword* p) {
                perdu = true;
                EXPECT_EQ(p->parentWidget(), d);
                reveles.push_back(deverrouiller(p));
                p->close();
            });
            QTest::keyClick(cible, Qt::Key_P, Qt::ControlModifier);
            EXPECT_TRUE(perdu) << cible->objectName().toStdString();
            arreter(minuteur);
        }
        // Differing entries, then matching ones.
        d->edOldMotDePasse->setText("SecretSec");
        d->edNewMotDePasse1->setText("Neuf");
        d->edNewMotDePasse2->setText("Neuve");
        d->btValider->click();
        // Differing new entries are refused: the first new entry is emptied and the old one kept,
        // so only the new ones are typed again.
        EXPECT_EQ(m_ui.lastMessage(), Traductor->Traduire(100047));
        EXPECT_TRUE(d->edNewMotDePasse1->text().isEmpty());
        EXPECT_EQ(d->edOldMotDePasse->text(), "SecretSec");
        d->edNewMotDePasse1->setText("Neuf");
        d->edNewMotDePasse2->setText("Neuf");
        d->btValider->click();
    });
    declencher("acAlimentChgMotDePasseSec");
    ASSERT_TRUE(vu);
    EXPECT_EQ(reveles, (std::vector<std::string>{"SecretSec", "SecretSec"}));
    EXPECT_EQ(RatApp->FichierAliment->MotDePasseSec, "Neuf");
    // Written at once: the file read again carries the new password.
    TRatFichierAliment relu;
    // A fresh reader rather than the program's object, so the password checked comes from the file
    // itself.
    TESFichierAliment f;
    f.NomFichierSec = sec;
    ASSERT_TRUE(f.ChargerFichiersAliment(relu, TESFichierAliment::PartieSec, true, false, false, true));
    EXPECT_EQ(f.MotDePasseSec, "Neuf");
}

TEST_F(UtilisateursActions, FeedFilePasswordEntries)
{
    // Each row gives the password the dialog starts with (actuel), the typed old and new ones,
    // whether it must be accepted, and which fields a refusal empties.
    struct Cas {
        const char* quoi;
        const char* actuel;
        const char* ancien;
        const char* nouveau1;
        const char* nouveau2;
        bool accepte;
        bool ancienVide;
        bool nouveauxVides;
    };
    const Cas cas[] = {
        {"no password yet: the old field is off and compared as empty", "", "", "a", "a", true, false, false},
        {"right old, same new", "old", "old", "a", "a", true, false, false},
        {"wrong old", "old", "OLD", "a", "a", false, true, false},
        {"new ones differ", "old", "old", "a", "b", false, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        m_ui.clear();
        // The dialog lives on the stack, so deletion on close is turned off to avoid a second
        // delete.
        TFmChgmtMotDePasseAliments d;
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        d.MotDePasseActuel = c.actuel;
        d.show();
        // The old field is enabled only when there is a current password; with none, nothing is
        // typed into it and the old password compares as empty.
        EXPECT_EQ(d.edOldMotDePasse->isEnabled(), *c.actuel != '\0');
        if (*c.actuel)
            d.edOldMotDePasse->setText(c.ancien);
        d.edNewMotDePasse1->setText(c.nouveau1);
        d.edNewMotDePasse2->setText(c.nouveau2);
        d.btValider->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepte);
        EXPECT_EQ(m_ui.messages().size(), c.accepte ? 0u : 1u);
        if (!c.accepte) {
            EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100047));
            EXPECT_EQ(d.edOldMotDePasse->text().isEmpty(), c.ancienVide);
            // Only the second new entry is checked for emptiness on a refusal.
            EXPECT_EQ(d.edNewMotDePasse2->text().isEmpty(), c.nouveauxVides);
        }
    }
}

} // namespace
