#pragma once
// The mix calculator: the user picks the component feeds of a mix, types the
// minima and maxima of its values per kg (as fed or of dry matter) and bounds
// on each feed's share, has the shares calculated, and validates. Validation
// replaces the ration line by the mix: a head line (kind 5) with the averaged
// values, the components (kind 6) and four hidden lines (kind 7) keeping the
// results, states, minima and maxima, from which the dialog opened again on
// the head restores the calculation. Nothing reaches the ration before.
// One class over two files: FmCalculMelange.cpp (creation, restoring, calculation,
// validation) and FmCalculMelangeGrilles.cpp (the grids' colours and the keys).
#include "core/forms/FmModale.h"

#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QWidget;
class TDmRation;
class TRatFichierDetailRation;
namespace vx {
class Dataset;
}
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
} // namespace vx::qt

class TFmCalculMelange : public TFmModale {
    Q_OBJECT
public:
    // On the data module's current ration line.
    explicit TFmCalculMelange(TDmRation& Dm, QWidget* parent = nullptr);
    ~TFmCalculMelange() override;

    // The components (tag 1: the feed picker appends to it), then one record
    // each: the mix's values after a calculation (its DRA_PMS keeps the basis,
    // 100 dry matter, 0 as fed), the constraints' states, the minima, the maxima.
    std::unique_ptr<TRatFichierDetailRation> RatLignesMelRation, RatMelRes, RatMelState, RatMelMin, RatMelMax;

    vx::qt::DbGrid* dbgAlimOptim = nullptr;
    vx::qt::DbGrid* dbgNutriAlimOptim = nullptr;
    vx::qt::DbGrid* dbgRes = nullptr;
    vx::qt::DbGrid* dbgMin = nullptr;
    vx::qt::DbGrid* dbgMax = nullptr;
    QLabel* PanelHD = nullptr; // over the empty feed grid
    QLabel* PanelHG = nullptr; // over the empty nutrient grid
    QWidget* pnBasDroit = nullptr; // the three stacked grids
    QLabel* lbConstraints = nullptr;
    QComboBox* cbChoixMBouMS = nullptr;
    QLabel* lbMin = nullptr;
    QLabel* lbMax = nullptr;
    QCheckBox* cbOptimCout = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btCalc = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;

    // The dry-matter basis is chosen.
    bool BaseMatiereSeche() const;

    void Button1Click();
    void btAddClick();
    void btDeleteClick();
    void btValiderClick();
    void btAnnulerClick();
    void cbChoixMBouMSChange();
    void cbOptimCoutClick();
    void dbgAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgNutriAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgResPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgMinPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgResKeyDown(vx::qt::DbGrid& Grille, int& Touche);
    void dbgMinKeyDown(vx::qt::DbGrid& Grille, int& Touche);
    void dbgMaxKeyDown(vx::qt::DbGrid& Grille, int& Touche);
    void FormResize();

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreerControles();
    void Colonnes();
    void Titres();
    void TitrePrix();
    void RestaurerMelange();
    void MettreAJourPanneaux();
    void AjusterLargeurs();
    // Pending edits of the five tables posted; false when one is refused.
    bool Poster();

    TDmRation& m_dm;
    QWidget* m_hautRes = nullptr; // the basis beside the results row
    int m_noRat = 0, m_ordre = 0, m_type = 0;
    std::string m_typeUE, m_typeUF;
};

// The line kinds the calculator may replace: an empty line, a feed line, a mix head.
bool LigneAccepteCalculMelange(int TypeLigne);

// Ctrl+M of the quantities screen: the dialog on the current ration line when
// its kind allows it; otherwise a message saying why, and nothing changes.
void ProposerCalculMelange(TDmRation& Dm, QWidget* parent = nullptr);
