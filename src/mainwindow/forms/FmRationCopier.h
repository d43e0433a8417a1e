#pragma once
// Copies chosen parts of one ration into another: from another ration into the
// current one (mode 0), from the current one into another (mode 1), or from the
// current one into a ration created for the purpose (mode 2). Exactly the parts
// ticked are copied.
#include "core/forms/FmModale.h"

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class TFmRationCopier : public TFmModale {
    Q_OBJECT
public:
    enum { DepuisAutre = 0, VersAutre = 1, VersNouvelle = 2 };

    explicit TFmRationCopier(QWidget* parent = nullptr);

    // Set by the caller before the dialog is shown.
    int Mode = DepuisAutre;
    // Adds a ration through the add-ration command (mode 2); the main window's
    // command unless replaced.
    std::function<void()> AjouterRation;

    QLabel* lbCopyMode = nullptr;
    QListWidget* lbRations = nullptr;
    QLabel* lbCopy = nullptr;
    QWidget* pnChoix = nullptr;
    QCheckBox* cbObjectifs = nullptr;
    QCheckBox* cbAliments = nullptr;
    QCheckBox* cbQuantites = nullptr;
    QCheckBox* cbCalcul = nullptr;
    QCheckBox* cbParamCalc = nullptr;
    QCheckBox* cbParamEnv = nullptr;
    QCheckBox* cbParamEco = nullptr;
    QCheckBox* cbContraintes = nullptr;
    QPushButton* btValider = nullptr;
    QPushButton* btAnnuler = nullptr;

    // The numbers of the rations listed, in list order.
    const std::vector<int>& NumerosRations() const { return m_numeros; }
    // The current ration's number when the dialog was shown.
    int RationCourante() const { return m_courante; }

    void FormShow();
    void btValiderClick();
    void cbCommunClick();
    void cbAlimentsClick();
    void cbQuantitesClick();
    void cbCalculClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    void Copier(int Source, int Destination);

    std::vector<int> m_numeros;
    int m_courante = 0;
    bool m_montre = false;
};
