#pragma once
// The progress window of the optimisation's long modes (the study of the
// choice combinations, the scan of a custom feed's quantity): borderless, on
// top of the other windows, centred, with a label, a bar and a cancel button.
// Its steps let pending events run, which is how a click on the button reaches
// it while the optimisation runs in the same thread.
#include "core/forms/FmInitiale.h"
#include "optim/OptimisationRation.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TFmAbortOptim : public TFmInitiale, public IProgressionOptim {
public:
    explicit TFmAbortOptim(QWidget* parent = nullptr);

    QFrame* Panel = nullptr;
    QLabel* lbInfo = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* btAbort = nullptr;

    void TraduireLibelles();
    void btAbortClick();

    void Montrer(int Maximum, const std::string& TexteBouton) override;
    void Avancer() override;
    void AfficherQuantite(double Q) override;
    void AfficherMeilleure() override;
    bool Annulation() override { return m_annulation; }

private:
    // Widens the window, centred, when the label's text does not fit its width.
    void AjusterLargeur();
    bool m_annulation = false;
};
