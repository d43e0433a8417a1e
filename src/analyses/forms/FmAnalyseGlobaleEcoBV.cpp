#include "analyses/forms/FmAnalyseGlobaleEcoBV.h"

#include <QLabel>
#include <QVBoxLayout>

TFmAnalyseGlobaleEcoBV::TFmAnalyseGlobaleEcoBV(QWidget* parent) : TFmModale(parent) {
    setObjectName(QStringLiteral("FmAnalyseGlobaleEcoBV"));
    setWindowTitle(QStringLiteral("Analyse économique de lot"));
    auto* lay = new QVBoxLayout(this);
    lbAvertissement = new QLabel(this);
    lbAvertissement->setObjectName(QStringLiteral("lbAvertissement"));
    lbAvertissement->setVisible(false);
    lay->addWidget(lbAvertissement);
    FormCreate();
}

TFmAnalyseGlobaleEcoBV::~TFmAnalyseGlobaleEcoBV() = default;

void TFmAnalyseGlobaleEcoBV::AssignerRations(const std::vector<std::string>& RationsSelectionnees) {
    m_rations = RationsSelectionnees;
}
