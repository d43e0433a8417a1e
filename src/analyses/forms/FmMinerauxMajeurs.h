#pragma once
// Major minerals of the current ration: eight gauges, the real absorption
// coefficients of calcium, phosphorus and magnesium under their gauges, and a
// second pair of value grids for the digestible values.
#include "analyses/forms/FmAnalyse.h"

class QLabel;

class TFmMinerauxMajeurs : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmMinerauxMajeurs(QWidget* parent = nullptr);

    // Captions, the digestible totals panel's height and the absorption panels.
    void Actualiser() override;

    QWidget* TabSheet1 = nullptr;
    TFormuleGrapheMeter *fgmCA = nullptr, *fgmP = nullptr, *fgmMg = nullptr, *fgmNa = nullptr, *fgmS = nullptr,
                        *fgmK = nullptr, *fgmCl = nullptr, *fgmBioph = nullptr;
    QLabel *pnCARCa = nullptr, *pnCARP = nullptr, *pnCARMg = nullptr;
    QWidget *pnDetailDig = nullptr, *Panel7 = nullptr, *pnCumulDig = nullptr, *Panel11 = nullptr, *Panel13 = nullptr,
            *Panel2 = nullptr;
    QSplitter* Splitter2 = nullptr;
    vx::qt::DbGrid *dbgTitreValeurDetailDig = nullptr, *dbgValeurDetailDig = nullptr,
                   *dbgTitreValeurCumulDig = nullptr, *dbgValeurCumulDig = nullptr;

protected:
    void FormShow() override;

private:
    void creerGrillesDigestibles();
    void TranslateCaptions();
};
