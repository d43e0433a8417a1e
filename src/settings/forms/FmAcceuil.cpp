#include "settings/forms/FmAcceuil.h"

#include "core/ProgramBody.h"
#include "core/forms/TexteQt.h"
#include "platform/fs/Files.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UiPort.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

void erreur(const QString& message)
{
    vx::ui::ui().message(message.toStdString(), vx::ui::Error, vx::ui::ButtonOk, TexteQt(100006).toStdString());
}

} // namespace

TFmAcceuil::TFmAcceuil(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FmAcceuil"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Velantix - ") + TexteQt(23000));

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* tsRepertoires = new QWidget(PageControl);
    tsRepertoires->setObjectName(QStringLiteral("tsRepertoires"));
    auto* titre = new QLabel(TexteQt(23007), tsRepertoires);
    titre->setWordWrap(true);
    auto* pageLayout = new QVBoxLayout(tsRepertoires);
    pageLayout->addWidget(titre);
    pageLayout->addStretch();
    PageControl->addWidget(tsRepertoires);

    btAbandon = new QPushButton(TexteQt(23003), this);
    btAbandon->setObjectName(QStringLiteral("btAbandon"));
    btTerminer = new QPushButton(TexteQt(23004), this);
    btTerminer->setObjectName(QStringLiteral("btTerminer"));
    btTerminer->setDefault(true);
    connect(btAbandon, &QPushButton::clicked, this, &TFmAcceuil::btAbandonClick);
    connect(btTerminer, &QPushButton::clicked, this, &TFmAcceuil::btTerminerClick);

    auto* boutons = new QHBoxLayout;
    boutons->addWidget(btAbandon);
    boutons->addStretch();
    boutons->addWidget(btTerminer);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(boutons);
    resize(480, 320);

    const QString programme = QString::fromStdString(DossierProgramme());
    edFichierAlimentPrinc = programme + QStringLiteral("Aliments/Aliments.ali");
    edFichierAlimentSec = programme + QStringLiteral("Aliments/MesAliments.ali");
    edRepModele = programme + QStringLiteral("Modeles");
    edRepEnrRations = programme + QStringLiteral("Rations");
}

void TFmAcceuil::btAbandonClick()
{
    done(vx::ui::ResultAbort);
}

void TFmAcceuil::btTerminerClick()
{
    if (Terminer())
        done(vx::ui::ResultOk);
}

bool TFmAcceuil::Terminer()
{
    if (!vx::fs::fileExists(edFichierAlimentPrinc.toStdString())) {
        erreur(TexteQt(100150) + u' ' + edFichierAlimentPrinc + u' ' + TexteQt(100151));
        return false;
    }
    if (!edFichierAlimentSec.isEmpty() && !vx::fs::fileExists(edFichierAlimentSec.toStdString())) {
        erreur(TexteQt(100150) + u' ' + edFichierAlimentSec + u' ' + TexteQt(100151));
        return false;
    }
    for (const QString& dossier : {edRepModele, edRepEnrRations}) {
        if (!vx::fs::ensureDirectory(dossier.toStdString())) {
            erreur(TexteQt(100152) + u' ' + dossier + u' ' + TexteQt(100153));
            return false;
        }
    }
    const std::string fichier = DossierProgramme() + "Data/Velantix.ini";
    vx::IniFile ini;
    if (!ini.load(fichier)) {
        erreur(TexteQt(109007) + u' ' + QString::fromStdString(fichier));
        return false;
    }
    ini.writeString("ALIMENT", "FICHIER ALIMENT DEFAUT", edFichierAlimentPrinc.toStdString());
    ini.writeString("ALIMENT", "FICHIER ALIMENT SECONDAIRE DEFAUT", edFichierAlimentSec.toStdString());
    ini.writeString("ALIMENT", "REPERTOIRE MODELE DEFAUT", edRepModele.toStdString());
    ini.writeString("ALIMENT", "REPERTOIRE RATIONS DEFAUT", edRepEnrRations.toStdString());
    if (!ini.save(fichier)) {
        erreur(TexteQt(109007) + u' ' + QString::fromStdString(fichier));
        return false;
    }
    return true;
}

int ExecuterAccueil()
{
    auto* assistant = new TFmAcceuil(nullptr);
    assistant->setAttribute(Qt::WA_DeleteOnClose);
    const int resultat = assistant->exec();
    // The close box rejects: Cancel, which lets start-up go on.
    return resultat == QDialog::Rejected ? int(vx::ui::ResultCancel) : resultat;
}
