#include "mainwindow/forms/FmPrincipale.h"

#include "core/ProgramBody.h"
#include "core/Traductor.h"
#include "core/forms/Fenetres.h"
#include "core/forms/FmInitiale.h"
#include "platform/fs/Files.h"
#include "platform/qt/QtUi.h"
#include "platform/ui/UiPort.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>
#include <QTimer>

TFmPrincipale* FmPrincipale = nullptr;

namespace {

constexpr int kIdFichierAbsent = 109006;

std::string texte(int id)
{
    return Traductor ? Traductor->Traduire(id) : "Undefined ID : " + std::to_string(id);
}

vx::qt::QtUi* portQt()
{
    return dynamic_cast<vx::qt::QtUi*>(&vx::ui::ui());
}

} // namespace

TFmPrincipale::TFmPrincipale(std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), m_args(std::move(args))
{
    setObjectName(QStringLiteral("FmPrincipale"));
    FmPrincipale = this;
    ZoneClient = new QMdiArea(this);
    ZoneClient->setObjectName(QStringLiteral("ZoneClient"));
    setCentralWidget(ZoneClient);
    DefinirZoneMDI(ZoneClient);

    sbPrincipale = new QStatusBar(this);
    sbPrincipale->setObjectName(QStringLiteral("sbPrincipale"));
    setStatusBar(sbPrincipale);
    const int largeurs[3] = {300, 150, 400};
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(sbPrincipale);
        m_panels[i]->setObjectName(QStringLiteral("sbPrincipalePanel%1").arg(i));
        m_panels[i]->setMinimumWidth(largeurs[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sbPrincipale->addWidget(m_panels[i], i == 2 ? 1 : 0);
    }
    if (vx::qt::QtUi* port = portQt())
        port->setStatusSink([this](int panel, const QString& t) { SetPanel(panel, t); });
    FormCreate();
}

TFmPrincipale::~TFmPrincipale()
{
    if (vx::qt::QtUi* port = portQt())
        port->setStatusSink({});
    if (ZoneMDI() == ZoneClient)
        DefinirZoneMDI(nullptr);
    if (FmPrincipale == this)
        FmPrincipale = nullptr;
}

void TFmPrincipale::FormCreate()
{
    InitialiserFormulaire(this);
    setWindowTitle(QStringLiteral("Velantix"));
    // This system shows no user panel.
    m_panels[1]->setMinimumWidth(0);
    m_panels[1]->hide();
    resize(1024, 700);
}

QString TFmPrincipale::Panel(int index) const
{
    return index >= 0 && index < 3 ? m_panels[index]->text() : QString();
}

void TFmPrincipale::SetPanel(int index, const QString& t)
{
    if (index >= 0 && index < 3)
        m_panels[index]->setText(t);
}

void TFmPrincipale::RecevoirActivation()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    Tag = 1;
    FormShow();
}

void TFmPrincipale::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

void TFmPrincipale::FormShow()
{
    std::string chemin;
    if (Tag == 1) {
        Tag = 0;
        chemin = LireFichierAOuvrir(DossierProgramme()).value_or(std::string());
    } else if (!m_args.empty()) {
        chemin = m_args.front();
    }
    m_dernierChemin = chemin;
    if (chemin.empty())
        return;
    emit cheminRecu(QString::fromStdString(chemin));
    // Opened once the second instance has had its answer.
    QTimer::singleShot(0, this, [this, chemin] { OpenClasseur(chemin); });
}

void TFmPrincipale::OpenClasseur(const std::string& chemin)
{
    if (!vx::fs::fileExists(chemin)) {
        vx::ui::ui().message(texte(kIdFichierAbsent) + " " + chemin, vx::ui::Error, vx::ui::ButtonOk);
        return;
    }
    // Reading workbooks comes with the workbook commands.
}

void TFmPrincipale::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFmPrincipale::FormClose()
{
    vx::ui::ui().setStatusText(2, texte(100022));
    vx::ui::ui().processEvents();
    vx::ui::BusyCursor occupe;
    // Closing the workbook and the feed files, and saving the cached parameter
    // tables, come with the modules that own them.
    if (ZoneClient)
        ZoneClient->closeAllSubWindows();
}
