#pragma once
// Base of the dialogs: frees itself when closed, opens on its first page.
#include <QDialog>

class TFmModale : public QDialog {
    Q_OBJECT
public:
    explicit TFmModale(QWidget* parent = nullptr);

protected:
    // Derived dialogs build their controls, then call this.
    virtual void FormCreate();
    void closeEvent(QCloseEvent* event) override;
};
