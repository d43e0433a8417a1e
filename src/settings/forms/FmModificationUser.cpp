/*
 * Edits one user record. The constructor builds the name field, the two password fields and two
 * rights trees that know each other as partners. It routes the arrow buttons, double clicks and
 * drops to one move routine, and the first show fills everything from the record. Each move
 * changes the trees' data and then redraws both views. Validation checks the passwords, the name
 * and their characters, and writes the record into the user store; only then does it copy the
 * record back into the edited one and accept.
 */
#include "settings/forms/FmModificationUser.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "settings/ArbreDroits.h"
#include "settings/GestionUtilisateurs.h"
#include "settings/forms/ArbreDroitsVue.h"
#include "platform/ui/UiPort.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

constexpr int kIdTexteInterdit = 100286;

// User names are kept in upper case, whatever is typed or pasted.
class ValidateurMajuscules : public QValidator {
public:
    using QValidator::QValidator;
    // Each edit is turned to upper case in place and always accepted, so no typed or pasted
    // character is ever refused.
    State validate(QString& texte, int&) const override
    {
        texte = texte.toUpper();
        return Acceptable;
    }
};

// Gives the widget's entry background the button colour, so the disabled trees of the
// administrator look inert.
void peindreFondBouton(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    w->setPalette(pal);
}

// A masked entry of at most 100 characters, used for both password fields so they behave alike.
QLineEdit* champMotDePasse(QWidget* parent, const char* nom)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nom);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(100);
    return e;
}

} // namespace

TFmModificationUser::TFmModificationUser(QWidget* parent)
    : TFmModale(parent), m_utilisateur(std::make_unique<TZephraUser>()), m_dispo(std::make_unique<TArbreDroits>()),
      m_user(std::make_unique<TArbreDroits>())
{
    setObjectName("FmModificationUser");
    // No system menu: the dialog ends through its buttons (or Escape).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* racine = new QVBoxLayout(this);

    auto* champs = new QFormLayout;
    edNom = new QLineEdit(this);
    edNom->setObjectName("edNom");
    edNom->setMaxLength(40);
    // The validator is parented to the field, so it lives as long as the field; the name is capped
    // at 40 characters.
    edNom->setValidator(new ValidateurMajuscules(edNom));
    edMotDePasse1 = champMotDePasse(this, "edMotDePasse1");
    edMotDePasse2 = champMotDePasse(this, "edMotDePasse2");
    champs->addRow(TexteQt(2003), edNom);
    champs->addRow(TexteQt(2004), edMotDePasse1);
    champs->addRow(TexteQt(9002), edMotDePasse2);
    racine->addLayout(champs);

    auto* arbres = new QGridLayout;
    tvDroitsDispo = new TArbreDroitsVue(*m_dispo, this);
    tvDroitsDispo->setObjectName("tvDroitsDispo");
    tvDroitsUser = new TArbreDroitsVue(*m_user, this);
    tvDroitsUser->setObjectName("tvDroitsUser");
    tvDroitsDispo->Partenaire = tvDroitsUser;
    tvDroitsUser->Partenaire = tvDroitsDispo;
    for (TArbreDroitsVue* t : {tvDroitsDispo, tvDroitsUser})
        t->setMinimumSize(290, 320);
    arbres->addWidget(new QLabel(TexteQt(19000), this), 0, 0);
    arbres->addWidget(new QLabel(TexteQt(19001), this), 0, 2);
    arbres->addWidget(tvDroitsDispo, 1, 0);
    arbres->addWidget(tvDroitsUser, 1, 2);
    auto* fleches = new QVBoxLayout;
    spAdd = new QToolButton(this);
    spAdd->setObjectName("spAdd");
    spAdd->setArrowType(Qt::RightArrow);
    // These two hints stand as they are in every language.
    spAdd->setToolTip(QString::fromUtf8("Ajouter le droit \xC3\xA0 l'utilisateur"));
    spDel = new QToolButton(this);
    spDel->setObjectName("spDel");
    spDel->setArrowType(Qt::LeftArrow);
    spDel->setToolTip(QString::fromUtf8("Retirer le droit \xC3\xA0 l'utilisateur"));
    fleches->addStretch();
    fleches->addWidget(spAdd);
    fleches->addWidget(spDel);
    fleches->addStretch();
    arbres->addLayout(fleches, 1, 1);
    racine->addLayout(arbres, 1);

    auto* bas = new QHBoxLayout;
    AjouterValiderAnnuler(*bas, btValider, btAnnuler, TexteSansRaccourci(100135), TexteSansRaccourci(100126));
    racine->addLayout(bas);

    connect(spAdd, &QToolButton::clicked, this, &TFmModificationUser::spAddClick);
    connect(spDel, &QToolButton::clicked, this, &TFmModificationUser::spDelClick);
    connect(btValider, &QPushButton::clicked, this, &TFmModificationUser::btValiderClick);
    // Cancel only rejects; the edited record is left untouched.
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Validate stays disabled while the name is blank or only spaces.
    connect(edNom, &QLineEdit::textChanged, this,
            [this](const QString& t) { btValider->setEnabled(!t.trimmed().isEmpty()); });
    connect(tvDroitsDispo, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { doubleClic(tvDroitsDispo, tvDroitsUser, i); });
    connect(tvDroitsUser, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* i) { doubleClic(tvDroitsUser, tvDroitsDispo, i); });
    // A drop received by one tree moves the selection out of the other tree into it.
    connect(tvDroitsDispo, &TArbreDroitsVue::depotRecu, this, [this] { deplacer(tvDroitsUser, tvDroitsDispo); });
    connect(tvDroitsUser, &TArbreDroitsVue::depotRecu, this, [this] { deplacer(tvDroitsDispo, tvDroitsUser); });
    // FormCreate runs once every widget exists; the fields themselves are filled on the first
    // show.
    FormCreate();
    setWindowTitle(TexteQt(2003));
}

TFmModificationUser::~TFmModificationUser() = default;

void TFmModificationUser::showEvent(QShowEvent* event)
{
    // Only the first show fills the dialog, so hiding and showing it again does not overwrite what
    // was typed. FormShow sets the same flag, so calling it before the dialog shows also stops the
    // automatic fill.
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
    TFmModale::showEvent(event);
}

void TFmModificationUser::FormShow()
{
    m_montre = true;
    const TZephraUser& u = *m_utilisateur;
    edNom->setText(QString::fromStdString(u.UserName));
    // The name can be typed only for a new record (empty name); an existing user keeps it.
    edNom->setEnabled(u.UserName.empty());
    btValider->setEnabled(!edNom->text().trimmed().isEmpty());
    edMotDePasse1->setText(QString::fromStdString(u.Password));
    edMotDePasse2->setText(QString::fromStdString(u.Password));
    MontrerDroits(u, *m_dispo, *m_user);
    // The built-in administrator's rights are shown but frozen: both trees and both arrows are
    // disabled.
    const bool administrateur = u.UserName == NomAdministrateur;
    for (TArbreDroitsVue* t : {tvDroitsDispo, tvDroitsUser}) {
        t->Afficher();
        t->setEnabled(!administrateur);
        if (administrateur)
            peindreFondBouton(t);
    }
    spAdd->setEnabled(!administrateur);
    spDel->setEnabled(!administrateur);
}

void TFmModificationUser::deplacer(TArbreDroitsVue* source, TArbreDroitsVue* cible)
{
    // With nothing selected in the source there is nothing to move, and neither view is redrawn.
    if (source->Arbre().Selection.empty())
        return;
    DeplacerDroits(source->Arbre(), cible->Arbre());
    source->Afficher();
    cible->Afficher();
}

void TFmModificationUser::spAddClick()
{
    deplacer(tvDroitsDispo, tvDroitsUser);
}

void TFmModificationUser::spDelClick()
{
    deplacer(tvDroitsUser, tvDroitsDispo);
}

void TFmModificationUser::doubleClic(TArbreDroitsVue* vue, TArbreDroitsVue* autre, QTreeWidgetItem* item)
{
    // A group only opens or closes.
    if (!item || item->childCount() > 0 || !vue->isEnabled())
        return;
    // The item holds the right's id in its user role; an id the tree does not know is ignored.
    NoeudDroit* n = vue->Arbre().Chercher(item->data(0, Qt::UserRole).toInt());
    if (!n)
        return;
    // The double-clicked right alone becomes the selection, so only it moves.
    vue->Arbre().SelectionnerSeul(n);
    // Once the view is done with its double click: the move rebuilds it.
    QMetaObject::invokeMethod(this, [this, vue, autre] { deplacer(vue, autre); }, Qt::QueuedConnection);
}

void TFmModificationUser::btValiderClick()
{
    // Order of checks: matching passwords, then a non-empty trimmed name, then allowed characters
    // in both; any failure keeps the dialog open.
    if (edMotDePasse1->text() != edMotDePasse2->text()) {
        vx::ui::ui().message(TexteQt(100045).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        return;
    }
    const std::string nom = edNom->text().trimmed().toStdString();
    // The password is kept exactly as typed, unlike the name, which is trimmed.
    const std::string motDePasse = edMotDePasse1->text().toStdString();
    if (nom.empty())
        return;
    if (!TexteUtilisateurValide(nom) || !TexteUtilisateurValide(motDePasse)) {
        vx::ui::ui().message(TexteQt(kIdTexteInterdit).toStdString(), vx::ui::Error, vx::ui::ButtonOk);
        return;
    }
    // A copy is built first, so the edited record changes only after the store has accepted it.
    TZephraUser record = *m_utilisateur;
    record.UserName = nom;
    record.Password = motDePasse;
    record.DroitsUtilisateur = DroitsDepuisArbre(*m_user);
    TZephraUser sansNom;
    sansNom.UserName.clear();
    // With no application user, a record with an empty name is passed as the current user.
    TZephraUser& courant = RatApp && RatApp->Utilisateur ? *RatApp->Utilisateur : sansNom;
    // A store that could not be saved has said why; the editor stays open.
    if (!EnregistrerUtilisateur(record, courant, FichierUtilisateurs()))
        return;
    *m_utilisateur = record;
    accept();
}
