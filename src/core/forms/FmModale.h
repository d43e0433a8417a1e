#pragma once
// Base of the dialogs: frees itself when closed, opens on its first page,
// and gives its dialogs their OK/Cancel row.
#include <QDialog>

class QBoxLayout;
class QPushButton;

class TFmModale : public QDialog {
    Q_OBJECT
public:
    explicit TFmModale(QWidget* parent = nullptr);

protected:
    // Derived dialogs build their controls, then call this.
    virtual void FormCreate();
    // The OK and Cancel buttons ("btValider", "btAnnuler") at the right end of
    // Rangee, after a stretch: OK is the default button, pressed by Return;
    // Escape cancels as in every dialog. The dialog connects them.
    void AjouterValiderAnnuler(QBoxLayout& Rangee, QPushButton*& Valider, QPushButton*& Annuler,
                               const QString& TexteValider = {}, const QString& TexteAnnuler = {});
    void closeEvent(QCloseEvent* event) override;
};
