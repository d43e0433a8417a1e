#pragma once
// The qualitative analysis of the current ration: gauges on five pages (ruminal
// activity, intestinal supply, major minerals, trace elements, vitamins), with
// the form's fixed French texts. Only the gauges of the page in view print.
#include "analyses/forms/FmAnalyse.h"

#include <vector>

class TFmAnalyseVelantix : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmAnalyseVelantix(QWidget* parent = nullptr);

    // The PDI balance's title and the ration's fatty acids per kg of dry matter.
    void Actualiser() override;

    // Shows a page chosen by the program (the global window's squares); the
    // never-shown detail page is refused. The print follows as for a click.
    void AfficherPage(int Index);

    // The page being left gives up the print, the page reached takes it.
    void PageControl1Changing(int PageQuittee);
    void PageControl1Change();

    QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet5 = nullptr;
    TFormuleGrapheMeter* fmgPDIUF = nullptr;
    TFormuleGrapheMeter* FormuleGrapheMeteAG = nullptr;

private:
    std::vector<TGrapheMeter*> jaugesDeLaPage(int Index) const;
    int m_pageCourante = 0;
};
