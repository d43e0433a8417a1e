// The quantities screen's group and ration tabs: built from the ration-header
// table, a change of tab, and the commands of the two tab popups.
#include "core/forms/TexteQt.h"
#include "mainwindow/forms/FmQuantite.h"
#include "mainwindow/forms/FmQuantiteTextes.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/SaisieBornee.h"
#include "core/Traductor.h"
#include "mainwindow/OngletsRations.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/qt/DbGrid.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

#include <cstdlib>

namespace {


int numero(const std::string& t) { return std::atoi(t.c_str()); }

std::optional<std::string> demander(int caption, int prompt, const std::string& defaut)
{
    return SaisirTexte(Texte(caption), Texte(prompt), defaut);
}

} // namespace

void TFmQuantite::AllerOngletSansChangement(QTabBar* Onglets, int Index)
{
    if (!DmRation)
        return;
    auto occupe = DmRation->Occuper();
    Onglets->setCurrentIndex(Index);
}

void TFmQuantite::RebuildGroupTabs(int Supprime)
{
    if (!DmRation || !RatApp)
        return;
    OngletsQuantite o;
    {
        auto occupe = DmRation->Occuper();
        while (tsRations->count() > 0)
            tsRations->removeTab(0);
        while (tsClasseur->count() > 0)
            tsClasseur->removeTab(0);
        o = ConstruireOnglets(*DmRation->RatFichierRation, Supprime);
        for (const std::string& g : o.Groupes)
            tsRations->addTab(QString::fromStdString(g));
        for (const std::string& r : o.Rations)
            tsClasseur->addTab(QString::fromStdString(r));
        tsRations->setCurrentIndex(RatApp->GroupeCourant);
        tsClasseur->setCurrentIndex(o.RationCourante);
    }
    const bool plusieurs = RatApp->LibellesGroupes.size() > 1;
    pntsRations->setVisible(plusieurs);
    if (QWidget* parent = tsClasseur->parentWidget())
        if (QLayout* l = parent->layout())
            l->setContentsMargins(plusieurs ? 25 : 5, 0, 0, 0);
    SuivreOngletRation(o.RationCourante);
    MenuEnvoyerVersNouveauGroupe->setEnabled(tsClasseur->count() > 1);
    ConstruireItemsGroupes(RatApp->GroupeCourant);
}

void TFmQuantite::ConstruireItemsGroupes(int Exclu)
{
    const QList<QAction*> items = MenuEnvoyerVersGroupe->actions();
    for (int i = m_itemsGroupesDebut; i < items.size(); ++i) {
        MenuEnvoyerVersGroupe->removeAction(items[i]);
        items[i]->deleteLater();
    }
    if (tsRations->count() < 2)
        return;
    for (int i = 0; i < tsRations->count(); ++i) {
        if (i == Exclu)
            continue;
        auto* a = new QAction(MenuEnvoyerVersGroupe);
        a->setObjectName(QStringLiteral("EnvoyerVersGroupe%1").arg(i));
        a->setText(TexteQt(100134) + QStringLiteral(" %1 - ").arg(i + 1) + tsRations->tabText(i));
        a->setData(i); // the Tag
        connect(a, &QAction::triggered, this, [this, i] { EnvoyerVersGroupexClick(i); });
        MenuEnvoyerVersGroupe->addAction(a);
    }
}

void TFmQuantite::SuivreOngletRation(int Onglet)
{
    MenuDeplacerAvant->setEnabled(Onglet > 0);
    MenuDeplacerApres->setEnabled(Onglet + 1 != tsClasseur->count());
}

void TFmQuantite::FillRationTabs()
{
    if (!DmRation || !RatApp || tsRations->currentIndex() < 0)
        return;
    const int g = tsRations->currentIndex();
    std::vector<std::string> onglets;
    {
        auto occupe = DmRation->Occuper();
        while (tsClasseur->count() > 0)
            tsClasseur->removeTab(0);
        onglets = OngletsRationsGroupe(*DmRation->RatFichierRation, g);
        for (const std::string& r : onglets)
            tsClasseur->addTab(QString::fromStdString(r));
    }
    if (!RatApp->NumerosRationsGroupe.empty())
        DmRation->RatFichierRation->locate("RAT_NORAT",
                                           vx::Variant(std::int32_t(numero(RatApp->NumerosRationsGroupe.front()))));
    dbgDetailTitre->clearSelectedRows();
    AllerOngletSansChangement(tsClasseur, 0);
    MenuDeplacerAvant->setEnabled(false);
    MenuDeplacerApres->setEnabled(onglets.size() > 1);
}

void TFmQuantite::tsRationsChange(int Onglet)
{
    if (!DmRation || DmRation->EstOccupe() || Onglet < 0)
        return;
    FillRationTabs();
    MenuEnvoyerVersNouveauGroupe->setEnabled(tsClasseur->count() > 1);
    ConstruireItemsGroupes(Onglet);
}

void TFmQuantite::tsClasseurChange(int Onglet)
{
    if (!DmRation || DmRation->EstOccupe() || Onglet < 0 || !RatApp
        || Onglet >= int(RatApp->NumerosRationsGroupe.size()))
        return;
    auto& lignes = *DmRation->RatFichierDetailRation;
    if (lignes.isEditing())
        lignes.post();
    DmRation->RatFichierRation->locate("RAT_NORAT",
                                       vx::Variant(std::int32_t(numero(RatApp->NumerosRationsGroupe[std::size_t(Onglet)]))));
    dbgDetailTitre->clearSelectedRows();
    SuivreOngletRation(Onglet);
}

namespace {

void deplacer(TFmQuantite& f, int decalage)
{
    if (!DmRation || !RatApp)
        return;
    const int i = f.tsClasseur->currentIndex();
    const int j = i + decalage;
    if (i < 0 || j < 0 || j >= int(RatApp->NumerosRationsGroupe.size()))
        return;
    auto& rat = *DmRation->RatFichierRation;
    const int n = rat.fieldByName("RAT_NORAT").asInteger();
    const int m = numero(RatApp->NumerosRationsGroupe[std::size_t(j)]);
    if (!DmRation->PermuterRations(n, m))
        return;
    {
        auto occupe = DmRation->Occuper();
        f.tsClasseur->moveTab(i, j);
        f.tsClasseur->setCurrentIndex(j);
    }
    f.MenuDeplacerAvant->setEnabled(j > 0);
    f.MenuDeplacerApres->setEnabled(j + 1 != f.tsClasseur->count());
}

} // namespace

void TFmQuantite::MenuDeplacerAvantClick() { deplacer(*this, -1); }

void TFmQuantite::MenuDeplacerApresClick() { deplacer(*this, +1); }

void TFmQuantite::EnvoyerVersGroupexClick(int Groupe)
{
    if (!DmRation)
        return;
    {
        auto occupe = DmRation->Occuper();
        if (!EnvoyerVersGroupe(*DmRation->RatFichierRation, Groupe))
            return;
    }
    DmRation->MarquerRationModifiee();
    RebuildTabs();
}

void TFmQuantite::MenuEnvoyerVersGroupeClick()
{
    if (!DmRation)
        return;
    {
        auto occupe = DmRation->Occuper();
        if (!EnvoyerVersNouveauGroupe(*DmRation->RatFichierRation))
            return;
    }
    DmRation->MarquerRationModifiee();
    RebuildTabs();
}

void TFmQuantite::pmRenommerGroupeClick()
{
    if (!DmRation || DmRation->RatFichierRation->isEmpty())
        return;
    auto& rat = *DmRation->RatFichierRation;
    const auto nom = demander(100101, 100132, rat.fieldByName("RAT_GROUPLIBELLE").asString());
    if (!nom)
        return;
    {
        auto occupe = DmRation->Occuper();
        RenommerGroupe(rat, *nom);
        if (RatApp && RatApp->GroupeCourant >= 0 && RatApp->GroupeCourant < tsRations->count()) {
            const std::string stocke = rat.fieldByName("RAT_GROUPLIBELLE").asString();
            tsRations->setTabText(RatApp->GroupeCourant, QString::fromStdString(stocke));
            RatApp->LibellesGroupes[std::size_t(RatApp->GroupeCourant)] = stocke;
        }
    }
    DmRation->MarquerRationModifiee();
}

void TFmQuantite::pmSupprimerGroupeClick()
{
    if (!DmRation || !RatApp || tsRations->currentIndex() < 0)
        return;
    if (vx::ui::ui().message(Texte(100133) + "\n" + tsRations->tabText(tsRations->currentIndex()).toStdString(),
                             vx::ui::Confirmation, vx::ui::ButtonYes | vx::ui::ButtonNo)
        != vx::ui::ResultYes)
        return;
    vx::ui::ui().setStatusText(2, Texte(100018));
    vx::ui::ui().processEvents();
    {
        vx::ui::BusyCursor occupe;
        DmRation->SupprimerGroupe();
        const int g = RatApp->GroupeCourant;
        if (g > 0)
            RatApp->GroupeCourant = g - 1;
        RebuildGroupTabs(g);
        // The tabs' current ration becomes the program's.
        if (!RatApp->NumerosRationsGroupe.empty()) {
            const int t = std::max(0, tsClasseur->currentIndex());
            DmRation->RatFichierRation->locate(
                "RAT_NORAT", vx::Variant(std::int32_t(numero(RatApp->NumerosRationsGroupe[std::size_t(t)]))));
        }
    }
    vx::ui::ui().setStatusText(2, {});
    if (FmPrincipale)
        FmPrincipale->UpdateActions();
}

void TFmQuantite::pmRenommerRationClick()
{
    if (!DmRation || DmRation->RatFichierRation->isEmpty())
        return;
    auto& rat = *DmRation->RatFichierRation;
    const auto nom = DemanderNomNonVide([](const std::string& d) { return demander(100101, 100014, d); },
                                        NomDeLibelle(Texte(100014)), rat.fieldByName("RAT_LIBELLE").asString());
    if (!nom)
        return;
    RenommerRation(rat, *nom);
    if (tsClasseur->currentIndex() >= 0)
        tsClasseur->setTabText(tsClasseur->currentIndex(),
                               QString::fromStdString(rat.fieldByName("RAT_LIBELLE").asString()));
    DmRation->MarquerRationModifiee();
}
