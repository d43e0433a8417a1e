#include "settings/forms/FmGrilleSaisie.h"

#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

constexpr int Marge = 8;
constexpr int LargeurValeur = 150;
constexpr int LargeurFleche = 20;
constexpr int LargeurPanneau = 195;

QPushButton* bouton(QWidget* parent, const char* nom, int texte)
{
    auto* b = new QPushButton(TexteQt(texte), parent);
    b->setObjectName(QString::fromLatin1(nom));
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFmGrilleSaisie::TFmGrilleSaisie(QWidget* parent, const std::string& Titre, int CodeType, int Colonnes,
                                 int HauteurTitre)
    : TFmModale(parent), m_titre(Titre), m_codeType(CodeType), m_hauteurTitre(HauteurTitre)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    shSaisies = new QFrame(this);
    shSaisies->setObjectName("shSaisies");
    shSaisies->setAutoFillBackground(true);
    QPalette gris = shSaisies->palette();
    gris.setColor(QPalette::Window, QColor(128, 128, 128));
    shSaisies->setPalette(gris);

    pnTitre = new QFrame(this);
    pnTitre->setObjectName("pnTitre");
    pnTitre->setFrameShape(QFrame::Box);
    pnTitre->setAutoFillBackground(true);
    LabelInfo = new QLabel(pnTitre);
    LabelInfo->setObjectName("LabelInfo");
    QFont gras = LabelInfo->font();
    gras.setBold(true);
    LabelInfo->setFont(gras);

    sgSaisies = new QTableWidget(0, Colonnes, this);
    sgSaisies->setObjectName("sgSaisies");
    sgSaisies->horizontalHeader()->hide();
    sgSaisies->verticalHeader()->hide();
    sgSaisies->verticalHeader()->setMinimumSectionSize(1);
    sgSaisies->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSaisies->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgSaisies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgSaisies->setSelectionMode(QAbstractItemView::SingleSelection);
    sgSaisies->setSelectionBehavior(QAbstractItemView::SelectItems);
    sgSaisies->setFrameShape(QFrame::Box);
    sgSaisies->setLineWidth(1);
    sgSaisies->setIconSize(QSize(16, 16));
    for (int c = 0; c < Colonnes; ++c)
        sgSaisies->setColumnHidden(c, c != ColNom && c != ColValeur && c != ColType);
    connect(sgSaisies, &QTableWidget::currentCellChanged, this, [this](int l, int c, int, int) {
        if (!m_remplissage && l >= 0)
            sgSaisiesSelectCell(l, c);
    });
    connect(sgSaisies, &QTableWidget::cellClicked, this, [this](int l, int c) {
        if (!m_remplissage)
            sgSaisiesSelectCell(l, c);
    });

    pnSaisies = new QFrame(this);
    pnSaisies->setObjectName("pnSaisies");
    pnSaisies->setFrameShape(QFrame::Box);
    pnSaisies->setAutoFillBackground(true);
    QPalette info = pnSaisies->palette();
    info.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    info.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    pnSaisies->setPalette(info);
    edValeur = new QLineEdit(pnSaisies);
    edValeur->setObjectName("edValeur");
    edValeur->setMaxLength(30);
    edValeur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edValeur->installEventFilter(this);
    spOK = new QToolButton(pnSaisies);
    spOK->setObjectName("spOK");
    spOK->setText(QStringLiteral("\u2713"));
    cbValeur = new QComboBox(pnSaisies);
    cbValeur->setObjectName("cbValeur");
    cbValeur->addItem(TexteQt(100129));
    cbValeur->addItem(TexteQt(100130));
    lbValeur = new QLabel(pnSaisies);
    lbValeur->setObjectName("lbValeur");
    QFont petite = lbValeur->font();
    petite.setPointSizeF(petite.pointSizeF() * 0.85);
    lbValeur->setFont(petite);
    pnSaisies->hide();
    connect(edValeur, &QLineEdit::returnPressed, this, [this] { spOKClick(); });
    connect(spOK, &QToolButton::clicked, this, [this] { spOKClick(); });
    connect(cbValeur, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!m_remplissage)
            cbValeurChange(i);
    });

    pnPasDeParam = new QLabel(TexteQt(100055), this);
    pnPasDeParam->setObjectName("pnPasDeParam");
    pnPasDeParam->setAlignment(Qt::AlignCenter);
    pnPasDeParam->setWordWrap(true);
    pnPasDeParam->setAutoFillBackground(true);
    QPalette rouge = pnPasDeParam->palette();
    rouge.setColor(QPalette::Window, QColor(255, 0, 0));
    rouge.setColor(QPalette::WindowText, QColor(255, 255, 255));
    pnPasDeParam->setPalette(rouge);
    pnPasDeParam->setFont(gras);
    pnPasDeParam->hide();

    btValider = bouton(this, "btValider", 100135);
    btAnnuler = bouton(this, "btAnnuler", 100126);
    btReinitialiser = bouton(this, "btReinitialiser", 7006);
    connect(btValider, &QPushButton::clicked, this, [this] { btValiderClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btAnnulerClick(); });
    connect(btReinitialiser, &QPushButton::clicked, this, [this] { btReinitialiserClick(); });
}

void TFmGrilleSaisie::FormCreate()
{
    TFmModale::FormCreate();
    RemplirGrille();
    setWindowTitle(QString::fromStdString(m_titre));
    m_modifie = false;
    if (m_grille.Lignes.empty()) {
        pnPasDeParam->show();
        btValider->hide();
        btReinitialiser->hide();
    }
    Disposer();
}

void TFmGrilleSaisie::RemplirGrille()
{
    m_remplissage = true;
    const int colonnes = sgSaisies->columnCount();
    sgSaisies->setRowCount(int(m_grille.Lignes.size()));
    for (int l = 0; l < int(m_grille.Lignes.size()); ++l) {
        const LigneSaisie& ligne = m_grille.Lignes[std::size_t(l)];
        for (int c = 0; c < colonnes; ++c) {
            QTableWidgetItem* item = sgSaisies->item(l, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setFlags(c == ColValeur ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
                if (c == ColValeur)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                sgSaisies->setItem(l, c, item);
            }
            const std::string& texte = c == ColNom ? ligne.NomAffiche() : ligne[c];
            // The type column shows only its arrow.
            item->setText(c == ColType ? QString() : QString::fromStdString(texte));
            if (c == ColType)
                item->setData(Qt::UserRole, QString::fromStdString(texte));
        }
    }
    m_remplissage = false;
    sgSaisiesDrawCell();
}

void TFmGrilleSaisie::sgSaisiesDrawCell()
{
    for (int l = 0; l < sgSaisies->rowCount(); ++l)
        PeindreLigne(l);
    sgSaisies->viewport()->update();
}

void TFmGrilleSaisie::Disposer()
{
    const bool grand = EstEcranGrandesPolices();
    const int n = sgSaisies->rowCount();
    const int hauteurLigne = grand ? 17 : 16;
    const int hauteurGrille = grand ? n * 17 + 5 : n * 16 + 2;
    const int largeurNom = grand ? 405 : 300;
    sgSaisies->verticalHeader()->setDefaultSectionSize(hauteurLigne);
    for (int l = 0; l < n; ++l)
        sgSaisies->setRowHeight(l, hauteurLigne);
    sgSaisies->setColumnWidth(ColNom, largeurNom);
    sgSaisies->setColumnWidth(ColValeur, LargeurValeur);
    sgSaisies->setColumnWidth(ColType, LargeurFleche);
    const int largeur = largeurNom + LargeurValeur + LargeurFleche + 2;

    pnTitre->setGeometry(Marge, Marge, largeur, m_hauteurTitre + 1);
    LabelInfo->setGeometry(6, 0, largeur - 12, qMin(m_hauteurTitre, 18));
    int bas = Marge + m_hauteurTitre;
    if (n > 0) {
        sgSaisies->setGeometry(Marge, bas, largeur, hauteurGrille);
        bas += hauteurGrille;
    } else {
        sgSaisies->hide();
        pnPasDeParam->setGeometry(Marge, bas, largeur, 40);
        bas += 40;
    }
    shSaisies->setGeometry(Marge + 2, Marge + 2, largeur, bas - Marge);
    shSaisies->lower();
    bas = HauteurSousGrille(bas, largeur);

    const int y = bas + 6;
    int x = Marge;
    for (QPushButton* b : {btValider, btAnnuler, btReinitialiser}) {
        if (b->isHidden())
            continue;
        const int l = qMax(90, b->sizeHint().width());
        b->setGeometry(x, y, l, 25);
        x += l + 6;
    }
    BoutonsSupplementaires(x, y);
    setFixedSize(qMax(largeur + 2 * Marge + 2, x + Marge), bas + (grand ? 40 : 34));
}

int TFmGrilleSaisie::HauteurSousGrille(int Haut, int Largeur)
{
    (void)Largeur;
    return Haut;
}

void TFmGrilleSaisie::sgSaisiesSelectCell(int Ligne, int Colonne)
{
    if (Ligne < 0 || Ligne >= int(m_grille.Lignes.size()))
        return;
    m_edition = Colonne == ColValeur;
    if (m_edition)
        AfficherPanneau(Ligne);
}

void TFmGrilleSaisie::AfficherPanneau(int Ligne)
{
    const LigneSaisie& l = m_grille.Lignes[std::size_t(Ligne)];
    // A parameter of another type has no editor: it is shown only.
    if (!l.Modifiable())
        return;
    m_ligneEditee = Ligne;
    m_remplissage = true;
    const bool ouiNon = l.Type() == TypeOuiNon;
    const int largeurEdition = LargeurPanneau - 24;
    if (ouiNon) {
        cbValeur->setCurrentIndex(cbValeur->findText(QString::fromStdString(l[ColValeur]), Qt::MatchExactly));
        cbValeur->setGeometry(1, 1, LargeurPanneau - 2, 19);
    } else {
        edValeur->setText(QString::fromStdString(l[ColValeur]));
        edValeur->selectAll();
        edValeur->setGeometry(1, 1, largeurEdition, 19);
        spOK->setGeometry(largeurEdition + 2, 1, 21, 19);
    }
    cbValeur->setVisible(ouiNon);
    edValeur->setVisible(!ouiNon);
    spOK->setVisible(!ouiNon);
    const QString libelle = QString::fromStdString(LibelleValeur(l));
    lbValeur->setText(libelle);
    lbValeur->setVisible(!libelle.isEmpty());
    m_remplissage = false;

    // The label may need more room than the panel's width; the panel then
    // widens, and stays inside the dialog.
    const int largeur = qMax(LargeurPanneau, lbValeur->sizeHint().width() + 8);
    lbValeur->setGeometry(4, 20, largeur - 6, 16);
    const QRect cellule = sgSaisies->visualRect(sgSaisies->model()->index(Ligne, ColValeur));
    const QPoint coin = sgSaisies->viewport()->mapTo(this, cellule.topLeft());
    const int x = qMax(0, qMin(coin.x(), width() - largeur - 2));
    pnSaisies->setGeometry(x, coin.y(), largeur, libelle.isEmpty() ? 21 : 38);
    pnSaisies->show();
    pnSaisies->raise();
    if (ouiNon)
        cbValeur->setFocus();
    else
        edValeur->setFocus();
}

void TFmGrilleSaisie::FermerPanneau()
{
    pnSaisies->hide();
    m_edition = false;
    m_ligneEditee = -1;
    sgSaisiesDrawCell();
}

bool TFmGrilleSaisie::spOKClick()
{
    if (m_ligneEditee < 0 || !pnSaisies->isVisible())
        return true;
    LigneSaisie& l = m_grille.Lignes[std::size_t(m_ligneEditee)];
    if (l.Type() == TypeOuiNon) {
        const int i = cbValeur->currentIndex();
        if (i >= 0 && cbValeur->itemText(i).toStdString() != l[ColValeur])
            cbValeurChange(i);
        else
            FermerPanneau();
        return true;
    }
    const std::optional<std::string> texte = ConfirmerSaisie(l, edValeur->text().toStdString());
    if (!texte) {
        vx::ui::ui().message(MessageRefusSaisie(l), vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
        edValeur->setFocus();
        return false;
    }
    if (*texte != l[ColValeur]) {
        l[ColValeur] = *texte;
        sgSaisies->item(m_ligneEditee, ColValeur)->setText(QString::fromStdString(*texte));
        m_modifie = true;
        ApresChangement();
    }
    FermerPanneau();
    return true;
}

void TFmGrilleSaisie::cbValeurChange(int Index)
{
    if (m_ligneEditee < 0 || Index < 0)
        return;
    const std::string texte = cbValeur->itemText(Index).toStdString();
    m_grille.Lignes[std::size_t(m_ligneEditee)][ColValeur] = texte;
    sgSaisies->item(m_ligneEditee, ColValeur)->setText(QString::fromStdString(texte));
    m_modifie = true;
    ApresChangement();
    FermerPanneau();
}

void TFmGrilleSaisie::btValiderClick()
{
    if (pnSaisies->isVisible()) {
        spOKClick();
        return;
    }
    if (m_modifie) {
        if (!Enregistrer())
            return;
        m_modifie = false;
    }
    accept();
}

void TFmGrilleSaisie::btAnnulerClick()
{
    if (pnSaisies->isVisible()) {
        FermerPanneau();
        return;
    }
    m_modifie = false;
    done(QDialog::Rejected);
}

void TFmGrilleSaisie::reject()
{
    btAnnulerClick();
}

bool TFmGrilleSaisie::Valider()
{
    if (pnSaisies->isVisible() && !spOKClick())
        return false;
    if (m_modifie && !Enregistrer())
        return false;
    m_modifie = false;
    return true;
}

bool TFmGrilleSaisie::FormClose()
{
    if (m_modifie) {
        const int r = vx::ui::ui().message(Texte(100124), vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo,
                                           Texte(100007));
        if (r == vx::ui::ResultYes && !Valider())
            return false;
        m_modifie = false;
    }
    return true;
}

void TFmGrilleSaisie::closeEvent(QCloseEvent* event)
{
    if (!FormClose()) {
        event->ignore();
        return;
    }
    TFmModale::closeEvent(event);
}

bool TFmGrilleSaisie::edValeurKeyPress(QKeyEvent* Touche)
{
    if (Touche->text() != QLatin1String(".") && Touche->text() != QLatin1String(","))
        return false;
    edValeur->insert(QString(QChar::fromLatin1(vx::FormatSettings::decimalSeparator())));
    return true;
}

bool TFmGrilleSaisie::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == edValeur && evenement->type() == QEvent::KeyPress
        && edValeurKeyPress(static_cast<QKeyEvent*>(evenement)))
        return true;
    return TFmModale::eventFilter(objet, evenement);
}
