// The quantities screen seen from the main window: it is created once a
// workbook is open, and the ration data module's requests reach it here.
#include "mainwindow/forms/FmPrincipale.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/Fenetres.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmResultat.h"
#include "optim/forms/FmCalculMelange.h"
#include "platform/qt/DbGrid.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QMdiArea>
#include <QTabBar>

bool TFmPrincipale::QuantiteOuverte() const
{
    return FmQuantite != nullptr && !EstFenetreFermee(FmQuantite);
}

void TFmPrincipale::RefreshQuantite()
{
    if (QuantiteOuverte())
        FmQuantite->RefreshQuantite();
}

void TFmPrincipale::SaveGridLayout()
{
    if (QuantiteOuverte())
        FmQuantite->SaveGridLayout();
}

bool TFmPrincipale::SaisieEnCoursEcrite()
{
    vx::qt::DbGrid* grille = vx::qt::DbGrid::editingGrid();
    return !grille || grille->commitEditor();
}

void TFmPrincipale::OuvrirQuantite()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active())
        return;
    TFmQuantite* fiche = nullptr;
    OuvrirFenetreMDI(fiche);
    if (!fiche)
        return;
    // Ctrl+M: the mix calculator on the screen's current line.
    fiche->CalculateurMelange = [this](QWidget* proprietaire) { ProposerCalculMelange(*m_dmRation, proprietaire); };
    fiche->ActualiserCommandesMelange();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fiche->parentWidget())) {
        // Borderless, without border icons, filling the client area.
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->showMaximized();
    }
    {
        auto occupe = m_dmRation->Occuper();
        fiche->tsClasseur->setCurrentIndex(0);
    }
    fiche->RefreshQuantite();
    // The synthesis window comes back when it was open as the last workbook closed.
    if (RatApp && LireIni(RatApp->RepertoireData + "Velantix.pos", "Synthese", "AvecQuantite") == "Oui"
        && !FmResultat)
        acRationAfficherResultatExecute();
    fiche->setFocus();
}

void TFmPrincipale::ApplyLineReadOnly()
{
    if (QuantiteOuverte())
        FmQuantite->ApplyLineReadOnly();
}

void TFmPrincipale::acRationModeOptimisationExecute()
{
    // The action has already inverted its check mark, which the button shows.
    if (!QuantiteOuverte())
        return;
    QAction* action = Action("acRationModeOptimisation");
    FmQuantite->AppliquerVueOptimisation(action && action->isChecked());
}

QRect TFmPrincipale::ZoneLibre() const
{
    if (!ZoneClient || !ZoneClient->isVisible())
        return {};
    QWidget* vue = ZoneClient->viewport();
    QRect zone(vue->mapToGlobal(QPoint(0, 0)), vue->size());
    // The ration tabs at the top of the quantities screen stay in view.
    if (QuantiteOuverte() && FmQuantite->isVisible())
        for (const QWidget* onglets : {static_cast<QWidget*>(FmQuantite->tsRations),
                                       static_cast<QWidget*>(FmQuantite->tsClasseur)})
            // A tab bar may stand taller than its panel: below both.
            for (const QWidget* w = onglets; w && w != FmQuantite; w = w->parentWidget()) {
                const int bas = w->mapToGlobal(QPoint(0, w->height())).y();
                if (bas > zone.top() && bas < zone.bottom())
                    zone.setTop(bas);
            }
    return zone;
}
