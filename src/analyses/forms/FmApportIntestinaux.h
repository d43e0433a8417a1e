#pragma once
// Intestinal supply of the current ration: protein, starch and fat gauges, the
// fatty-acid profile as a half-disc, and the daily amounts of fatty acids and
// digestible amino acids.
#include "analyses/SecteursAG.h"
#include "analyses/forms/FmAnalyse.h"

#include <map>

class QChartView;
class QLabel;
class QPieSeries;

class TFmApportIntestinaux : public TFmAnalyse {
    Q_OBJECT
public:
    explicit TFmApportIntestinaux(QWidget* parent = nullptr);

    // Captions, the milk fatty-acid page kept hidden, the sectors, the amount
    // panels and the half-disc.
    void Actualiser() override;
    // Adds one sector (the model's rule: refused past 101 % with its message).
    bool AjouterSecteurAG(const std::string& Libelle, const std::string& Legende, double Pourcentage);
    const SecteursAG& Secteurs() const { return m_secteurs; }
    // Draws the half-disc from the sectors as they stand.
    void ImagePaint();

    QWidget* tsAcidesGras = nullptr;
    QWidget* tsAcidesGrasLait = nullptr;
    QWidget* tsAcidesAmines = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* TitrePieGraph2 = nullptr;
    QChartView* Image2 = nullptr;
    std::array<QLabel*, 3> LegendeCouleur{};
    std::array<QLabel*, 3> LegendeTexte{};
    // The amount panels by name: pnAG, pnAGMIPI, pnAGPI, pnLysdi ... pnHisdi.
    std::map<std::string, QLabel*> Panneaux;

private:
    void TranslateCaptions();
    SecteursAG m_secteurs;
    QPieSeries* m_serie = nullptr;
};
