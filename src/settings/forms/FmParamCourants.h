#pragma once
// A developer's inspection window: the raw parameter set, ration lines,
// per-ration parameters and result rows, every row of them. The filters it
// switches off to show every row are switched on again when it closes.
#include "core/forms/FmModale.h"

#include <string>
#include <vector>

class QLabel;
namespace vx {
class Dataset;
}
namespace vx::qt {
class DbGrid;
}

class TFmParamCourants : public TFmModale {
    Q_OBJECT
public:
    explicit TFmParamCourants(QWidget* parent = nullptr);
    ~TFmParamCourants() override;

    vx::qt::DbGrid* dbgParametres;
    vx::qt::DbGrid* dbgLignes;
    vx::qt::DbGrid* dbgParamRation;
    vx::qt::DbGrid* dbgResultats;
    QLabel* lbNombre;

    // Shown only when this variable is set to anything but "" or "0".
    static constexpr const char* VariableDeveloppeur = "VELANTIX_DEVELOPPEUR";
    static bool ModeDeveloppeur();

protected:
    void FormCreate() override;

private:
    struct Filtre {
        vx::Dataset* table;
        bool actif;
    };
    // The filters switched off, with their state before.
    std::vector<Filtre> m_filtres;
    vx::Dataset* m_paramRation = nullptr;
    std::string m_triAvant;
};
