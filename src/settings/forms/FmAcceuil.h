#pragma once
// The first-run welcome wizard. For now its frame: Abandon ends it with Abort,
// finishing writes the default feed files and folders into "Velantix.ini" and
// ends it with OK, the close box ends it with Cancel and writes nothing.
#include <QDialog>

class QPushButton;
class QStackedWidget;

class TFmAcceuil : public QDialog {
    Q_OBJECT
public:
    explicit TFmAcceuil(QWidget* parent = nullptr);

    QStackedWidget* PageControl = nullptr;
    QPushButton* btAbandon = nullptr;
    QPushButton* btTerminer = nullptr;

    // The defaults proposed on the folders page.
    QString edFichierAlimentPrinc;
    QString edFichierAlimentSec;
    QString edRepModele;
    QString edRepEnrRations;

    // Checks the files and folders, writes the settings file; false (after
    // telling the user) when the wizard must stay open.
    bool Terminer();

private:
    void btAbandonClick();
    void btTerminerClick();
};

// Creates the wizard without owner, shows it modally, frees it; its modal result.
int ExecuterAccueil();
