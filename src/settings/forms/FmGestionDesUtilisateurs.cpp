#include "settings/forms/FmGestionDesUtilisateurs.h"

#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/ZephraUsers.h"
#include "core/forms/TexteQt.h"
#include "platform/ui/UiPort.h"
#include "settings/GestionUtilisateurs.h"
#include "settings/forms/FmModificationUser.h"
#include "settings/forms/IconesUtilisateurs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int kIdListeIllisible = 100285;

// Hot tracking: the name under the mouse is underlined.
class DelegueSoulignement : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state.testFlag(QStyle::State_MouseOver))
            option->font.setUnderline(true);
    }
};

std::string nomCourant()
{
    return RatApp && RatApp->Utilisateur ? RatApp->Utilisateur->UserName : std::string();
}

} // namespace

TFmGestionDesUtilisateurs::TFmGestionDesUtilisateurs(QWidget* parent)
    : TFmModale(parent), m_utilisateurs(std::make_unique<TZephraUsers>())
{
    setObjectName("FmGestionDesUtilisateurs");
    auto* racine = new QHBoxLayout(this);
    auto* gauche = new QVBoxLayout;
    lbIllisible = new QLabel(TexteQt(kIdListeIllisible), this);
    lbIllisible->setObjectName("lbIllisible");
    lbIllisible->setWordWrap(true);
    lbIllisible->setStyleSheet("color: #a01010;");
    lbIllisible->hide();
    gauche->addWidget(lbIllisible);
    lvUtilisateurs = new QListWidget(this);
    lvUtilisateurs->setObjectName("lvUtilisateurs");
    lvUtilisateurs->setViewMode(QListView::IconMode);
    lvUtilisateurs->setFlow(QListView::LeftToRight);
    lvUtilisateurs->setWrapping(true);
    lvUtilisateurs->setResizeMode(QListView::Adjust);
    lvUtilisateurs->setMovement(QListView::Static);
    lvUtilisateurs->setIconSize(QSize(32, 32));
    // Wide enough for "ADMINISTRATEUR"; a longer name is shown whole in its tip.
    lvUtilisateurs->setGridSize(QSize(150, 76));
    lvUtilisateurs->setWordWrap(true);
    lvUtilisateurs->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUtilisateurs->setSortingEnabled(true);
    lvUtilisateurs->setMouseTracking(true);
    lvUtilisateurs->viewport()->setAttribute(Qt::WA_Hover);
    lvUtilisateurs->setItemDelegate(new DelegueSoulignement(lvUtilisateurs));
    lvUtilisateurs->setMinimumSize(380, 260);
    gauche->addWidget(lvUtilisateurs, 1);
    racine->addLayout(gauche, 1);

    auto* boutons = new QVBoxLayout;
    auto bouton = [this, boutons](const char* nom, int id) {
        auto* b = new QPushButton(TexteSansRaccourci(id), this);
        b->setObjectName(nom);
        b->setAutoDefault(false);
        boutons->addWidget(b);
        return b;
    };
    btAjouter = bouton("btAjouter", 19002);
    btModifier = bouton("btModifier", 19004);
    btSupprimer = bouton("btSupprimer", 19003);
    boutons->addStretch();
    btFermer = bouton("btFermer", 100127);
    racine->addLayout(boutons);

    connect(btAjouter, &QPushButton::clicked, this, &TFmGestionDesUtilisateurs::btAjouterClick);
    connect(btModifier, &QPushButton::clicked, this, &TFmGestionDesUtilisateurs::btModifierClick);
    connect(btSupprimer, &QPushButton::clicked, this, &TFmGestionDesUtilisateurs::btSupprimerClick);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvUtilisateurs, &QListWidget::itemSelectionChanged, this,
            &TFmGestionDesUtilisateurs::lvUtilisateursChange);
    connect(lvUtilisateurs, &QListWidget::itemDoubleClicked, this, [this] { btModifierClick(); });
    FormCreate();
    setWindowTitle(TexteQt(1062));
    ChargerListeUtilisateurs();
}

TFmGestionDesUtilisateurs::~TFmGestionDesUtilisateurs() = default;

void TFmGestionDesUtilisateurs::ChargerListeUtilisateurs()
{
    const std::string avant = NomChoisi();
    m_utilisateurs->LoadFromFile(FichierUtilisateurs());
    const bool illisible = m_utilisateurs->FichierIllisible();
    lvUtilisateurs->clear();
    for (const std::string& nom : m_utilisateurs->UserNames()) {
        auto* item = new QListWidgetItem(IconeUtilisateur(nom == NomAdministrateur), QString::fromStdString(nom));
        item->setToolTip(item->text());
        lvUtilisateurs->addItem(item);
        if (nom == avant)
            item->setSelected(true);
    }
    // A store that could not be read is only shown: saving would lose its accounts.
    lbIllisible->setVisible(illisible);
    btAjouter->setEnabled(!illisible);
    btModifier->setEnabled(!illisible);
    lvUtilisateursChange();
}

std::string TFmGestionDesUtilisateurs::NomChoisi() const
{
    const QList<QListWidgetItem*> choix = lvUtilisateurs->selectedItems();
    return choix.isEmpty() ? std::string() : choix.front()->text().toStdString();
}

void TFmGestionDesUtilisateurs::lvUtilisateursChange()
{
    const std::string nom = NomChoisi();
    btSupprimer->setEnabled(!nom.empty() && !m_utilisateurs->FichierIllisible()
                            && SuppressionPermise(nom, nomCourant()));
}

void TFmGestionDesUtilisateurs::editer(bool nouveau)
{
    if (m_utilisateurs->FichierIllisible())
        return;
    TFmModificationUser editeur(this);
    // On the stack: exec must not free it.
    editeur.setAttribute(Qt::WA_DeleteOnClose, false);
    if (!nouveau) {
        const auto choisi = m_utilisateurs->GetUser(NomChoisi());
        if (!choisi)
            return;
        editeur.Utilisateur() = *choisi;
    }
    editeur.exec();
    ChargerListeUtilisateurs();
}

void TFmGestionDesUtilisateurs::btAjouterClick()
{
    editer(true);
}

void TFmGestionDesUtilisateurs::btModifierClick()
{
    if (!NomChoisi().empty())
        editer(false);
}

void TFmGestionDesUtilisateurs::btSupprimerClick()
{
    const std::string nom = NomChoisi();
    if (nom.empty() || !btSupprimer->isEnabled())
        return;
    if (vx::ui::ui().message(TexteQt(100046).toStdString(), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    SupprimerUtilisateur(*m_utilisateurs, nom, FichierUtilisateurs());
    ChargerListeUtilisateurs();
}
