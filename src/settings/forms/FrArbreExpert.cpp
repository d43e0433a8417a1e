#include "settings/forms/FrArbreExpert.h"

#include "core/FichierExpert.h"
#include "core/RatApplication.h"
#include "core/ZephraUser.h"
#include "core/forms/TexteQt.h"
#include "feeds/DmAliments.h"
#include "feeds/forms/FmListeAlimentsExpert.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr int IdTexteInterdit = 100270;
constexpr int IdEcritureImpossible = 100271;

std::string texteNoeud(const QTreeWidgetItem* noeud)
{
    return noeud->text(0).toStdString();
}

// The four pictures of the tree: a closed and an open folder for a type, a page for its
// feed file, a price tag for a tariff.
QPixmap image(int index)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor bord(110, 80, 20);
    switch (index) {
    case TFrArbreExpert::ImageType:
        g.setPen(bord);
        g.setBrush(QColor(230, 180, 60));
        g.drawRect(QRectF(1.5, 3.5, 6, 2));
        g.drawRect(QRectF(1.5, 4.5, 13, 9));
        break;
    case TFrArbreExpert::ImageTypeChoisi: {
        g.setPen(bord);
        g.setBrush(QColor(200, 150, 40));
        g.drawRect(QRectF(1.5, 3.5, 12, 10));
        QPainterPath devant;
        devant.moveTo(1.5, 13.5);
        devant.lineTo(4.5, 7.5);
        devant.lineTo(15.5, 7.5);
        devant.lineTo(13.5, 13.5);
        devant.closeSubpath();
        g.setBrush(QColor(250, 215, 110));
        g.drawPath(devant);
        break;
    }
    case TFrArbreExpert::ImageFichier:
        g.setPen(QColor(60, 60, 60));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(3.5, 1.5, 10, 13));
        g.setPen(QColor(40, 90, 180));
        for (int y = 5; y <= 11; y += 3)
            g.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
        break;
    case TFrArbreExpert::ImageTarif: {
        QPainterPath etiquette;
        etiquette.moveTo(1.5, 8);
        etiquette.lineTo(6.5, 3.5);
        etiquette.lineTo(14.5, 3.5);
        etiquette.lineTo(14.5, 12.5);
        etiquette.lineTo(6.5, 12.5);
        etiquette.closeSubpath();
        g.setPen(QColor(30, 100, 40));
        g.setBrush(QColor(120, 200, 110));
        g.drawPath(etiquette);
        g.setBrush(Qt::white);
        g.drawEllipse(QPointF(6, 8), 1.3, 1.3);
        break;
    }
    }
    return p;
}

QIcon icone(int normale, int choisie)
{
    QIcon i(image(normale));
    i.addPixmap(image(choisie), QIcon::Selected);
    return i;
}

bool droitFichiersExpert()
{
    return RatApp && RatApp->Utilisateur && RatApp->Utilisateur->Droit(DroitFichiersExpert);
}

std::optional<std::string> demander(int titre, int invite, const std::string& initial)
{
    vx::ui::TextPromptRequest r;
    r.title = Texte(titre);
    r.label = Texte(invite);
    r.text = initial;
    return vx::ui::ui().askText(r);
}

// A text the file could not give back is refused, and the user told why.
bool accepte(const std::string& texte)
{
    if (TexteExpertValide(texte))
        return true;
    vx::ui::ui().message(Texte(IdTexteInterdit) + " " + texte, vx::ui::Error, vx::ui::ButtonOk);
    return false;
}

// An existing manufacturer feed file chosen by the user, starting on `depart`; nothing
// when cancelled, missing or refused.
std::optional<std::string> choisirFichier(const std::string& depart)
{
    vx::ui::FileDialogRequest r;
    r.filter = Texte(100218) + " (*.ali)|*.ali";
    r.defaultExtension = "ali";
    if (!depart.empty()) {
        r.initialDirectory = std::filesystem::path(depart).parent_path().string();
        r.fileName = depart;
    }
    const std::optional<std::string> fichier = vx::ui::ui().askOpenFile(r);
    if (!fichier || !vx::fs::fileExists(*fichier) || !accepte(*fichier))
        return std::nullopt;
    return fichier;
}

} // namespace

TFrArbreExpert::TFrArbreExpert(QWidget* parent) : QWidget(parent)
{
    setObjectName("FrArbreExpert");
    if (RatApp) {
        FichierExpert = RatApp->RepertoireData + "Expert.ini";
        DossierProgramme = RatApp->RepertoireApplication;
    }
    auto* racine = new QVBoxLayout(this);
    tvFichiers = new QTreeWidget(this);
    tvFichiers->setObjectName("tvFichiers");
    tvFichiers->setHeaderHidden(true);
    tvFichiers->setRootIsDecorated(false);
    tvFichiers->setItemsExpandable(false);
    tvFichiers->setExpandsOnDoubleClick(false);
    tvFichiers->setIndentation(25);
    tvFichiers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFichiers->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFichiers->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    racine->addWidget(tvFichiers, 1);

    auto* bas = new QHBoxLayout;
    auto bouton = [&](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        bas->addWidget(b);
        return b;
    };
    btNouveauFichier = bouton("btNouveauFichier", TexteSansRaccourci(18063));
    btSetFichier = bouton("btSetFichier", TexteSansRaccourci(18064));
    btNouvelleMarge = bouton("btNouvelleMarge", TexteSansRaccourci(18075));
    btSetTarif = bouton("btSetTarif", TexteSansRaccourci(18066));
    btRenommer = bouton("btRenommer", QStringLiteral("Renommer"));
    btSupprimer = bouton("btSupprimer", TexteSansRaccourci(18065));
    btUp = bouton("btUp", QString());
    btUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    btDown = bouton("btDown", QString());
    btDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    bas->addStretch();
    racine->addLayout(bas);
    for (QPushButton* b : {btSetFichier, btSupprimer, btSetTarif, btNouvelleMarge, btRenommer, btUp, btDown})
        b->setVisible(false);

    connect(btNouveauFichier, &QPushButton::clicked, this, &TFrArbreExpert::btNouveauFichierClick);
    connect(btSetFichier, &QPushButton::clicked, this, &TFrArbreExpert::btSetFichierClick);
    connect(btSupprimer, &QPushButton::clicked, this, &TFrArbreExpert::btSupprimerClick);
    connect(btSetTarif, &QPushButton::clicked, this, &TFrArbreExpert::btSetTarifClick);
    connect(btNouvelleMarge, &QPushButton::clicked, this, &TFrArbreExpert::btNouvelleMargeClick);
    connect(btRenommer, &QPushButton::clicked, this, &TFrArbreExpert::btRenommerClick);
    connect(btUp, &QPushButton::clicked, this, &TFrArbreExpert::btUpClick);
    connect(btDown, &QPushButton::clicked, this, &TFrArbreExpert::btDownClick);
    connect(tvFichiers, &QTreeWidget::itemSelectionChanged, this, &TFrArbreExpert::tvFichiersChange);
    connect(tvFichiers, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* noeud, int) { tvFichiersDblClick(noeud); });
}

TFrArbreExpert::~TFrArbreExpert() = default;

int TFrArbreExpert::ImageNoeud(const QTreeWidgetItem* noeud)
{
    return noeud ? noeud->data(0, Qt::UserRole).toInt() : -1;
}

QTreeWidgetItem* TFrArbreExpert::noeudChoisi() const
{
    const QList<QTreeWidgetItem*> choix = tvFichiers->selectedItems();
    return choix.isEmpty() ? nullptr : choix.front();
}

QTreeWidgetItem* TFrArbreExpert::ajouterType(const std::string& nom, const std::string& fichier)
{
    auto* type = new QTreeWidgetItem(tvFichiers, QStringList(QString::fromStdString(nom)));
    type->setData(0, Qt::UserRole, int(ImageType));
    type->setIcon(0, icone(ImageType, ImageTypeChoisi));
    auto* noeud = new QTreeWidgetItem(type, QStringList(QString::fromStdString(fichier)));
    noeud->setData(0, Qt::UserRole, int(ImageFichier));
    noeud->setIcon(0, icone(ImageFichier, ImageFichier));
    type->setExpanded(true);
    return type;
}

QTreeWidgetItem* TFrArbreExpert::ajouterTarif(QTreeWidgetItem* type, const std::string& libelle)
{
    auto* tarif = new QTreeWidgetItem(type, QStringList(QString::fromStdString(libelle)));
    tarif->setData(0, Qt::UserRole, int(ImageTarif));
    tarif->setIcon(0, icone(ImageTarif, ImageTarif));
    return tarif;
}

void TFrArbreExpert::choisir(QTreeWidgetItem* noeud)
{
    tvFichiers->setCurrentItem(noeud);
    if (noeud)
        tvFichiers->scrollToItem(noeud);
    tvFichiersChange();
}

void TFrArbreExpert::modifie()
{
    Tag = 1;
}

int TFrArbreExpert::nombreNoeuds() const
{
    int n = 0;
    for (int i = 0; i < tvFichiers->topLevelItemCount(); ++i)
        n += 1 + tvFichiers->topLevelItem(i)->childCount();
    return n;
}

void TFrArbreExpert::ChargerArbreExpert()
{
    tvFichiers->clear();
    for (const TypeExpert& t : LireFichierExpert(FichierExpert, DossierProgramme)) {
        QTreeWidgetItem* type = ajouterType(t.Nom, t.Fichier);
        for (const TarifExpert& tarif : t.Tarifs)
            ajouterTarif(type, LibelleTarifExpert(tarif.Nom, tarif.Montant));
    }
    tvFichiersChange();
}

std::vector<TypeExpert> TFrArbreExpert::TypesArbre() const
{
    std::vector<TypeExpert> types;
    for (int i = 0; i < tvFichiers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* noeud = tvFichiers->topLevelItem(i);
        TypeExpert type;
        type.Nom = texteNoeud(noeud);
        for (int j = 0; j < noeud->childCount(); ++j) {
            const QTreeWidgetItem* enfant = noeud->child(j);
            if (ImageNoeud(enfant) == ImageFichier)
                type.Fichier = texteNoeud(enfant);
            else
                type.Tarifs.push_back(SeparerLibelleValeur(texteNoeud(enfant)));
        }
        types.push_back(std::move(type));
    }
    return types;
}

bool TFrArbreExpert::EnregistrerArbreExpert()
{
    if (!EcrireFichierExpert(FichierExpert, TypesArbre())) {
        vx::ui::ui().message(Texte(IdEcritureImpossible) + " " + FichierExpert, vx::ui::Error, vx::ui::ButtonOk);
        return false;
    }
    Tag = 0;
    return true;
}

void TFrArbreExpert::tvFichiersChange()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    const int image = ImageNoeud(noeud);
    const bool type = image == ImageType, tarif = image == ImageTarif;
    btRenommer->setVisible(type || tarif);
    btSupprimer->setVisible(type || tarif);
    btNouvelleMarge->setVisible(type);
    btSetFichier->setVisible(image == ImageFichier);
    btSetTarif->setVisible(tarif);
    majFleches();
}

void TFrArbreExpert::majFleches()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    const int image = ImageNoeud(noeud);
    bool haut = false, bas = false;
    if (image == ImageType) {
        const int i = tvFichiers->indexOfTopLevelItem(noeud);
        haut = i > 0;
        bas = i + 1 < tvFichiers->topLevelItemCount();
    } else if (image == ImageTarif) {
        QTreeWidgetItem* type = noeud->parent();
        const int i = type->indexOfChild(noeud);
        haut = i > 0 && ImageNoeud(type->child(i - 1)) == ImageTarif;
        bas = i + 1 < type->childCount();
    }
    btUp->setVisible(haut);
    btDown->setVisible(bas);
}

void TFrArbreExpert::btNouveauFichierClick()
{
    const std::optional<std::string> nom = demander(18068, 18069, Texte(18067));
    if (!nom || nom->empty() || !accepte(*nom))
        return;
    const std::optional<std::string> fichier = choisirFichier({});
    if (!fichier)
        return;
    choisir(ajouterType(*nom, *fichier));
    modifie();
}

void TFrArbreExpert::btSetFichierClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    if (ImageNoeud(noeud) != ImageFichier)
        return;
    const std::optional<std::string> fichier = choisirFichier(texteNoeud(noeud));
    if (!fichier)
        return;
    noeud->setText(0, QString::fromStdString(*fichier));
    modifie();
}

void TFrArbreExpert::btNouvelleMargeClick()
{
    QTreeWidgetItem* type = noeudChoisi();
    if (ImageNoeud(type) != ImageType)
        return;
    const std::optional<std::string> nom = demander(18071, 18069, Texte(18070));
    if (!nom || nom->empty() || !accepte(*nom))
        return;
    const std::optional<std::string> montant = demander(18072, 18069, "0");
    // An amount that is not a number is refused without a word, as the value was asked for.
    if (!montant || !MontantTarifExpert(*montant))
        return;
    choisir(ajouterTarif(type, LibelleTarifExpert(*nom, *montant)));
    modifie();
}

void TFrArbreExpert::btSetTarifClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    if (ImageNoeud(noeud) != ImageTarif)
        return;
    const TarifExpert tarif = SeparerLibelleValeur(texteNoeud(noeud));
    const std::optional<std::string> montant = demander(18072, 18073, tarif.Montant);
    if (!montant || !MontantTarifExpert(*montant))
        return;
    noeud->setText(0, QString::fromStdString(LibelleTarifExpert(tarif.Nom, *montant)));
    modifie();
}

void TFrArbreExpert::btRenommerClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    const int image = ImageNoeud(noeud);
    if (image != ImageType && image != ImageTarif)
        return;
    const TarifExpert tarif = SeparerLibelleValeur(texteNoeud(noeud));
    const std::optional<std::string> nom = demander(100154, 100101, image == ImageTarif ? tarif.Nom : texteNoeud(noeud));
    if (!nom || nom->empty() || !accepte(*nom))
        return;
    noeud->setText(0, QString::fromStdString(image == ImageTarif ? LibelleTarifExpert(*nom, tarif.Montant) : *nom));
    modifie();
}

void TFrArbreExpert::btSupprimerClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    const int image = ImageNoeud(noeud);
    if (image != ImageType && image != ImageTarif)
        return;
    {
        const QSignalBlocker bloque(tvFichiers);
        delete noeud;
        tvFichiers->clearSelection();
    }
    modifie();
    if (nombreNoeuds() < 2) {
        tvFichiers->setCurrentItem(nullptr);
        tvFichiersChange();
        for (QPushButton* b : {btSupprimer, btRenommer, btNouvelleMarge})
            b->setVisible(false);
    } else {
        choisir(tvFichiers->topLevelItem(0));
        for (QPushButton* b : {btSupprimer, btRenommer, btNouvelleMarge})
            b->setVisible(true);
    }
}

void TFrArbreExpert::btUpClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    if (btUp->isHidden() || !noeud)
        return;
    QTreeWidgetItem* parent = noeud->parent();
    const QSignalBlocker bloque(tvFichiers);
    if (parent) {
        const int i = parent->indexOfChild(noeud);
        parent->insertChild(i - 1, parent->takeChild(i));
    } else {
        const int i = tvFichiers->indexOfTopLevelItem(noeud);
        tvFichiers->insertTopLevelItem(i - 1, tvFichiers->takeTopLevelItem(i));
        noeud->setExpanded(true);
    }
    tvFichiers->setCurrentItem(noeud);
    modifie();
    majFleches();
}

void TFrArbreExpert::btDownClick()
{
    QTreeWidgetItem* noeud = noeudChoisi();
    if (btDown->isHidden() || !noeud)
        return;
    QTreeWidgetItem* parent = noeud->parent();
    const QSignalBlocker bloque(tvFichiers);
    // The next sibling goes before the chosen node.
    if (parent) {
        const int i = parent->indexOfChild(noeud);
        parent->insertChild(i, parent->takeChild(i + 1));
    } else {
        const int i = tvFichiers->indexOfTopLevelItem(noeud);
        QTreeWidgetItem* suivant = tvFichiers->takeTopLevelItem(i + 1);
        tvFichiers->insertTopLevelItem(i, suivant);
        suivant->setExpanded(true);
    }
    tvFichiers->setCurrentItem(noeud);
    modifie();
    majFleches();
}

void TFrArbreExpert::tvFichiersDblClick(QTreeWidgetItem* noeud)
{
    const int image = ImageNoeud(noeud);
    if (image == ImageTarif) {
        choisir(noeud);
        btSetTarifClick();
        return;
    }
    if (image != ImageFichier)
        return;
    if (!droitFichiersExpert()) {
        vx::ui::ui().message(Texte(18074), vx::ui::Information, vx::ui::ButtonOk, Texte(100007));
        return;
    }
    const std::string fichier = texteNoeud(noeud);
    if (!DmAliments || !DmAliments->LoadFichierAlimentsUsine(fichier))
        return;
    QPointer<TFmListeAlimentsExpert> liste = new TFmListeAlimentsExpert(nullptr);
    liste->setWindowTitle(QString::fromStdString(fichier));
    liste->exec();
    delete liste.data();
}
