#pragma once
// The mix-detail dialog: read-only, it shows the averaged values of a feed mix
// in edits named "Edit" + criterion code (labels "Label" + code), over five
// pages. The quantities screen fills it, then shows it modally; it frees itself
// when closed.
#include "core/forms/FmModale.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFmDetailMelange : public TFmModale {
public:
    explicit TFmDetailMelange(QWidget* parent = nullptr);

    QLineEdit* EditNom = nullptr;
    QLineEdit* EditPMS = nullptr;
    QTabWidget* PageControl = nullptr;
    QPushButton* BitBtnFermer = nullptr;

    // The edit or label of a criterion by its component name; null when the dialog has none.
    QLineEdit* Edit(const std::string& Nom) const;
    QLabel* Label(const std::string& Nom) const;

    void BitBtnFermerClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};
