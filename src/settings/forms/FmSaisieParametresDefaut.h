#pragma once
// The default values editor: the user's own defaults of one kind of parameter
// (code type 110 or 500) of the current production, or of its family when the
// production has none. Values off their installation value are painted yellow
// and become user rows of the parameter set, written to the user file when the
// set is saved.
#include "settings/forms/FmGrilleSaisie.h"

#include <string>

class TFmSaisieParametresDefaut : public TFmGrilleSaisie {
    Q_OBJECT
public:
    TFmSaisieParametresDefaut(QWidget* owner, const std::string& Titre, int CodeType);

    // Creates the editor, shows it modally and lets it free itself; its result.
    static int CreateForCodeType(QWidget* owner, const std::string& Titre, int CodeType);

    QLabel* lbTypeParam;

    void btReinitialiserClick() override;

protected:
    void PeindreLigne(int Ligne) override;
    bool Enregistrer() override;
};
