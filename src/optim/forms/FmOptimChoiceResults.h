#pragma once
// The results of a choice study: one row per combination studied, with the
// alternative of each choice group and the daily cost, the study's cheapest
// combination marked; a click on a column title sorts on that column.
#include "core/forms/FmModale.h"

#include <memory>
#include <string>
#include <vector>

class QPushButton;
class QWidget;
namespace vx { class Dataset; }
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
} // namespace vx::qt

class TFmOptimChoiceResults : public TFmModale {
    Q_OBJECT
public:
    explicit TFmOptimChoiceResults(QWidget* parent = nullptr);
    ~TFmOptimChoiceResults() override;

    // The study's text: records ended by "###", fields separated by "@@@" (the
    // alternative of each group, then the cost or the no-solution text).
    std::string Solutions;
    // The record of the study's cheapest combination (its combination number);
    // -1 when unknown: the cheapest cost of the text, the first on a tie.
    int Meilleure = -1;

    vx::qt::DbGrid* DBGrid = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btFermer = nullptr;
    // Built by ChargerSolutions from the first record.
    std::unique_ptr<vx::Dataset> MemTable;

    void TraduireLibelles();
    void ChargerSolutions();
    void DBGridPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void DBGridOrderChanged(const std::string& Ordre);

protected:
    void FormCreate() override;

private:
    // Sorts on one field; "RESULTAT" sorts on the cost's value, rows without solution last.
    void Trier(const std::string& Champ, bool Descendant);
    std::vector<std::string> m_nomsChamps, m_libelles;
};

// Shows the results of a study modally; Meilleure as above.
void AfficherResultatsChoix(const std::string& TexteSolutions, int Meilleure, QWidget* parent = nullptr);
