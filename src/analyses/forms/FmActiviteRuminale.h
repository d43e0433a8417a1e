#pragma once
// Ruminal activity of the current ration: starch, fibre, protein and mineral
// gauges of the rumen, and a page of acidosis indicators the window works out
// from the ration's supplies per kg of dry matter.
#include "analyses/forms/FmAnalyse.h"

class QLabel;

class TFmActiviteRuminale : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmActiviteRuminale(QWidget* parent = nullptr);

    // Captions and the six acidosis values (empty when the ration has no total row "0").
    void Actualiser() override;

    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* Panel6 = nullptr;
    QLabel* lbAcidoseRum = nullptr;
    QLabel* lbAcidoseMet = nullptr;
    TFormuleGrapheMeter* fmgPDIUF = nullptr;
    TGrapheMeter* gmPAH = nullptr;
    TGrapheMeter* gmPTH = nullptr;
    TGrapheMeter* gmAR = nullptr;
    TGrapheMeter* gmPAM = nullptr;
    TGrapheMeter* gmPTM = nullptr;
    TGrapheMeter* gmAM = nullptr;

private:
    void TranslateCaptions();
};
