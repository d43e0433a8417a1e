#include "core/forms/QtStartupHost.h"

#include "core/Traductor.h"
#include "platform/qt/QtTranslations.h"
#include "platform/qt/SingleInstance.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

QtStartupHost::QtStartupHost() = default;
QtStartupHost::~QtStartupHost() = default;

bool QtStartupHost::acquireInstance(const std::string& name)
{
    m_instance = std::make_unique<vx::qt::SingleInstance>(QString::fromStdString(name));
    return m_instance->acquire();
}

bool QtStartupHost::signalRunningInstance(const std::string& name)
{
    return vx::qt::SingleInstance(QString::fromStdString(name)).signalPrimary();
}

void QtStartupHost::setApplicationTitle(const std::string& title)
{
    // The name only: a display name would be appended to every window caption.
    QApplication::setApplicationName(QString::fromStdString(title));
}

void QtStartupHost::setLanguage(int langue)
{
    const char* code = langue == LangueAnglais    ? "en"
                       : langue == LangueEspagnol ? "es"
                       : langue == LangueItalien  ? "it"
                                                  : "fr";
    vx::qt::installQtTranslations(QString::fromLatin1(code));
}

int QtStartupHost::showWelcomeWizard()
{
    return wizard ? wizard() : 1;
}

int QtStartupHost::runMainWindow()
{
    if (!mainWindow || !m_instance)
        return 1;
    QPointer<QWidget> fenetre = mainWindow(*m_instance);
    if (!fenetre)
        return 1;
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    fenetre->showMaximized();
    const int code = QApplication::exec();
    delete fenetre.data();
    return code;
}
