#include "feeds/forms/FmExportAliment.h"

#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/forms/TexteQt.h"
#include "feeds/ESFichierAliment.h"
#include "feeds/FichierTexteAliment.h"
#include "platform/fs/Files.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

TFmExportAliment::TFmExportAliment(QWidget* parent)
    : TFmTransfertAliments(parent, true, "lbFichierDest", "cbSrc", "cbSrcSec")
{
    setObjectName("FmExportAliment");
    lbFichierDest = m_fichiers.lbDest;
    cbSrc = m_fichiers.cbPrinc;
    cbSrcSec = m_fichiers.cbSec;
    btExporter = new QPushButton(this);
    btExporter->setObjectName("btExporter");
    Disposer(nullptr, btExporter);

    odSrc.defaultExtension = "ali";
    odSrc.filter = "Fichier aliments|*.ali|Tous fichiers|*.*";
    odSrc.title = "Fichier aliments source";
    sdDest.defaultExtension = "csv";
    sdDest.filter = "Fichier csv (séparateur ;)|*.csv|Tous fichiers|*.*";
    sdDest.title = "Fichier aliments destination";

    connect(cbSrc, &QCheckBox::clicked, this, &TFmExportAliment::cbSrcClick);
    connect(cbSrcSec, &QCheckBox::clicked, this, &TFmExportAliment::cbSrcSecClick);
    connect(btExporter, &QPushButton::clicked, this, &TFmExportAliment::btExporterClick);

    FormCreate();
}

void TFmExportAliment::FormCreate()
{
    TFmModale::FormCreate();
    setWindowTitle(TexteQt(1024));
    gbFichiers->setTitle(TexteQt(12000));
    lbFichierSource->setText(TexteQt(12013));
    lbFichierDest->setText(TexteQt(12014));
    cbSrc->setText(TexteQt(12003));
    cbSrcSec->setText(TexteQt(12004));
    btExporter->setText(TexteQt(12015));
    btFermer->setText(TexteQt(100127));

    const std::string derniereSource = ParametreTransfert("LASTORIGEXPORTFILE");
    if (!derniereSource.empty() && vx::fs::fileExists(derniereSource)) {
        edSrc->setText(QString::fromStdString(derniereSource));
        odSrc.fileName = derniereSource;
    }
    // The last destination is offered while its folder exists.
    const std::string derniereDest = ParametreTransfert("LASTEXPORTFILE");
    if (!derniereDest.empty()) {
        const std::string dossier = std::filesystem::path(derniereDest).parent_path().string();
        if (vx::fs::directoryExists(dossier.empty() ? "." : dossier)) {
            edDest->setText(QString::fromStdString(derniereDest));
            sdDest.fileName = derniereDest;
        }
    }
    m_fichiers.InitialiserCases();
    adjustSize();
    setFixedSize(sizeHint());
}

bool TFmExportAliment::ExporterFichierTexte(TRatFichierAliment& Table, const std::string& NomFichier)
{
    return ::ExporterFichierTexte(Table, NomFichier);
}

void TFmExportAliment::btExporterClick()
{
    Transferer(btExporter, [](const std::string& source, std::string& destination, TTransfertAlimentsHote& hote) {
        ExporterAliments(source, destination, hote);
    });
}

int AfficherExportAliment(QWidget* parent, std::function<bool()> enregistrerPrinc, std::function<bool()> enregistrerSec)
{
    return AfficherTransfertAliments(new TFmExportAliment(parent), std::move(enregistrerPrinc),
                                     std::move(enregistrerSec));
}
