#include "settings/forms/FmEnvironnement.h"

#include "calc/ServicesCalculMoteur.h"
#include "core/RatApplication.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/DatasetTableModel.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"
#include "settings/forms/GrilleCoefficients.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>

#include <algorithm>

using vx::qt::DbGrid;
using vx::qt::DbGridCellPaint;
using vx::qt::DbGridColumn;

namespace {

constexpr int kMarge = 8;
constexpr int kLargeurValeur = 150;

QFrame* ombre(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setAutoFillBackground(true);
    QPalette p = f->palette();
    p.setColor(QPalette::Window, QColor(128, 128, 128));
    f->setPalette(p);
    return f;
}

int largeurGrille(const DbGrid& g)
{
    int l = 2 * g.frameWidth();
    for (int i = 0; i < g.columnCount(); ++i)
        if (g.column(i).visible)
            l += g.column(i).width;
    return l;
}

} // namespace

TFmEnvironnement::TFmEnvironnement(QWidget* parent) : TFmFille(parent)
{
    setObjectName(QStringLiteral("FmEnvironnement"));
    // A free window over the main frame, not one of its child windows.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    ActiverPlacement(true);

    m_ombreValeurs = ombre(this);
    m_ombreCoefs = ombre(this);
    dbgValeurs = new DbGrid(this);
    dbgValeurs->setObjectName(QStringLiteral("dbgValeurs"));
    dbgCoefs = new DbGrid(this);
    dbgCoefs->setObjectName(QStringLiteral("dbgCoefs"));
    pnChoice = new QFrame(this);
    pnChoice->setObjectName(QStringLiteral("pnChoice"));
    cbChoice = new QComboBox(pnChoice);
    cbChoice->setObjectName(QStringLiteral("cbChoice"));
    pnChoice->hide();
    btReinitialiser = new QPushButton(this);
    btReinitialiser->setObjectName(QStringLiteral("btReinitialiser"));
    btAnnuler = new QPushButton(this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));

    FormCreate();

    connect(cbChoice, &QComboBox::activated, this, [this](int i) { cbChoiceChange(i); });
    connect(btReinitialiser, &QPushButton::clicked, this, [this] { btReinitialiserClick(); });
    connect(btAnnuler, &QPushButton::clicked, this, [this] { btFermerClick(); });
    connect(dbgValeurs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { CelluleCourante(); });
    dbgValeurs->onColExit = [this](DbGrid& g, int colonne) {
        if (g.column(colonne).fieldName == "VALEUR")
            MasquerChoix();
    };
    dbgValeurs->onPaintCell = [this](DbGrid& g, DbGridCellPaint& cell) { dbgValeursPaintColumnCell(g, cell); };
}

TFmEnvironnement::~TFmEnvironnement()
{
    // The grids watch the tables this window owns: they let go first.
    dbgValeurs->setDataset(nullptr);
    dbgCoefs->setDataset(nullptr);
}

void TFmEnvironnement::FormCreate()
{
    TFmFille::FormCreate();
    setWindowTitle(TexteSansRaccourci(1040));
    const bool grandes = EstEcranGrandesPolices();

    DbGridColumn nom;
    nom.fieldName = "NOM";
    nom.title = TexteQt(7000);
    nom.readOnly = true;
    nom.width = 255 + (grandes ? 85 : 0);
    DbGridColumn valeur;
    valeur.fieldName = "VALEUR";
    valeur.title = TexteQt(7001);
    valeur.rightAligned = true;
    valeur.readOnly = true; // chosen through the list only
    valeur.width = kLargeurValeur;
    dbgValeurs->setDataset(&m_env.tbValeurs);
    dbgValeurs->setColumns({nom, valeur});
    dbgValeurs->setGridReadOnly(true);
    dbgValeurs->setRowHeight(17);
    dbgValeurs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgValeurs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgValeurs->verticalHeader()->hide();

    PreparerGrilleCoefficients(*dbgCoefs, m_env.Coefs, grandes ? 110 : 0);
    dbgCoefs->verticalHeader()->hide();
    // The two grids stacked share one width.
    const int ecart = largeurGrille(*dbgCoefs) - largeurGrille(*dbgValeurs);
    if (ecart > 0)
        dbgValeurs->setColumnWidth(0, dbgValeurs->column(0).width + ecart);

    btAnnuler->setText(TexteQt(100127));
    btReinitialiser->setText(TexteQt(7006));
    m_codes.clear();
    ChargerEnvironnement();
}

void TFmEnvironnement::Dimensionner()
{
    const int hv = m_env.tbValeurs.recordCount() * 17 + 22;
    const int hc = m_env.Coefs.tbCoefs.recordCount() * 17 + (EstEcranGrandesPolices() ? 22 : 23);
    const int largeur = std::max(largeurGrille(*dbgValeurs), largeurGrille(*dbgCoefs));
    dbgValeurs->setGeometry(kMarge, kMarge, largeur, hv);
    m_ombreValeurs->setGeometry(kMarge + 2, kMarge + 2, largeur, hv);
    const int haut = kMarge + hv + 10;
    dbgCoefs->setGeometry(kMarge, haut, largeur, hc);
    m_ombreCoefs->setGeometry(kMarge + 2, haut + 2, largeur, hc);
    m_ombreValeurs->lower();
    m_ombreCoefs->lower();
    const int bas = haut + hc;
    const int hb = 25;
    btAnnuler->setGeometry(kMarge + largeur - 100, bas + 8, 100, hb);
    btReinitialiser->setGeometry(kMarge + largeur - 208, bas + 8, 100, hb);
    setFixedSize(largeur + 2 * kMarge + 2, bas + (EstEcranGrandesPolices() ? 40 : 34) + 6);
}

void TFmEnvironnement::ChargerEnvironnement()
{
    MasquerChoix();
    TRatParametres* parametres = RatApp ? RatApp->ParametresCourants : nullptr;
    if (DmRation) {
        m_env.ChargerEnvironnement(parametres, *DmRation->RatFichierParamRation);
    } else {
        TRatFichierParamRation vide;
        m_env.ChargerEnvironnement(nullptr, vide);
    }
    Dimensionner();
}

void TFmEnvironnement::MasquerChoix()
{
    pnChoice->hide();
}

void TFmEnvironnement::CelluleCourante()
{
    const QModelIndex i = dbgValeurs->currentIndex();
    if (!i.isValid() || dbgValeurs->column(i.column()).fieldName != "VALEUR") {
        MasquerChoix();
        return;
    }
    ListerChoixEnvironnement();
}

void TFmEnvironnement::ListerChoixEnvironnement()
{
    TRatParametres* parametres = RatApp ? RatApp->ParametresCourants : nullptr;
    const QModelIndex i = dbgValeurs->currentIndex();
    if (!parametres || !i.isValid() || m_env.tbValeurs.isEmpty())
        return;
    m_remplissage = true;
    cbChoice->clear();
    m_codes.clear();
    for (const auto& [code, texte] : m_env.ChoixEnvironnement(*parametres)) {
        cbChoice->addItem(QString::fromStdString(texte));
        m_codes.push_back(code);
    }
    cbChoice->setCurrentIndex(
        cbChoice->findText(QString::fromStdString(m_env.tbValeurs.fieldByName("VALEUR").asString())));
    m_remplissage = false;
    const QRect cellule = dbgValeurs->visualRect(i);
    const QPoint coin = dbgValeurs->viewport()->mapTo(this, cellule.topLeft());
    pnChoice->setGeometry(coin.x() + 1, coin.y(), cellule.width(), cellule.height() + 4);
    cbChoice->setGeometry(0, 0, cellule.width() + 3, cellule.height() + 4);
    pnChoice->show();
    pnChoice->raise();
    cbChoice->setFocus();
}

void TFmEnvironnement::cbChoiceChange(int index)
{
    if (m_remplissage || index < 0 || index >= int(m_codes.size()))
        return;
    // The same choice again leaves everything, the list included, as it is.
    if (!m_env.Choisir(m_codes[std::size_t(index)], cbChoice->itemText(index).toStdString()))
        return;
    CalculerCoefficientsEnv();
    EnregistrerEnvironnement();
    MasquerChoix();
    dbgValeurs->setFocus();
}

void TFmEnvironnement::btReinitialiserClick()
{
    MasquerChoix();
    m_env.Reinitialiser();
    CalculerCoefficientsEnv();
    EnregistrerEnvironnement();
}

void TFmEnvironnement::btFermerClick()
{
    if (pnChoice->isVisible()) {
        MasquerChoix();
        dbgValeurs->setFocus();
        return;
    }
    close();
}

void TFmEnvironnement::CalculerCoefficientsEnv()
{
    if (RatApp && RatApp->ParametresCourants)
        m_env.CalculerCoefficientsEnv(*RatApp->ParametresCourants);
}

void TFmEnvironnement::EnregistrerEnvironnement()
{
    if (!DmRation || !RatApp)
        return;
    m_env.EnregistrerEnvironnement(*DmRation, &ServicesCalculMoteur(), RatApp->TypeCalcul);
}

void TFmEnvironnement::dbgValeursPaintColumnCell(DbGrid& grille, DbGridCellPaint& cell)
{
    auto texte = [&grille, &cell](const char* champ) {
        const vx::Variant v = grille.gridModel().value(cell.row, champ);
        return v.isString() ? v.string() : std::string();
    };
    const bool jaune = TEnvironnementRation::HorsDefaut(texte("CODEVAL"), texte("DEFVAL"));
    cell.background = jaune ? CouleurWindows(0x00FFFF) : QApplication::palette().color(QPalette::Base);
    cell.foreground = QApplication::palette().color(QPalette::WindowText);
}
