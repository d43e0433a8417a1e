// The user screens through their own widgets: the user list, the editor with its
// two rights trees (buttons, double clicks, drag and drop), the own-password
// dialog; what they write into the user store; a store that cannot be read.
#include "core/ZephraUser.h"
#include "core/ZephraUsers.h"
#include "platform/fs/Files.h"
#include "settings/ArbreDroits.h"
#include "settings/forms/ArbreDroitsVue.h"
#include "settings/forms/FmChgmtMotDePasseUser.h"
#include "settings/forms/FmGestionDesUtilisateurs.h"
#include "settings/forms/FmModificationUser.h"

#include "Capture.h"
#include "AttenteModale.h"
#include "GuiFixture.h"
#include "GuiTestMain.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <fstream>

namespace {

// The ids a tree shows, "id[children]" depth first.
void rendu(QTreeWidgetItem* item, std::string& r)
{
    // Children are rendered depth first from Qt::UserRole. A space separates siblings, but none
    // goes at the very start or right after '['. A group 260 holding 280 and 290 gives "260[280
    // 290]".
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* e = item->child(i);
        if (!r.empty() && r.back() != '[')
            r += ' ';
        r += std::to_string(e->data(0, Qt::UserRole).toInt());
        if (e->childCount() > 0) {
            r += '[';
            rendu(e, r);
            r += ']';
        }
    }
}

// The whole tree from its invisible root; an empty tree gives "".
std::string rendu(QTreeWidget* t)
{
    std::string r;
    rendu(t->invisibleRootItem(), r);
    return r;
}

// The rendering of a tree that holds every right, compared against the editor's trees when nothing
// has been withdrawn.
const std::string kTout = "10[20 30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170] "
                          "180[190 200 210 220 230 240 250]] 260[270 271 280 290] 300[310 320 330 340 350 360]";

// The node of that right made visible, its groups opened.
QTreeWidgetItem* montrer(TArbreDroitsVue* t, int id)
{
    // A missing id fails the expectation and returns null. Otherwise every ancestor is expanded so
    // the item has an on-screen rect, and processEvents lets the layout settle before its rect is
    // read.
    QTreeWidgetItem* item = t->Item(id);
    EXPECT_NE(item, nullptr) << id;
    for (QTreeWidgetItem* p = item ? item->parent() : nullptr; p; p = p->parent())
        t->expandItem(p);
    QCoreApplication::processEvents();
    return item;
}

void cliquer(TArbreDroitsVue* t, int id, Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    QTreeWidgetItem* item = montrer(t, id);
    ASSERT_NE(item, nullptr);
    // The click lands on the centre of the item's visual rect; passing Qt::ControlModifier adds to
    // the selection instead of replacing it.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, touches, t->visualItemRect(item).center());
}

void doubleCliquer(TArbreDroitsVue* t, int id)
{
    QTreeWidgetItem* item = montrer(t, id);
    ASSERT_NE(item, nullptr);
    // A double click: press and release, then the double-click press.
    const QPoint p = t->visualItemRect(item).center();
    // A plain click first, then the double-click press, at the same point; processEvents lets any
    // move the double click caused take effect before the tree is rendered.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
}

// A drag from one tree dropped onto another's middle; whether the drop was taken.
bool deposer(TArbreDroitsVue* de, TArbreDroitsVue* sur)
{
    // The drag data comes from the source tree's current selection and is owned here; both events
    // point at it and it is deleted on return.
    std::unique_ptr<QMimeData> donnees(de->DonneesGlisser());
    const QPoint p = sur->viewport()->rect().center();
    // The enter and drop events are sent straight to the target's viewport at its centre, with no
    // real drag. If the enter is refused, no drop is sent and false is returned.
    QDragEnterEvent entree(p, Qt::CopyAction | Qt::MoveAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sur->viewport(), &entree);
    if (!entree.isAccepted())
        return false;
    QDropEvent depot(QPointF(p), Qt::CopyAction | Qt::MoveAction, donnees.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(sur->viewport(), &depot);
    QCoreApplication::processEvents();
    // The result is whether the target accepted the drop.
    return depot.isAccepted();
}

// The list's texts in display order.
std::vector<std::string> noms(const QListWidget* l)
{
    std::vector<std::string> r;
    for (int i = 0; i < l->count(); ++i)
        r.push_back(l->item(i)->text().toStdString());
    return r;
}

void choisir(QListWidget* l, const std::string& nom)
{
    // The name must match exactly one item; otherwise the helper fails fatally and selects
    // nothing.
    const auto items = l->findItems(QString::fromStdString(nom), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << nom;
    l->setCurrentItem(items.front());
}

class Utilisateurs : public GuiFixture {
protected:
    // Every test starts with the administrator as current user with password "123"; courant
    // replaces that user with a fresh object.
    void SetUp() override
    {
        GuiFixture::SetUp();
        courant(NomAdministrateur, "123");
    }
    void courant(const std::string& nom, const std::string& motDePasse)
    {
        RatApp->Utilisateur = std::make_shared<TZephraUser>();
        RatApp->Utilisateur->UserName = nom;
        RatApp->Utilisateur->Password = motDePasse;
    }
    std::string fichier() const { return m_root + "Data/Velantix.use"; }
    void stocker(const std::vector<TZephraUser>& users)
    {
        TZephraUsers s;
        for (const TZephraUser& u : users)
            s.AddUser(u);
        ASSERT_TRUE(s.SaveToFile(fichier()));
    }
    static TZephraUser u(const std::string& nom, const std::string& motDePasse = {})
    {
        TZephraUser r;
        r.UserName = nom;
        r.Password = motDePasse;
        return r;
    }
    // The store is loaded fresh on each call, so each result reflects the file as it is now; a
    // user who is absent gives null.
    std::unique_ptr<TZephraUser> lu(const std::string& nom)
    {
        TZephraUsers s;
        EXPECT_TRUE(s.LoadFromFile(fichier()));
        return s.GetUser(nom);
    }
};

TEST_F(Utilisateurs, NewUserWithRightsWithdrawnThreeWaysIsSavedAndReopensTheSame)
{
    // Only the administrator is stored, so the list starts with a single name.
    stocker({u(NomAdministrateur, "123")});
    TFmGestionDesUtilisateurs liste;
    liste.setAttribute(Qt::WA_DeleteOnClose, false);
    liste.show();
    EXPECT_EQ(liste.windowTitle().toStdString(), Traductor->Traduire(1062));
    EXPECT_EQ(noms(liste.lvUtilisateurs), (std::vector<std::string>{NomAdministrateur}));
    // The unreadable-store label stays hidden when the store reads fine.
    EXPECT_FALSE(liste.lbIllisible->isVisible());

    std::string dispoEnregistre, userEnregistre;
    bool vu = false;
    quandModal<TFmModificationUser>([&](TFmModificationUser* e) {
        vu = true;
        EXPECT_EQ(e->windowTitle().toStdString(), Traductor->Traduire(2003));
        EXPECT_TRUE(e->edNom->isEnabled());
        // Validation stays disabled until a name is typed.
        EXPECT_FALSE(e->btValider->isEnabled());
        // A new user starts with every right granted: nothing is available to add, the user's tree
        // is complete, and its first group is collapsed.
        EXPECT_EQ(rendu(e->tvDroitsDispo), "");
        EXPECT_EQ(rendu(e->tvDroitsUser), kTout);
        EXPECT_FALSE(e->tvDroitsUser->topLevelItem(0)->isExpanded());
        QTest::keyClicks(e->edNom, "paul");
        // Lowercase typing is shown in uppercase.
        EXPECT_EQ(e->edNom->text(), "PAUL");
        EXPECT_TRUE(e->btValider->isEnabled());
        QTest::keyClicks(e->edMotDePasse1, "pw");
        QTest::keyClicks(e->edMotDePasse2, "pw");
        EXPECT_EQ(e->edMotDePasse1->echoMode(), QLineEdit::Password);

        // By the button: two rights picked with Control.
        cliquer(e->tvDroitsUser, 280);
        cliquer(e->tvDroitsUser, 290, Qt::ControlModifier);
        e->spDel->click();
        EXPECT_EQ(rendu(e->tvDroitsDispo), "260[280 290]");
        // By a double click on a right; one on a group moves nothing.
        doubleCliquer(e->tvDroitsUser, 310);
        doubleCliquer(e->tvDroitsUser, 10);
        EXPECT_EQ(rendu(e->tvDroitsDispo), "260[280 290] 300[310]");
        // By a drag onto the other tree; a drop on its own tree is refused.
        cliquer(e->tvDroitsUser, 190);
        // With 190 selected, a drop on its own tree is refused. Onto the available tree it is
        // taken, and 190 arrives under its groups 60 and 180.
        EXPECT_FALSE(deposer(e->tvDroitsUser, e->tvDroitsUser));
        EXPECT_TRUE(deposer(e->tvDroitsUser, e->tvDroitsDispo));
        EXPECT_EQ(rendu(e->tvDroitsDispo), "60[180[190]] 260[280 290] 300[310]");
        // One granted back by the button.
        cliquer(e->tvDroitsDispo, 290);
        e->spAdd->click();
        // Both renderings are kept so the reopened editor can be compared with what was saved.
        dispoEnregistre = rendu(e->tvDroitsDispo);
        userEnregistre = rendu(e->tvDroitsUser);
        EXPECT_EQ(dispoEnregistre, "60[180[190]] 260[280] 300[310]");
        capturerEcran(e, "editeur-droits-retires.png");
        e->btValider->click();
    });
    // The editor's handler runs during this click; the list afterwards also shows PAUL.
    liste.btAjouter->click();
    ASSERT_TRUE(vu);
    EXPECT_EQ(noms(liste.lvUtilisateurs), (std::vector<std::string>{NomAdministrateur, "PAUL"}));

    const auto paul = lu("PAUL");
    ASSERT_NE(paul, nullptr);
    EXPECT_EQ(paul->Password, "pw");
    // Exactly three rights must be refused on disk, matching the three left in the available tree;
    // every other one is granted.
    for (int i = 0; i < NbDroitsUtilisateur; ++i) {
        const bool refuse = i == DroitImprimerRation || i == DroitVoirMargesCarte || i == DroitNouveauFichierSec;
        EXPECT_EQ(paul->DroitsUtilisateur[std::size_t(i)], !refuse) << i;
    }

    // Reopened by a double click on his icon: the same trees, his name fixed.
    vu = false;
    quandModal<TFmModificationUser>([&](TFmModificationUser* e) {
        vu = true;
        EXPECT_EQ(e->edNom->text(), "PAUL");
        EXPECT_FALSE(e->edNom->isEnabled());
        // The second password field shows the stored password.
        EXPECT_EQ(e->edMotDePasse2->text(), "pw");
        EXPECT_EQ(rendu(e->tvDroitsDispo), dispoEnregistre);
        EXPECT_EQ(rendu(e->tvDroitsUser), userEnregistre);
        capturerEcran(e, "editeur-utilisateur.png");
        e->btAnnuler->click();
    });
    choisir(liste.lvUtilisateurs, "PAUL");
    capturerEcran(&liste, "liste-utilisateurs.png");
    const QPoint icone = liste.lvUtilisateurs->visualItemRect(liste.lvUtilisateurs->currentItem()).center();
    // A click, then a double click, at the centre of the selected item's rect opens the editor.
    QTest::mouseClick(liste.lvUtilisateurs->viewport(), Qt::LeftButton, Qt::NoModifier, icone);
    QTest::mouseDClick(liste.lvUtilisateurs->viewport(), Qt::LeftButton, Qt::NoModifier, icone);
    EXPECT_TRUE(vu);
}

TEST_F(Utilisateurs, DeleteAsksFirstAndSparesTheAdministratorAndTheCurrentUser)
{
    // ANNE becomes the current user below, so the test covers both users who cannot be deleted.
    stocker({u(NomAdministrateur, "1"), u("PAUL"), u("ANNE")});
    courant("ANNE", "");
    TFmGestionDesUtilisateurs liste;
    liste.setAttribute(Qt::WA_DeleteOnClose, false);
    liste.show();
    // Shown sorted by name.
    EXPECT_EQ(noms(liste.lvUtilisateurs), (std::vector<std::string>{NomAdministrateur, "ANNE", "PAUL"}));
    // With no selection, delete is disabled.
    EXPECT_FALSE(liste.btSupprimer->isEnabled());
    // Delete stays disabled for the administrator and for the current user.
    for (const char* nom : {NomAdministrateur, "ANNE"}) {
        choisir(liste.lvUtilisateurs, nom);
        EXPECT_FALSE(liste.btSupprimer->isEnabled()) << nom;
    }
    choisir(liste.lvUtilisateurs, "PAUL");
    ASSERT_TRUE(liste.btSupprimer->isEnabled());

    // The queued answer is given to the confirmation. No keeps PAUL on disk, and a single
    // confirmation message is recorded.
    m_ui.queueAnswer(vx::ui::ResultNo);
    liste.btSupprimer->click();
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100046));
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Confirmation);
    EXPECT_NE(lu("PAUL"), nullptr);

    // Yes removes PAUL from the file and from the list; ANNE is untouched.
    m_ui.queueAnswer(vx::ui::ResultYes);
    liste.btSupprimer->click();
    EXPECT_EQ(lu("PAUL"), nullptr);
    EXPECT_NE(lu("ANNE"), nullptr);
    EXPECT_EQ(noms(liste.lvUtilisateurs), (std::vector<std::string>{NomAdministrateur, "ANNE"}));
}

TEST_F(Utilisateurs, AdministratorShowsEveryRightAllowedAndNothingMovable)
{
    stocker({u(NomAdministrateur, "123"), u("PAUL")});
    TFmGestionDesUtilisateurs liste;
    liste.setAttribute(Qt::WA_DeleteOnClose, false);
    liste.show();
    bool vu = false;
    quandModal<TFmModificationUser>([&](TFmModificationUser* e) {
        vu = true;
        EXPECT_EQ(rendu(e->tvDroitsDispo), "");
        EXPECT_EQ(rendu(e->tvDroitsUser), kTout);
        // For the administrator both trees are disabled and their base colour matches the button
        // colour.
        for (TArbreDroitsVue* t : {e->tvDroitsDispo, e->tvDroitsUser}) {
            EXPECT_FALSE(t->isEnabled());
            EXPECT_EQ(t->palette().color(QPalette::Base), t->palette().color(QPalette::Button));
        }
        EXPECT_FALSE(e->spAdd->isEnabled());
        EXPECT_FALSE(e->spDel->isEnabled());
        EXPECT_FALSE(e->edNom->isEnabled());
        // A double click or a drop does nothing either.
        doubleCliquer(e->tvDroitsUser, 20);
        EXPECT_FALSE(deposer(e->tvDroitsUser, e->tvDroitsDispo));
        EXPECT_EQ(rendu(e->tvDroitsUser), kTout);
        capturerEcran(e, "editeur-administrateur.png");
        // The password is the only thing that can change.
        e->edMotDePasse1->setText("neuf");
        e->edMotDePasse2->setText("neuf");
        e->btValider->click();
    });
    choisir(liste.lvUtilisateurs, NomAdministrateur);
    liste.btModifier->click();
    ASSERT_TRUE(vu);
    TZephraUsers s;
    ASSERT_TRUE(s.LoadFromFile(fichier()));
    // The raw stored line holds the name, a separator, the password, a separator, then a run of 31
    // '1' characters.
    const std::string& ligne = s.Lignes[std::size_t(s.IndexOfUser(NomAdministrateur))];
    EXPECT_EQ(ligne, std::string(NomAdministrateur) + SeparateurUtilisateur + "neuf" + SeparateurUtilisateur +
                         std::string(31, '1'));
    // The current user took his stored copy.
    EXPECT_EQ(RatApp->Utilisateur->Password, "neuf");
}

TEST_F(Utilisateurs, EditorRefusesDifferingPasswordsAndTextsTheStoreCannotKeep)
{
    stocker({u(NomAdministrateur, "123")});
    // The file's bytes before any attempt; each refusal is compared with them to show nothing was
    // written.
    const std::string avant = *vx::fs::readFile(fichier());
    struct Cas {
        const char* nom;
        const char* mdp1;
        const char* mdp2;
        int message;
    };
    // The first row differs between the two entries. The other three carry multi-byte UTF-8
    // sequences, in the password or in the name, and are refused with a different message.
    const Cas cas[] = {
        {"ANNE", "a", "b", 100045},
        {"ANNE", "a\xC2\xA4", "a\xC2\xA4", 100286},
        {"AN\xC2\xA4NE", "", "", 100286},
        {"ANNE", "\xE4\xB8\xAD", "\xE4\xB8\xAD", 100286},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mdp1);
        m_ui.clear();
        TFmModificationUser e;
        e.setAttribute(Qt::WA_DeleteOnClose, false);
        e.show();
        // fromUtf8 turns each row's bytes into the characters typed into the fields.
        e.edNom->setText(QString::fromUtf8(c.nom));
        e.edMotDePasse1->setText(QString::fromUtf8(c.mdp1));
        e.edMotDePasse2->setText(QString::fromUtf8(c.mdp2));
        e.btValider->click();
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(c.message));
        EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);
        // After an error the editor stays open for correction.
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(*vx::fs::readFile(fichier()), avant);
    }
}

TEST_F(Utilisateurs, DamagedStoreIsShownReadOnlyAndKept)
{
    // Bytes the store cannot parse, written in binary so the "\r\n" is kept exactly.
    const std::string abime = "ABCDEF0123 damaged\r\n";
    std::ofstream(fichier(), std::ios::binary) << abime;
    {
        TFmGestionDesUtilisateurs liste;
        liste.setAttribute(Qt::WA_DeleteOnClose, false);
        liste.show();
        // The list shows the unreadable label, turns off add and modify, and keeps delete off even
        // with the administrator selected.
        EXPECT_TRUE(liste.lbIllisible->isVisible());
        EXPECT_EQ(liste.lbIllisible->text().toStdString(), Traductor->Traduire(100285));
        EXPECT_FALSE(liste.btAjouter->isEnabled());
        EXPECT_FALSE(liste.btModifier->isEnabled());
        choisir(liste.lvUtilisateurs, NomAdministrateur);
        EXPECT_FALSE(liste.btSupprimer->isEnabled());
        // Nothing the buttons could still do opens an editor.
        bool ouvert = false;
        const auto minuteur = quandModal<TFmModificationUser>([&](TFmModificationUser* e) {
            ouvert = true;
            e->reject();
        });
        // The slots are called directly, getting past the disabled buttons; even so, no editor
        // opens.
        liste.btModifierClick();
        liste.btAjouterClick();
        EXPECT_FALSE(ouvert);
        arreter(minuteur);
        liste.btFermer->click();
    }
    // The one message of the read.
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].type, vx::ui::Error);

    // An own-password change is refused too, the password kept in memory.
    courant("PAUL", "");
    m_ui.clear();
    TFmChgmtMotDePasseUser d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.show();
    d.edNewMotDePasse1->setText("x");
    d.edNewMotDePasse2->setText("x");
    d.btValider->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(m_ui.messages().size(), 2u); // unreadable, then not replaced
    EXPECT_EQ(RatApp->Utilisateur->Password, "");
    // The damaged file is left byte for byte as it was.
    EXPECT_EQ(*vx::fs::readFile(fichier()), abime);
}

TEST_F(Utilisateurs, OwnPasswordChange)
{
    // 25 characters, longer than the 20 allowed in the new-password fields (checked below); the
    // last row types it as the old password.
    const std::string long25 = "abcdefghijklmnopqrstuvwxy";
    struct Cas {
        const char* quoi;
        std::string actuel;
        std::string ancien;
        const char* nouveau1;
        const char* nouveau2;
        bool accepte;
        bool ancienVide; // after a refusal: which fields were emptied
        bool nouveauxVides;
    };
    const Cas cas[] = {
        {"no current password: the old field cannot be typed into", "", "", "neuf", "neuf", true, false, false},
        {"right old password", "secret", "secret", "neuf", "neuf", true, false, false},
        {"wrong old password", "secret", "Secret", "neuf", "neuf", false, true, false},
        {"new entries differ", "secret", "secret", "neuf", "neuve", false, false, true},
        {"a password longer than this dialog's own fields", long25, long25, "neuf", "neuf", true, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        // The store and the current user are reset for each row, so no row sees an earlier row's
        // change.
        stocker({u(NomAdministrateur, "123"), u("PAUL", c.actuel)});
        courant("PAUL", c.actuel);
        m_ui.clear();
        TFmChgmtMotDePasseUser d;
        d.setAttribute(Qt::WA_DeleteOnClose, false);
        d.show();
        EXPECT_EQ(d.windowTitle().toStdString(), Traductor->Traduire(1011));
        EXPECT_EQ(d.edOldMotDePasse->isEnabled(), !c.actuel.empty());
        EXPECT_EQ(d.edNewMotDePasse1->maxLength(), 20);
        // With no current password the old field looks disabled: its base colour matches the
        // button colour.
        if (c.actuel.empty()) {
            EXPECT_EQ(d.edOldMotDePasse->palette().color(QPalette::Base),
                      d.edOldMotDePasse->palette().color(QPalette::Button));
        } else {
            d.edOldMotDePasse->setFocus();
            // Typed with key events, so the field's own limits and input handling apply.
            QTest::keyClicks(d.edOldMotDePasse, QString::fromStdString(c.ancien));
        }
        QTest::keyClicks(d.edNewMotDePasse1, c.nouveau1);
        QTest::keyClicks(d.edNewMotDePasse2, c.nouveau2);
        d.btValider->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.accepte);
        const auto stocke = lu("PAUL");
        ASSERT_NE(stocke, nullptr);
        // Both the file and the in-memory user must hold "neuf" on acceptance, or keep the old
        // password on refusal.
        EXPECT_EQ(stocke->Password, c.accepte ? "neuf" : c.actuel);
        EXPECT_EQ(RatApp->Utilisateur->Password, c.accepte ? "neuf" : c.actuel);
        if (c.accepte) {
            EXPECT_TRUE(m_ui.messages().empty());
            continue;
        }
        ASSERT_EQ(m_ui.messages().size(), 1u);
        EXPECT_EQ(m_ui.messages()[0].text, Traductor->Traduire(100047));
        EXPECT_EQ(d.edOldMotDePasse->text().isEmpty(), c.ancienVide);
        EXPECT_EQ(d.edNewMotDePasse1->text().isEmpty(), c.nouveauxVides);
        EXPECT_EQ(d.edNewMotDePasse2->text().isEmpty(), c.nouveauxVides);
        EXPECT_TRUE(d.isVisible());
        if (std::string(c.quoi) == "wrong old password")
            capturerEcran(&d, "mot-de-passe-utilisateur.png");
    }
}

} // namespace
