#pragma once
// What the feed screens share: the title and value columns of the feed grids,
// their cell colours, the three filter boxes and the selectors the feed
// filter reads, the sort by column title.
#include "feeds/DmAlimentsHote.h"
#include "platform/qt/DbGridColumn.h"

#include <QColor>
#include <QString>

#include <string>
#include <vector>

class QComboBox;
struct ColonneGrilleAliments;
namespace vx { class Dataset; }
namespace vx::qt { class DbGrid; struct DbGridCellPaint; }

// The selectors of the feed screen or picker in front; null when none is open.
extern const TFiltreAliments* FiltreAlimentsActif;

// ALI_NO and ALI_NOM with their titles and hints.
std::vector<vx::qt::DbGridColumn> ColonnesTitresAliments();
// The value grid's columns from a stored layout (unknown fields left out; the
// optional feed values hidden); the default layout when none is stored.
std::vector<vx::qt::DbGridColumn> ColonnesValeursAliments(vx::Dataset& Aliments);
// The caption and hint of a feed value column.
void TitreColonneAliment(vx::qt::DbGridColumn& c);
// The same for the nutrient grids of the ration screens: Defaut titles a field
// that is no feed value, and the currency symbols and price basis of a cost
// title are filled in.
void TitreColonneNutriment(vx::qt::DbGridColumn& c, const QString& Defaut);
// The layout of a value grid, in display order.
std::vector<ColonneGrilleAliments> DispositionDeGrille(const vx::qt::DbGrid& g);

// Cell colours: the left grids by category, the value grids by value block;
// negative numbers red.
QColor CouleurBlocAliment(int Bloc);
QColor CouleurCategorieAliment(const std::string& CodeType);
void PeindreTitreAliment(vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p);
void PeindreValeurAliment(vx::qt::DbGrid& g, vx::qt::DbGridCellPaint& p);
// ALI_TYPE and ALI_TYPSPE shown as their translations.
void TexteTypesAliment(vx::qt::DbGrid& g);

// The three filter boxes of a feed screen.
class FiltresAliments {
public:
    QComboBox* cbCategorie = nullptr;
    QComboBox* cbType = nullptr;
    QComboBox* cbFichier = nullptr;
    std::vector<std::string> CodesTypes; // parallel to cbType, first "10010"

    void Creer(QWidget* parent);
    // Rebuilt from every feed, the shown texts kept.
    void Remplir(vx::Dataset& Aliments);
    // The selectors the feed filter reads.
    const TFiltreAliments& Selecteurs();
    bool Aucun() const;
    void Reinitialiser();

private:
    TFiltreAliments m_filtre;
};

// Applies the filter rule after a change of the boxes: off when none is set,
// else off and on again.
void AppliquerFiltreAliments(vx::Dataset& Aliments, const FiltresAliments& f);
// A title click sorts the feed table on the column's field, descending on the
// second click; the other grid follows.
void LierTriAliments(vx::qt::DbGrid& titres, vx::qt::DbGrid& valeurs);
