/*
 * Adapts the shared value grid to a ration. The constructor loads the rows from the current and
 * default parameter sets and from the ration's parameter table. For the calculation code type it
 * also builds a cross-coefficient table whose values are read back from the grid's value column.
 * The base class calls back into this class to paint rows, lay out the coefficient grid and the
 * extra button, recompute after each accepted change and write the rows into the ration.
 */
#include "settings/forms/FmSaisieParametres.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/TexteQt.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"
#include "settings/CoefficientsCroises.h"
#include "settings/forms/FmSaisieParametresDefaut.h"
#include "settings/forms/GrilleCoefficients.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int Marge = 8;

} // namespace

TFmSaisieParametres::TFmSaisieParametres(QWidget* owner, const std::string& Titre, int CodeType)
    : TFmGrilleSaisie(owner, Titre, CodeType, ColonnesSaisieRation, 16)
{
    setObjectName("FmSaisieParametres");
    btSetDefault = new QPushButton(TexteQt(7008), this);
    btSetDefault->setObjectName("btSetDefault");
    // Not an auto-default button, so it never becomes the dialog's default button when it takes
    // the focus.
    btSetDefault->setAutoDefault(false);
    connect(btSetDefault, &QPushButton::clicked, this, [this] { btSetDefaultClick(); });
    LabelInfo->setText(TexteQt(7007));

    if (DmRation && RatApp)
        m_grille = ChargerSaisieRation(RatApp->ParametresCourants, RatApp->ParametresDefaut.get(),
                                       *DmRation->RatFichierParamRation, CodeType);
    if (CodeType == CodeTypeCalcul) {
        shCoefs = new QFrame(this);
        shCoefs->setObjectName("shCoefs");
        shCoefs->setAutoFillBackground(true);
        shCoefs->setPalette(shSaisies->palette());
        dbgCoefs = new vx::qt::DbGrid(this);
        dbgCoefs->setObjectName("dbgCoefs");
        ConstruireCoefficients();
    }
    if (m_grille.Lignes.empty())
        btSetDefault->hide();
    // FormCreate comes last, after the rows and the coefficient grid exist, since it fills the
    // grid and lays the dialog out.
    FormCreate();
}

TFmSaisieParametres::~TFmSaisieParametres()
{
    // The grid lets go of the table before the table goes.
    if (dbgCoefs)
        dbgCoefs->setDataset(nullptr);
}

int TFmSaisieParametres::CreateForCodeType(QWidget* owner, const std::string& Titre, int CodeType)
{
    auto* fiche = new TFmSaisieParametres(owner, Titre, CodeType);
    return fiche->exec();
}

void TFmSaisieParametres::ConstruireCoefficients()
{
    m_coefs = std::make_unique<TCoefficientsCroises>();
    if (RatApp && RatApp->ParametresCourants && RatApp->ParametresCourants->active()) {
        // The lookup gives the grid's current value for a parameter id, or nothing when the grid
        // has no such row.
        m_coefs->Construire(*RatApp->ParametresCourants, [this](const std::string& id) -> std::optional<std::string> {
            const int i = m_grille.Ligne(id);
            if (i < 0)
                return std::nullopt;
            return m_grille.Lignes[std::size_t(i)][ColValeur];
        });
        if (DmRation)
            m_coefs->AppliquerCoefficientsRation(*DmRation->RatFichierParamRation);
    }
    // The coefficient grid is prepared even when nothing was built from the current parameter set.
    PreparerGrilleCoefficients(*dbgCoefs, *m_coefs, EstEcranGrandesPolices() ? 120 : 0);
}

void TFmSaisieParametres::RecalculerCoefficients()
{
    // Nothing to do outside the calculation code type, where no table exists.
    if (!m_coefs)
        return;
    m_coefs->RecalculerCoefficients([this](const std::string& id) -> std::optional<std::string> {
        const int i = m_grille.Ligne(id);
        if (i < 0)
            return std::nullopt;
        return m_grille.Lignes[std::size_t(i)][ColValeur];
    });
}

int TFmSaisieParametres::HauteurSousGrille(int Haut, int Largeur)
{
    (void)Largeur;
    // Without the coefficient grid, the height under the value grid is unchanged.
    if (!dbgCoefs)
        return Haut;
    const int lignes = m_coefs ? m_coefs->tbCoefs.recordCount() : 0;
    const int haut = Haut + 12;
    // Example: 5 coefficient rows and Haut 300 give a grid 108 high placed at 312, and 420 is
    // returned.
    const int hauteur = lignes * 17 + 23;
    int largeur = 2;
    for (int c = 0; c < dbgCoefs->model()->columnCount(); ++c)
        largeur += dbgCoefs->columnWidth(c);
    dbgCoefs->setGeometry(Marge, haut, largeur, hauteur);
    // The shadow sits 2 pixels right of and below the grid, behind it.
    shCoefs->setGeometry(Marge + 2, haut + 2, largeur, hauteur);
    shCoefs->lower();
    return haut + hauteur;
}

void TFmSaisieParametres::BoutonsSupplementaires(int& x, int y)
{
    if (btSetDefault->isHidden())
        return;
    // At least 110 wide; the next button starts 6 pixels after it.
    const int l = qMax(110, btSetDefault->sizeHint().width());
    btSetDefault->setGeometry(x, y, l, 25);
    x += l + 6;
}

void TFmSaisieParametres::PeindreLigne(int Ligne)
{
    const AspectSaisie a = AspectLigneSaisie(m_grille.Lignes[std::size_t(Ligne)]);
    static const QList<QPixmap> fleches = ImagesFleches();
    const QColor fond = CouleurWindows(a.Couleur);
    for (int c = 0; c < sgSaisies->columnCount(); ++c)
        if (QTableWidgetItem* item = sgSaisies->item(Ligne, c))
            item->setBackground(fond);
    if (QTableWidgetItem* fleche = sgSaisies->item(Ligne, ColType)) {
        // The arrow index is also stored under UserRole + 1; an index outside the images gives an
        // empty picture.
        fleche->setData(Qt::DecorationRole, fleches.value(a.Fleche));
        fleche->setData(Qt::UserRole + 1, a.Fleche);
    }
}

void TFmSaisieParametres::ApresChangement()
{
    if (m_codeType == CodeTypeCalcul)
        RecalculerCoefficients();
}

bool TFmSaisieParametres::Enregistrer()
{
    // Without the ration module there is nothing to write, and the dialog may close.
    if (!DmRation)
        return true;
    // The ration is marked modified before the write, whether or not the write succeeds.
    DmRation->MarquerRationModifiee();
    if (const auto echec = EnregistrerSaisieRation(m_grille, *DmRation->RatFichierParamRation, m_codeType)) {
        vx::ui::ui().message(*echec, vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
        return false;
    }
    return true;
}

void TFmSaisieParametres::btReinitialiserClick()
{
    // Order: defaults copied into the rows, grid refilled, change recorded, editor closed,
    // coefficients recomputed.
    RecopierValeursDefaut(m_grille, m_codeType);
    RemplirGrille();
    DefinirModifie(true);
    FermerPanneau();
    ApresChangement();
}

void TFmSaisieParametres::btSetDefaultClick()
{
    // Opens the defaults editor for the same title and code type; this grid is not reloaded
    // afterwards.
    TFmSaisieParametresDefaut::CreateForCodeType(this, m_titre, m_codeType);
}
