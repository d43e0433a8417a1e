#pragma once
// The ration parameter editor: the current ration's own copies of its
// calculation (code type 110) or economic (500) parameters, typed over the
// production's names, bounds and recommendations; for the calculation
// parameters, the cross coefficients of the ration's environment under them,
// recomputed as values change. Written back into the ration on validation.
#include "settings/forms/FmGrilleSaisie.h"

#include <memory>
#include <string>

class TCoefficientsCroises;
namespace vx::qt {
class DbGrid;
}

class TFmSaisieParametres : public TFmGrilleSaisie {
    Q_OBJECT
public:
    TFmSaisieParametres(QWidget* owner, const std::string& Titre, int CodeType);
    ~TFmSaisieParametres() override;

    // Creates the editor, shows it modally and lets it free itself; its result.
    static int CreateForCodeType(QWidget* owner, const std::string& Titre, int CodeType);

    QPushButton* btSetDefault;
    vx::qt::DbGrid* dbgCoefs = nullptr; // code type 110 only
    QFrame* shCoefs = nullptr;
    // The cross-coefficient table; null for other code types.
    TCoefficientsCroises* Coefficients() const { return m_coefs.get(); }

    void btReinitialiserClick() override;
    void btSetDefaultClick();
    // CALC, RESULTAT and ETAT of the coefficient rows from the value grid.
    void RecalculerCoefficients();

protected:
    void PeindreLigne(int Ligne) override;
    void ApresChangement() override;
    bool Enregistrer() override;
    int HauteurSousGrille(int Haut, int Largeur) override;
    void BoutonsSupplementaires(int& x, int y) override;

private:
    void ConstruireCoefficients();

    std::unique_ptr<TCoefficientsCroises> m_coefs;
};
