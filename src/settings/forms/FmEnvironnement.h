#pragma once
// The environment window: the current ration's environment parameters with
// their choices, and under them the cross-coefficient table. A free window that
// stays on top; every choice is saved into the ration at once. The main window
// reloads it after each calculation and each change of current ration.
#include "core/forms/FenetresAnalyse.h"
#include "core/forms/FmFille.h"
#include "settings/EnvironnementRation.h"

#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QPushButton;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
}

class TFmEnvironnement : public TFmFille, public IFenetreEnvironnement {
    Q_OBJECT
public:
    explicit TFmEnvironnement(QWidget* parent = nullptr);
    ~TFmEnvironnement() override;

    vx::qt::DbGrid* dbgValeurs;
    vx::qt::DbGrid* dbgCoefs;
    QFrame* pnChoice;
    QComboBox* cbChoice;
    QPushButton* btAnnuler;
    QPushButton* btReinitialiser;

    // What the window shows and writes.
    TEnvironnementRation& Environnement() { return m_env; }

    void ChargerEnvironnement() override;
    void ListerChoixEnvironnement();
    void CalculerCoefficientsEnv();
    void EnregistrerEnvironnement();

    void cbChoiceChange(int index);
    void btReinitialiserClick();
    void btFermerClick();
    void dbgValeursPaintColumnCell(vx::qt::DbGrid& grille, vx::qt::DbGridCellPaint& cell);

protected:
    void FormCreate() override;

private:
    // The current cell moved: the choice list follows the value column.
    void CelluleCourante();
    void MasquerChoix();
    void Dimensionner();

    TEnvironnementRation m_env;
    // The codes of cbChoice's items, in order.
    std::vector<std::string> m_codes;
    QFrame* m_ombreValeurs = nullptr;
    QFrame* m_ombreCoefs = nullptr;
    bool m_remplissage = false;
};
