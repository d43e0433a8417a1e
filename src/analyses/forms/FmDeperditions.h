#pragma once
// Nitrogen and phosphorus losses of the current ration, drawn on a picture of
// the animal: what it eats, what leaves in milk or growth, in urine and faeces,
// the efficiency, the ruminal balance and the milk urea range. Only the
// nitrogen page is shown in this edition; the other edition adds the
// phosphorus and gauge pages and a print of the page in view.
#include "analyses/forms/FmAnalyse.h"

#include <QString>

class QLabel;

class TFmDeperditions : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmDeperditions(QWidget* parent = nullptr);

    // Captions, the layout of the calculation type and the twelve figures.
    void Actualiser() override;
    // Print enabled exactly on the nitrogen and phosphorus pages.
    void PageControl1Change();
    // The print of the page in view ("Deper.rtm"), other edition only.
    void btImprimerDeperditions();

    QWidget* tsDepPhos = nullptr;
    QWidget* tsResultats = nullptr;
    QLabel* pnCache = nullptr;
    QLabel *iVacheAzote = nullptr, *iBoeufAzote = nullptr, *iVachePhos = nullptr, *iBoeufPhos = nullptr;
    QLabel* iMidi = nullptr;
    QLabel *lbMATIng = nullptr, *lbMAT = nullptr, *lbMATExcr = nullptr, *lbMATUrinaire = nullptr,
           *lbMATFecale = nullptr, *lbRdtAzot = nullptr, *lbTauxUree = nullptr, *LbPDIUF = nullptr;
    QLabel *LblMATIng = nullptr, *LblMatProd = nullptr, *LblMatUrinaire = nullptr, *LblMatFecale = nullptr,
           *LblRendementMAT = nullptr, *LblTauxUree = nullptr, *LblEqRum = nullptr;
    QLabel *lbPIng = nullptr, *lbPExporte = nullptr, *lbPExcr = nullptr, *lbPUrinaire = nullptr, *lbPFecale = nullptr,
           *lbRdtP = nullptr;
    QLabel *LblPIngere = nullptr, *LblPExporte = nullptr, *LblPUrinaire = nullptr, *LblPFecal = nullptr,
           *LblRendementP = nullptr;
    TFormuleGrapheMeter *fmgPDIUF = nullptr, *fgmUree = nullptr, *fmgP = nullptr;
    // When set, the print is written to this PDF file instead of the preview.
    QString FichierSortie;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TranslateCaptions();
    void cacher(int texte);
    QLabel* legende(QWidget* panneau, const char* nom, int x, int y);
    QLabel* valeur(QWidget* panneau, const char* nom, int x, int y, bool gras);
};
