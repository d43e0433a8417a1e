#pragma once
// What the two feeding-plan windows share: the plan grid over its synthesis
// grid, their cell colours, the synthesis panel with its tabs, the foot's
// buttons, the cover laid over a plan that cannot be shown, the synthesis
// height and the print's common captions.
#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;
class QWidget;

namespace vx {
class Dataset;
}
namespace vx::qt {
class DbGrid;
struct DbGridColumn;
} // namespace vx::qt
namespace vx::report {
class Report;
}

// The plan grid shows `Colonnes` over `TablePlan`; the synthesis grid the same
// columns without the feed number, no title row, scrolled with the plan. Cells
// of rows without a name are white; `FondColonne` may give a column its own
// background; the others take the colour of the row's kind of feed.
void MonterGrillesPlan(vx::qt::DbGrid& Plan, vx::Dataset& TablePlan, vx::qt::DbGrid& Synthese,
                       vx::Dataset& TableSynthese, const std::vector<vx::qt::DbGridColumn>& Colonnes,
                       const QColor& Texte, std::function<std::optional<QColor>(int Colonne)> FondColonne);

// Height of the synthesis grid for `Lignes` rows under tabs `HauteurOnglets` high.
int HauteurSynthesePlan(int Lignes, int HauteurOnglets);

// A label of the print, when the report has it.
void PoserTexteEdition(vx::report::Report& Rapport, const std::string& Nom, const QString& Texte);
// The captions every plan print has: its title, the feeds and results headings,
// the number and name columns.
void PoserTitresPlan(vx::report::Report& Rapport, const QString& Titre);

// The synthesis panel (pnCumuls) under the plan: its tabs (tcCumuls) with the
// texts of Onglets, over what the window adds to the panel's layout.
QWidget* CreerSynthesePlan(QWidget* Fenetre, QTabBar*& Onglets, std::initializer_list<int> Textes);
// The foot's row: Print and Close at the right; Close closes the window.
QHBoxLayout* CreerPiedPlan(QDialog* Fenetre, QPushButton*& Imprimer, QPushButton*& Fermer);

// The cover (pnCache): the reason there is no plan, bold and centred. Made
// last, so that it lies over the window's other controls.
QLabel* CreerCachePlan(QWidget* Fenetre);
// Texte on the cover, laid over the plan and its synthesis only: the choices
// above stay at hand to mend the plan.
void MontrerCachePlan(QLabel& Cache, const QString& Texte, const QWidget& Plan, const QWidget& Synthese);
// The cover laid again over them, after the window changed its size.
void PlacerCachePlan(QLabel& Cache, const QWidget& Plan, const QWidget& Synthese);
