#pragma once
// The candidate feeds of one ration line: the user adds feeds through the feed
// picker and removes them; on validation the line becomes a choice list (kind-2
// lines of one order, numbered from 0) or, with one feed or none, a plain line.
// The candidates are edited in the ration data module's work table; nothing
// reaches the ration before validation.
#include "core/forms/FmModale.h"

#include "platform/dataset/Field.h"

class QLabel;
class QPushButton;
class QWidget;
class TDmRation;
namespace vx::qt {
class DbGrid;
struct DbGridCellPaint;
} // namespace vx::qt

class TFmListeAlimentsOptim : public TFmModale {
    Q_OBJECT
public:
    // On the data module's current ration line.
    explicit TFmListeAlimentsOptim(TDmRation& Dm, QWidget* parent = nullptr);
    ~TFmListeAlimentsOptim() override;

    vx::qt::DbGrid* dbgAlimOptim = nullptr;
    vx::qt::DbGrid* dbgNutriAlimOptim = nullptr;
    QWidget* pnHeightScroll = nullptr;
    QLabel* pnPasDAliment = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;

    void BtAjouterClick();
    void btDeleteClick();
    void btOKClick();
    void btAnnulerClick();
    void dbgNutriAlimOptimColSetText();
    void dbgAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);
    void dbgNutriAlimOptimPaintColumnCell(vx::qt::DbGrid& Grille, vx::qt::DbGridCellPaint& Cellule);

    bool Modifie() const { return m_modifie; }

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    void CopierCandidats();
    void Titres();
    void AjusterNoms();
    void MettreAJourBoutons();

    TDmRation& m_dm;
    int m_noRat = 0, m_ordre = 0, m_type = 0;
    bool m_modifie = false;
    // The cost field's change handler while the dialog is open.
    vx::FieldEvent m_changementCoutAvant;
};

// The line kinds a candidate list may replace: a feed line, an empty line, a choice list.
bool LigneAccepteListeAliments(int TypeLigne);

// F7 of the quantities screen: the dialog on the current ration line when its
// kind allows it; otherwise a message saying why, and nothing changes.
void ProposerListeAlimentsOptim(TDmRation& Dm, QWidget* parent = nullptr);
