// The parameter-file manager's species area: a panel per species of the
// species file, its button and its tree of groups and productions, the tick or
// the cross of each production, and the loading of what the user picks there.
#include "settings/forms/FmSetParams.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/ArbreEspeces.h"
#include "ration/RatParametres.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int RoleNumero = Qt::UserRole;
constexpr int RoleGroupe = Qt::UserRole + 1;
constexpr int RoleDisponible = Qt::UserRole + 2;
constexpr int HauteurEspece = 32;

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The tree's four images: a green tick, a red cross, a closed and an open folder.
enum ImageArbre { ImageCoche, ImageCroix, ImageDossierFerme, ImageDossierOuvert };

QPixmap imageArbre(ImageArbre quoi)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (quoi) {
    case ImageCoche: {
        QPen pen(QColor(20, 150, 40), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        QPainterPath trait;
        trait.moveTo(2.5, 8.5);
        trait.lineTo(6.5, 12.5);
        trait.lineTo(13.5, 3.5);
        p.drawPath(trait);
        break;
    }
    case ImageCroix: {
        p.setPen(QPen(QColor(200, 30, 30), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    }
    case ImageDossierFerme:
    case ImageDossierOuvert: {
        const QColor bord(150, 110, 20), fond(240, 200, 90), clair(252, 225, 140);
        p.setPen(QPen(bord, 1));
        p.setBrush(fond);
        QPainterPath dos;
        dos.moveTo(1.5, 3.5);
        dos.lineTo(6, 3.5);
        dos.lineTo(7.5, 5);
        dos.lineTo(14.5, 5);
        dos.lineTo(14.5, 13.5);
        dos.lineTo(1.5, 13.5);
        dos.closeSubpath();
        p.drawPath(dos);
        p.setBrush(clair);
        if (quoi == ImageDossierFerme) {
            p.drawRect(QRectF(1.5, 6.5, 13, 7));
        } else {
            QPainterPath rabat;
            rabat.moveTo(1.5, 13.5);
            rabat.lineTo(4, 7.5);
            rabat.lineTo(15.5, 7.5);
            rabat.lineTo(13, 13.5);
            rabat.closeSubpath();
            p.drawPath(rabat);
        }
        break;
    }
    }
    return pm;
}

} // namespace

void TFmSetParams::CreerEspeces()
{
    auto* pile = new QVBoxLayout(pnArbre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    const std::string repertoire = RatApp ? RatApp->RepertoireData : std::string();
    const std::string chemin = repertoire + "Species.dat";
    const auto contenu = vx::fs::readFile(chemin);
    if (!contenu) {
        vx::ui::ui().message(Texte(vx::fs::fileExists(chemin) ? 100040 : 100039) + chemin, vx::ui::Error,
                             vx::ui::ButtonOk, Texte(100006));
        return;
    }
    // Every production shows, with the cross when its files are missing.
    const auto groupes = LireArbreEspeces(
        vx::cp1252ToUtf8(*contenu),
        [](const std::string& cle) { return Traductor ? Traductor->TraduireTexte(cle) : cle; },
        [](const std::string&) { return true; });
    QFont policeArbre = QApplication::font();
    policeArbre.setPointSize(9);
    int n = 0;
    for (const GroupeEspece& g : groupes) {
        ++n;
        auto* panneau = new QFrame(pnArbre);
        panneau->setObjectName(QStringLiteral("Choix%1").arg(n));
        panneau->setFrameShape(QFrame::NoFrame);
        auto* lay = new QVBoxLayout(panneau);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* bouton = new QPushButton(q(g.Libelle), panneau);
        bouton->setObjectName(QStringLiteral("Bouton%1").arg(n));
        bouton->setCursor(Qt::PointingHandCursor);
        bouton->setFixedHeight(HauteurEspece);
        bouton->setProperty("tag", g.Code);
        bouton->setAutoDefault(false);
        lay->addWidget(bouton);
        auto* arbre = new QTreeWidget(panneau);
        arbre->setObjectName(QStringLiteral("Arbre%1").arg(n));
        arbre->setHeaderHidden(true);
        arbre->setFrameShape(QFrame::NoFrame);
        arbre->setEditTriggers(QAbstractItemView::NoEditTriggers);
        arbre->setFont(policeArbre);
        arbre->setIconSize(QSize(16, 16));
        lay->addWidget(arbre, 1);
        auto marquer = [&](QTreeWidgetItem* item, const NoeudEspece& noeud) {
            return MarquerNoeudTypeRation(item, noeud.Production ? std::stoi(noeud.Code) : 0, !noeud.Production,
                                          noeud.Production && FichiersProductionPresents(repertoire, noeud.Code));
        };
        for (const NoeudEspece& noeud : g.Noeuds) {
            QTreeWidgetItem* racineNoeud = marquer(new QTreeWidgetItem(arbre, {q(noeud.Libelle)}), noeud);
            for (const NoeudEspece& enfant : noeud.Enfants)
                marquer(new QTreeWidgetItem(racineNoeud, {q(enfant.Libelle)}), enfant);
        }
        arbre->expandAll();
        pile->addWidget(panneau);
        connect(bouton, &QPushButton::clicked, this, [this, bouton] { SelectionnerEspece(bouton); });
        connect(arbre, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem* courant) { OuvrirTypeRation(courant); });
    }
    pile->addStretch(0);
}

QTreeWidgetItem* TFmSetParams::MarquerNoeudTypeRation(QTreeWidgetItem* Noeud, int Numero, bool Groupe,
                                                      bool Disponible)
{
    Noeud->setData(0, RoleGroupe, Groupe);
    Noeud->setData(0, RoleNumero, Groupe ? 0 : Numero);
    Noeud->setData(0, RoleDisponible, !Groupe && Disponible);
    QIcon icone;
    if (Groupe) {
        icone.addPixmap(imageArbre(ImageDossierFerme), QIcon::Normal);
        icone.addPixmap(imageArbre(ImageDossierOuvert), QIcon::Selected);
    } else {
        const QPixmap pm = imageArbre(Disponible ? ImageCoche : ImageCroix);
        icone.addPixmap(pm, QIcon::Normal);
        icone.addPixmap(pm, QIcon::Selected);
    }
    Noeud->setIcon(0, icone);
    return Noeud;
}

QWidget* TFmSetParams::ChercherComposantArbre(const QString& Nom) const
{
    return pnArbre->findChild<QWidget*>(Nom);
}

QTreeWidget* TFmSetParams::Arbre(int n) const
{
    return pnArbre->findChild<QTreeWidget*>(QStringLiteral("Arbre%1").arg(n));
}

void TFmSetParams::SelectionnerEspece(QPushButton* Bouton)
{
    int n = 1;
    if (Bouton) {
        const QString nom = Bouton->objectName();
        n = nom.size() > 6 && nom[6].isDigit() ? nom[6].digitValue() : 1;
    }
    if (!TerminerEdition())
        return;
    auto* pile = static_cast<QVBoxLayout*>(pnArbre->layout());
    for (int i = 1;; ++i) {
        QWidget* panneau = ChercherComposantArbre(QStringLiteral("Choix%1").arg(i));
        if (!panneau)
            break;
        QFont f = panneau->font();
        f.setBold(i == n);
        f.setPointSize(i == n ? 10 : 8);
        panneau->setFont(f);
        if (i == n) {
            panneau->setMinimumHeight(0);
            panneau->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            panneau->setFixedHeight(HauteurEspece);
        }
        pile->setStretchFactor(panneau, i == n ? 1 : 0);
        if (QTreeWidget* arbre = Arbre(i))
            arbre->setVisible(i == n);
    }
    auto* bouton = qobject_cast<QPushButton*>(ChercherComposantArbre(QStringLiteral("Bouton%1").arg(n)));
    if (!bouton)
        return;
    m_espece = n;
    const int code = bouton->property("tag").toInt();
    if (!RatApp || !vx::fs::fileExists(RatApp->RepertoireData + "RA" + std::to_string(code) + ".syr"))
        return;
    if (!ChargerJeu(code))
        return;
    m_panneaux[0]->setText(QString::number(code));
    lbName->setText(bouton->text());
    for (int i = 0; i < 2; ++i) {
        (i == 0 ? lbLink1 : lbLink2)->clear();
        (i == 0 ? lbLink1 : lbLink2)->setToolTip({});
        m_indices[i].clear();
    }
    m_noeud = nullptr;
    FinirChargement();
}

void TFmSetParams::OuvrirTypeRation(QTreeWidgetItem* Noeud)
{
    if (!Noeud || Noeud == m_noeud)
        return;
    if (!TerminerEdition()) {
        // The set could not be saved: it stays, and so does its node.
        if (QTreeWidget* arbre = Noeud->treeWidget()) {
            QSignalBlocker bloque(arbre);
            arbre->setCurrentItem(m_noeud && m_noeud->treeWidget() == arbre ? m_noeud : nullptr);
        }
        return;
    }
    if (Noeud->data(0, RoleGroupe).toBool() || !Noeud->data(0, RoleDisponible).toBool())
        return;
    const int numero = Noeud->data(0, RoleNumero).toInt();
    if (!ChargerJeu(numero))
        return;
    m_panneaux[0]->setText(QString::number(numero));
    lbName->setText(Noeud->text(0));
    AfficherLien(lbLink1, "SysLinkedTo1");
    AfficherLien(lbLink2, "SysLinkedTo2");
    m_noeud = Noeud;
    FinirChargement();
}

