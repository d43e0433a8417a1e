// The ration generators' commands, the fattening plan and the heifer growth
// plan, and what they drive on the quantities screen while they add rations.
#include "mainwindow/forms/FmPrincipale.h"

#include "analyses/forms/FmCourbeCroissGenisse.h"
#include "analyses/forms/FmGenererRations.h"
#include "core/RatApplication.h"
#include "mainwindow/forms/FmQuantite.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QLayout>
#include <QTabBar>

#include <memory>

namespace {

// Created, shown modally and freed here, whatever the dialog did.
template <class T>
void OuvrirGenerateur(TFmPrincipale* fenetre, TDmRation* dm)
{
    if (!dm || !dm->RatFichierRation->active() || dm->RatFichierRation->isEmpty())
        return;
    std::unique_ptr<T> fiche;
    {
        vx::ui::BusyCursor sablier;
        fiche = std::make_unique<T>(fenetre, *dm, *fenetre);
    }
    fiche->setAttribute(Qt::WA_DeleteOnClose, false);
    fiche->exec();
}

} // namespace

void TFmPrincipale::BrancherActionsGenerateurs()
{
    Brancher("acGenererRations", [this] { acGenererRationsExecute(); });
    Brancher("acCourbeCroissanceGenisse", [this] { acCourbeCroissanceGenisseExecute(); });
}

void TFmPrincipale::acGenererRationsExecute() { OuvrirGenerateur<TFmGenererRations>(this, m_dmRation.get()); }

void TFmPrincipale::acCourbeCroissanceGenisseExecute()
{
    OuvrirGenerateur<TfmCourbeCroissGenisse>(this, m_dmRation.get());
}

void TFmPrincipale::AfficherStatut(const std::string& Texte) { SetPanel(2, QString::fromStdString(Texte)); }

int TFmPrincipale::NombreOngletsRations() const { return QuantiteOuverte() ? FmQuantite->tsClasseur->count() : 0; }

void TFmPrincipale::ViderOngletsRations()
{
    if (!QuantiteOuverte() || !m_dmRation)
        return;
    auto occupe = m_dmRation->Occuper();
    while (FmQuantite->tsClasseur->count() > 0)
        FmQuantite->tsClasseur->removeTab(0);
}

void TFmPrincipale::AjouterOngletRationCourant(const std::string& Libelle)
{
    if (!QuantiteOuverte() || !m_dmRation)
        return;
    auto occupe = m_dmRation->Occuper();
    QTabBar* onglets = FmQuantite->tsClasseur;
    onglets->setCurrentIndex(onglets->addTab(QString::fromStdString(Libelle)));
}

void TFmPrincipale::AjouterOngletGroupe(const std::string& Libelle)
{
    if (!QuantiteOuverte() || !m_dmRation || !RatApp)
        return;
    {
        auto occupe = m_dmRation->Occuper();
        QTabBar* groupes = FmQuantite->tsRations;
        groupes->setCurrentIndex(groupes->addTab(QString::fromStdString(Libelle)));
    }
    const bool plusieurs = RatApp->LibellesGroupes.size() > 1;
    FmQuantite->pntsRations->setVisible(plusieurs);
    if (QWidget* parent = FmQuantite->tsClasseur->parentWidget())
        if (QLayout* l = parent->layout())
            l->setContentsMargins(plusieurs ? 25 : 5, 0, 0, 0);
}

void TFmPrincipale::SelectionnerOngletGroupe(int Onglet)
{
    if (!QuantiteOuverte() || !m_dmRation)
        return;
    auto occupe = m_dmRation->Occuper();
    FmQuantite->tsRations->setCurrentIndex(Onglet);
}

void TFmPrincipale::RebuildTabs()
{
    if (QuantiteOuverte())
        FmQuantite->RebuildTabs();
}

void TFmPrincipale::FillRationTabs()
{
    if (QuantiteOuverte())
        FmQuantite->FillRationTabs();
}

void TFmPrincipale::FocusFirstObjective()
{
    if (QuantiteOuverte())
        FmQuantite->FocusFirstObjective();
}

void TFmPrincipale::tsClasseurChange(int Onglet)
{
    if (!QuantiteOuverte() || !m_dmRation)
        return;
    {
        auto occupe = m_dmRation->Occuper();
        FmQuantite->tsClasseur->setCurrentIndex(Onglet);
    }
    FmQuantite->tsClasseurChange(Onglet);
}

void TFmPrincipale::SetSaveLayoutEnabled(bool Actif)
{
    if (QuantiteOuverte())
        FmQuantite->SaveLayoutEnabled = Actif;
}
