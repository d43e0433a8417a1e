#pragma once
// Base of the child windows of the main frame.
#include "core/forms/FmInitiale.h"

#include <string>

class TFmFille : public TFmInitiale {
    Q_OBJECT
public:
    explicit TFmFille(QWidget* parent = nullptr);

    // The placement store: off by default; windows that keep their placement
    // switch it on. It lives in "Velantix.pos" of the data folder, one section
    // per form name.
    bool PlacementActif() const { return m_placementActif; }
    void ActiverPlacement(bool actif) { m_placementActif = actif; }
    static std::string FichierPlacement();
    void RestaurerPlacement();
    void EnregistrerPlacement() const;

    // Windows where numbers are typed bind the decimal key rule: "." and ","
    // typed anywhere in the window become the machine's decimal separator.
    void LierToucheDecimale(bool lier) { m_toucheDecimale = lier; }
    static QChar CaractereDecimal(QChar tape, char separateurMachine);

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_placementActif = false;
    bool m_placementRestaure = false;
    bool m_toucheDecimale = false;
};
