#pragma once
// Writes the feeds of a feed file (the open principal or secondary file of the
// feed library or any other one) into a delimited text.
#include "feeds/forms/FmTransfertAliments.h"

#include <functional>
#include <string>

class TRatFichierAliment;

class TFmExportAliment : public TFmTransfertAliments {
    Q_OBJECT
public:
    explicit TFmExportAliment(QWidget* parent = nullptr);

    QLabel* lbFichierDest;
    QCheckBox* cbSrc;
    QCheckBox* cbSrcSec;
    QPushButton* btExporter;

    static bool ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier);

    void btExporterClick();

protected:
    void FormCreate() override;
};

// Opens the export dialog modally (the main window's export command) and returns its result.
int AfficherExportAliment(QWidget* parent = nullptr, std::function<bool()> enregistrerPrinc = {},
                          std::function<bool()> enregistrerSec = {});
