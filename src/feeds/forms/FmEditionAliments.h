#pragma once
// The feed print-out dialog: the user picks a kind of print-out, and the feeds
// the print rights allow go through that kind's template to the print preview.
#include "core/forms/FmModale.h"

#include <QString>
#include <string>

class QPushButton;
class QRadioButton;

class TFmEditionAliments : public TFmModale {
    Q_OBJECT
public:
    explicit TFmEditionAliments(QWidget* parent = nullptr);

    QRadioButton* rbGeneralites;
    QRadioButton* rbMinerauxMajeurs;
    QRadioButton* rbAAOligos;
    QRadioButton* rbFibresAmidon;
    QRadioButton* rbAutres;
    QRadioButton* rbDetail;
    QPushButton* btImprimer;
    QPushButton* btFermer;

    // Where btImprimer sends the print-out: the preview when empty, else this PDF file.
    QString FichierSortie;

    void btImprimerClick();

protected:
    void FormCreate() override;
};

// Prints one kind of feed print-out of the feed data module's table: to the
// print preview, or to a PDF file when one is named. False when nothing could be
// printed (missing or damaged template, already reported to the user).
bool ImprimerAliments(int Tag, const std::string& Titre, QWidget* parent, const QString& fichierPdf = {});

// The feed table screen's and feed card's print command: the modal dialog.
void OuvrirEditionAliments(QWidget* parent);
