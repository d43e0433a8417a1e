#pragma once
// The stock that 2 to 10 chosen rations need, per feed and per ration, with
// losses and storage units; the view choice and the basis tabs recompute it,
// durations and head counts typed here go into the workbook, losses and unit
// weights are kept with the selection when the window closes.
#include <QDialog>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class TDmRation;
class TStockRations;
namespace vx::qt {
class DbGrid;
}

class TFmRationsStock : public QDialog {
    Q_OBJECT
public:
    TFmRationsStock(QWidget* parent, TDmRation& Dm);
    ~TFmRationsStock() override;

    // The chosen RAT_NORAT values as text, in selection order; set before showing.
    std::vector<std::string>& RationsSelectionnees();

    QComboBox* cbTypeAffichage;
    QTabBar* tsTypeAffichageAliments;
    vx::qt::DbGrid* dgObjectifs;
    vx::qt::DbGrid* dgAliments;
    QLabel* lbQtes;
    QLabel* pnAucunAliment;
    QPushButton* btImprimer;
    QPushButton* btFermer;

    TStockRations& Stock() { return *m_stock; }
    // Prints through the template, to the preview or, when given, to that PDF file.
    bool Imprimer(const QString& FichierPdf = {});

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void CreerControles();
    void CreerGrilles();
    void FormShow();
    void AfficherTitres();
    void cbTypeAffichageChange();
    void tsTypeAffichageAlimentsChange(int Tab);
    void RestaurerPlacement();
    void EnregistrerPlacement() const;

    std::unique_ptr<TStockRations> m_stock;
    bool m_montre = false;
    bool m_ferme = false;
};
