#pragma once
// Trace elements and vitamins of the current ration: thirteen gauges over two
// pages, several of them half dials on a logarithmic scale.
#include "analyses/forms/FmAnalyse.h"

class TFmOligoVitamines : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmOligoVitamines(QWidget* parent = nullptr);

    // The captions; the values come from the base's gauge loading.
    void Actualiser() override;

    QWidget* TabSheet1 = nullptr;
    TFormuleGrapheMeter *fgmZn = nullptr, *fgmCu = nullptr, *fgmSe = nullptr, *fgmVitA = nullptr,
                        *fgmVitB1 = nullptr, *fgmVitD3 = nullptr, *fgmVitE = nullptr, *fgmFe = nullptr,
                        *fgmMn = nullptr, *fgmI = nullptr, *fgmCo = nullptr, *fgmMo = nullptr, *fgmPredCu = nullptr;

private:
    void TranslateCaptions();
};
