/*
 * Adapts the shared grid to the default values. Rows come from the current and default parameter
 * sets, and the title panel gains a line naming the parameter family or the current species. Rows
 * are painted by their default colour, and saving always reports success.
 */
#include "settings/forms/FmSaisieParametresDefaut.h"

#include "core/RatApplication.h"
#include "core/forms/TexteQt.h"
#include "ration/RatParametres.h"
#include "settings/forms/GrilleCoefficients.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <cstdlib>

TFmSaisieParametresDefaut::TFmSaisieParametresDefaut(QWidget* owner, const std::string& Titre, int CodeType)
    : TFmGrilleSaisie(owner, Titre, CodeType, ColonnesSaisieDefaut, 36)
{
    setObjectName("FmSaisieParametresDefaut");
    btReinitialiser->setText(TexteQt(7009));
    lbTypeParam = new QLabel(pnTitre);
    lbTypeParam->setObjectName("lbTypeParam");
    // The title height of 36 given to the base leaves room for this second line at 18.
    lbTypeParam->setGeometry(6, 18, 460, 17);

    if (RatApp)
        m_grille = ChargerSaisieDefaut(RatApp->ParametresCourants, RatApp->ParametresDefaut.get(), CodeType);
    if (m_grille.Table && m_grille.Famille) {
        LabelInfo->setText(TexteQt(100121));
        // The family is the first two digits of the set's code.
        const int famille = std::atoi(std::to_string(m_grille.Table->TypeRation).substr(0, 2).c_str());
        lbTypeParam->setText(QString::fromStdString(TRatApplication::LibelleCode(famille)));
    } else {
        LabelInfo->setText(TexteQt(100120));
        lbTypeParam->setText(QString::fromStdString(LibelleEspeceCourante()));
    }
    FormCreate();
}

int TFmSaisieParametresDefaut::CreateForCodeType(QWidget* owner, const std::string& Titre, int CodeType)
{
    auto* fiche = new TFmSaisieParametresDefaut(owner, Titre, CodeType);
    return fiche->exec();
}

void TFmSaisieParametresDefaut::PeindreLigne(int Ligne)
{
    const QColor fond = CouleurWindows(CouleurLigneDefaut(m_grille.Lignes[std::size_t(Ligne)]));
    for (int c = 0; c < sgSaisies->columnCount(); ++c)
        if (QTableWidgetItem* item = sgSaisies->item(Ligne, c))
            item->setBackground(fond);
}

bool TFmSaisieParametresDefaut::Enregistrer()
{
    EnregistrerSaisieDefaut(m_grille, m_codeType);
    return true;
}

void TFmSaisieParametresDefaut::btReinitialiserClick()
{
    // The grid is refilled and marked changed only when the reset reports a change; the editor
    // closes in every case.
    if (ReinitialiserSaisieDefaut(m_grille)) {
        DefinirModifie(true);
        RemplirGrille();
    }
    FermerPanneau();
}
