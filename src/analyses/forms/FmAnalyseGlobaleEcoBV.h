#pragma once
// The economics of a beef batch over a series of rations: purchases, sales,
// emergency slaughters and the feed cost give the batch margin.
#include "core/forms/FmModale.h"

#include <string>
#include <vector>

class QLabel;

class TFmAnalyseGlobaleEcoBV : public TFmModale {
    Q_OBJECT
public:
    explicit TFmAnalyseGlobaleEcoBV(QWidget* parent = nullptr);
    ~TFmAnalyseGlobaleEcoBV() override;

    // The selected rations' numbers, as TFmSelectRations hands them; reads the batch figures.
    void AssignerRations(const std::vector<std::string>& RationsSelectionnees);

    QLabel* lbAvertissement = nullptr;   // shown when the series is not one batch

private:
    std::vector<std::string> m_rations;
};
