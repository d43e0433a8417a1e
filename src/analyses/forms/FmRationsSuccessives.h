#pragma once
// Up to ten rations side by side as the successive periods of one batch: their
// objectives (start date, duration and head count edited in place, written to
// the workbook at once), the feeds and the synthesis per ration with a cumul;
// the display basis, the print and the ";"-separated export.
#include "core/forms/FmModale.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;
class TDmRation;
class TRationsSuccessives;
namespace vx::qt {
class DbGrid;
}

class TFmRationsSuccessives : public TFmModale {
    Q_OBJECT
public:
    TFmRationsSuccessives(QWidget* parent, TDmRation& Dm);
    ~TFmRationsSuccessives() override;

    // The RAT_NORAT of the series, as text, in order; set before the window shows.
    std::vector<std::string>& RationsSelectionnees();

    QCheckBox* cbAssocierDates;
    QComboBox* cbTypeAffichage;
    QTabBar* tcObjectifs;
    QTabBar* tcTypeAffichageAliments;
    QTabBar* tcResultats;
    vx::qt::DbGrid* dgObjectifs;
    vx::qt::DbGrid* dgAliments;
    vx::qt::DbGrid* dgResultats;
    QLabel* pnAucunAliment;
    QLabel* lbQtes;
    QToolButton* spExport;
    QPushButton* btAnalyseEco;
    QPushButton* btImprimer;
    QPushButton* btFermer;
    // The date picker laid over a date cell while it is edited.
    QDateEdit* dtpDate;

    TRationsSuccessives& Series() { return *m_series; }
    void CalculerRationsSuccessives();
    // Prints through the template, to the preview or, when given, to that PDF
    // file; false when nothing was printed.
    bool Imprimer(const QString& FichierPdf = {});
    // Asks for a file and writes the three tables to it.
    void ExporterTableCsv();
    void btAnalyseEcoClick();
    // Every way out keeps the placement.
    void done(int r) override;
    // Opens the date picker over the current date cell, passing it the typed text.
    void OuvrirCalendrier(const QString& Tape = {});

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreerControles();
    void CreerGrilles();
    void ChangerAffichage(bool VueChangee);
    void AfficherTables();
    void AjusterHauteurs();
    void PlacerAucunAliment();
    void EtatEditionObjectifs();
    void ValiderCalendrier();
    void FermerCalendrier();
    void RestaurerPlacement();
    void EnregistrerPlacement() const;

    std::unique_ptr<TRationsSuccessives> m_series;
    bool m_montre = false;
    bool m_ecritureDate = false;
};
