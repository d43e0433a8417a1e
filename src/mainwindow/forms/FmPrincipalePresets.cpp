// The constraint presets of the optimisation view: a panel of buttons in the
// button bar, shown with the view only; each button drops its menu of presets
// under it, the last one clears every constraint of the ration. The menus and
// their items come from the presets' own table; what a preset writes is the
// presets' business, the window only runs it and shows the grids again.
#include "mainwindow/forms/FmPrincipale.h"

#include "calc/CalculRation.h"
#include "mainwindow/forms/FmQuantite.h"
#include "optim/PresetsOptimisation.h"
#include "ration/DmRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierRation.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>
#include <string_view>

namespace {

using Gestionnaire = void (TFmPrincipale::*)();

#define VX_GESTIONNAIRE(nom) {#nom, &TFmPrincipale::nom}
// The menus' handlers by the name the presets' table gives them.
const std::pair<std::string_view, Gestionnaire> kGestionnaires[] = {
    VX_GESTIONNAIRE(OptimSetParamBase), VX_GESTIONNAIRE(OptimSetUE), VX_GESTIONNAIRE(OptimSetUF),
    VX_GESTIONNAIRE(OptimSetPDIE), VX_GESTIONNAIRE(OptimSetPDIN), VX_GESTIONNAIRE(OptimSetCaDig),
    VX_GESTIONNAIRE(OptimSetPDig), VX_GESTIONNAIRE(OptimSetProtRum), VX_GESTIONNAIRE(OptimSetPDIA),
    VX_GESTIONNAIRE(MenuOptimParamBaseEffacerClick), VX_GESTIONNAIRE(OptimSetParamEqRum), VX_GESTIONNAIRE(OptimSetADF),
    VX_GESTIONNAIRE(OptimSetAmidSucre), VX_GESTIONNAIRE(OptimSetIFIB), VX_GESTIONNAIRE(OptimSetSoufre),
    VX_GESTIONNAIRE(MenuOptimParamBaseEqRumEffacerClick), VX_GESTIONNAIRE(OptimSetParamSanteRepro),
    VX_GESTIONNAIRE(OptimSetMg), VX_GESTIONNAIRE(OptiSetSodium), VX_GESTIONNAIRE(OptimSetCu),
    VX_GESTIONNAIRE(OptimSetZn), VX_GESTIONNAIRE(OptimSetVitA), VX_GESTIONNAIRE(OptimSetVitD),
    VX_GESTIONNAIRE(MenuOptimParamSanteReproEffacerClick), VX_GESTIONNAIRE(OptimSetParamImmu),
    VX_GESTIONNAIRE(OptimSetSelenium), VX_GESTIONNAIRE(OptimSetVitE), VX_GESTIONNAIRE(MenuOptimParamImmuEffacerClick),
    VX_GESTIONNAIRE(OptimSetParamTP), VX_GESTIONNAIRE(OptimSetLysdi), VX_GESTIONNAIRE(OptimSetMetdi),
    VX_GESTIONNAIRE(OptimSetLeudi), VX_GESTIONNAIRE(OptimSetHisdi), VX_GESTIONNAIRE(OptimSetThrdi),
    VX_GESTIONNAIRE(OptimSetPhedi), VX_GESTIONNAIRE(MenuOptimParamTPEffacerClick),
    VX_GESTIONNAIRE(MenuOptimEffAlimAGEClick), VX_GESTIONNAIRE(MenuOptimEffAlimEffacerClick),
    VX_GESTIONNAIRE(MenuOptimFiliereIT3Click), VX_GESTIONNAIRE(MenuOptimFiliereEffacerClick),
};
#undef VX_GESTIONNAIRE

Gestionnaire GestionnaireNomme(std::string_view nom)
{
    for (const auto& [n, g] : kGestionnaires)
        if (n == nom)
            return g;
    throw std::logic_error("preset handler without a method: " + std::string(nom));
}

// The glyph of each button, in panel order.
struct Glyphe {
    const char* bouton;
    const char* symbole;
    QColor fond;
};
const Glyphe kGlyphes[] = {
    {"spOptimParamBase", "B", QColor(40, 120, 170)},      {"spOptimParamEqRum", "R", QColor(60, 140, 90)},
    {"spOptimParamSanteRepro", "S", QColor(170, 70, 90)}, {"spOptimParamImmu", "I", QColor(110, 90, 160)},
    {"spOptimParamTP", "TP", QColor(150, 100, 40)},       {"spOptimEffAlim", "AG", QColor(90, 120, 60)},
    {"spOptimFiliere", "IT", QColor(70, 110, 130)},       {"spOptimEffaceContraintes", "\u2715", QColor(170, 50, 50)},
};

} // namespace

void TFmPrincipale::CreerBoutonsPresets()
{
    pnOptimParamButtons = new QWidget(PanelBtn);
    pnOptimParamButtons->setObjectName(QStringLiteral("pnOptimParamButtons"));
    auto* mise = new QHBoxLayout(pnOptimParamButtons);
    mise->setContentsMargins(4, 0, 0, 0);
    mise->setSpacing(0);
    auto bouton = [this, mise](const char* nom) {
        auto* b = new QToolButton(pnOptimParamButtons);
        b->setObjectName(QString::fromLatin1(nom));
        b->setAutoRaise(true);
        b->setIconSize(PanelBtn->iconSize());
        for (const Glyphe& g : kGlyphes)
            if (std::string_view(g.bouton) == nom)
                b->setIcon(GlypheDessine(QString::fromUtf8(g.symbole), g.fond));
        mise->addWidget(b);
        m_boutons[nom] = b;
        return b;
    };
    for (const GroupePresets& groupe : GroupesPresets()) {
        QToolButton* b = bouton(groupe.Bouton);
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(groupe.Menu));
        m_sousMenus[groupe.Menu] = menu;
        for (const ElementPreset& e : groupe.Elements) {
            QAction* item = menu->addAction(QString());
            item->setObjectName(QString::fromLatin1(e.Element));
            m_menuItems[e.Element] = item;
            const Gestionnaire g = GestionnaireNomme(e.Gestionnaire);
            connect(item, &QAction::triggered, this, [this, g] { (this->*g)(); });
        }
        connect(b, &QToolButton::clicked, this, [this, b] { spOptimClick(b); });
    }
    QToolButton* effacer = bouton(BoutonEffacerContraintes);
    connect(effacer, &QToolButton::clicked, this, [this] { spOptimEffaceContraintesClick(); });
    m_actionPresets = PanelBtn->addWidget(pnOptimParamButtons);
    m_actionPresets->setObjectName(QStringLiteral("acPanneauPresets"));
    AfficherBoutonsOptimisation(false);
}

void TFmPrincipale::AfficherBoutonsOptimisation(bool Visible)
{
    if (!m_actionPresets)
        return;
    // The groups of the other edition follow it.
    for (const GroupePresets& groupe : GroupesPresets())
        if (QToolButton* b = Bouton(groupe.Bouton))
            b->setVisible(GroupePresetsVisible(groupe));
    m_actionPresets->setVisible(Visible);
}

void TFmPrincipale::spOptimClick(QToolButton* Bouton)
{
    if (!Bouton)
        return;
    for (const GroupePresets& groupe : GroupesPresets())
        if (Bouton->objectName() == QLatin1String(groupe.Bouton))
            if (QMenu* menu = SousMenu(groupe.Menu))
                menu->popup(Bouton->mapToGlobal(QPoint(0, Bouton->height())));
}

void TFmPrincipale::ExecuterPreset(const char* Nom)
{
    if (!CalculRation || !m_dmRation || !m_dmRation->RatFichierRation->active()
        || m_dmRation->RatFichierRation->isEmpty())
        return;
    for (const GroupePresets& groupe : GroupesPresets())
        for (const ElementPreset& e : groupe.Elements)
            if (std::string_view(e.Gestionnaire) == Nom) {
                AppliquerPreset(e.Preset, *CalculRation, *m_dmRation->RatMin, *m_dmRation->RatMax);
                if (QuantiteOuverte())
                    FmQuantite->ActualiserContraintes();
                return;
            }
}

void TFmPrincipale::spOptimEffaceContraintesClick()
{
    if (!m_dmRation || !m_dmRation->RatFichierRation->active() || m_dmRation->RatFichierRation->isEmpty())
        return;
    EffacerToutesContraintes(*m_dmRation);
    if (QuantiteOuverte())
        FmQuantite->ActualiserContraintes();
}

void TFmPrincipale::OptimSetParamBase() { ExecuterPreset("OptimSetParamBase"); }
void TFmPrincipale::OptimSetUE() { ExecuterPreset("OptimSetUE"); }
void TFmPrincipale::OptimSetUF() { ExecuterPreset("OptimSetUF"); }
void TFmPrincipale::OptimSetPDIE() { ExecuterPreset("OptimSetPDIE"); }
void TFmPrincipale::OptimSetPDIN() { ExecuterPreset("OptimSetPDIN"); }
void TFmPrincipale::OptimSetCaDig() { ExecuterPreset("OptimSetCaDig"); }
void TFmPrincipale::OptimSetPDig() { ExecuterPreset("OptimSetPDig"); }
void TFmPrincipale::OptimSetProtRum() { ExecuterPreset("OptimSetProtRum"); }
void TFmPrincipale::OptimSetPDIA() { ExecuterPreset("OptimSetPDIA"); }
void TFmPrincipale::MenuOptimParamBaseEffacerClick() { ExecuterPreset("MenuOptimParamBaseEffacerClick"); }
void TFmPrincipale::OptimSetParamEqRum() { ExecuterPreset("OptimSetParamEqRum"); }
void TFmPrincipale::OptimSetADF() { ExecuterPreset("OptimSetADF"); }
void TFmPrincipale::OptimSetAmidSucre() { ExecuterPreset("OptimSetAmidSucre"); }
void TFmPrincipale::OptimSetIFIB() { ExecuterPreset("OptimSetIFIB"); }
void TFmPrincipale::OptimSetSoufre() { ExecuterPreset("OptimSetSoufre"); }
void TFmPrincipale::MenuOptimParamBaseEqRumEffacerClick() { ExecuterPreset("MenuOptimParamBaseEqRumEffacerClick"); }
void TFmPrincipale::OptimSetParamSanteRepro() { ExecuterPreset("OptimSetParamSanteRepro"); }
void TFmPrincipale::OptimSetMg() { ExecuterPreset("OptimSetMg"); }
void TFmPrincipale::OptiSetSodium() { ExecuterPreset("OptiSetSodium"); }
void TFmPrincipale::OptimSetCu() { ExecuterPreset("OptimSetCu"); }
void TFmPrincipale::OptimSetZn() { ExecuterPreset("OptimSetZn"); }
void TFmPrincipale::OptimSetVitA() { ExecuterPreset("OptimSetVitA"); }
void TFmPrincipale::OptimSetVitD() { ExecuterPreset("OptimSetVitD"); }
void TFmPrincipale::MenuOptimParamSanteReproEffacerClick() { ExecuterPreset("MenuOptimParamSanteReproEffacerClick"); }
void TFmPrincipale::OptimSetParamImmu() { ExecuterPreset("OptimSetParamImmu"); }
void TFmPrincipale::OptimSetSelenium() { ExecuterPreset("OptimSetSelenium"); }
void TFmPrincipale::OptimSetVitE() { ExecuterPreset("OptimSetVitE"); }
void TFmPrincipale::MenuOptimParamImmuEffacerClick() { ExecuterPreset("MenuOptimParamImmuEffacerClick"); }
void TFmPrincipale::OptimSetParamTP() { ExecuterPreset("OptimSetParamTP"); }
void TFmPrincipale::OptimSetLysdi() { ExecuterPreset("OptimSetLysdi"); }
void TFmPrincipale::OptimSetMetdi() { ExecuterPreset("OptimSetMetdi"); }
void TFmPrincipale::OptimSetLeudi() { ExecuterPreset("OptimSetLeudi"); }
void TFmPrincipale::OptimSetHisdi() { ExecuterPreset("OptimSetHisdi"); }
void TFmPrincipale::OptimSetThrdi() { ExecuterPreset("OptimSetThrdi"); }
void TFmPrincipale::OptimSetPhedi() { ExecuterPreset("OptimSetPhedi"); }
void TFmPrincipale::MenuOptimParamTPEffacerClick() { ExecuterPreset("MenuOptimParamTPEffacerClick"); }
void TFmPrincipale::MenuOptimEffAlimAGEClick() { ExecuterPreset("MenuOptimEffAlimAGEClick"); }
void TFmPrincipale::MenuOptimEffAlimEffacerClick() { ExecuterPreset("MenuOptimEffAlimEffacerClick"); }
void TFmPrincipale::MenuOptimFiliereIT3Click() { ExecuterPreset("MenuOptimFiliereIT3Click"); }
void TFmPrincipale::MenuOptimFiliereEffacerClick() { ExecuterPreset("MenuOptimFiliereEffacerClick"); }
