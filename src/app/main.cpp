// The program entry: the Qt side of the user port, then the program body.
#include "core/ProgramBody.h"
#include "core/Traductor.h"
#include "core/forms/FmChargement.h"
#include "core/forms/QtStartupHost.h"
#include "mainwindow/forms/FmPrincipale.h"
#include "platform/qt/GuardedApplication.h"
#include "platform/qt/LocaleSeparators.h"
#include "platform/qt/QtUi.h"
#include "platform/qt/SingleInstance.h"
#include "settings/forms/FmAcceuil.h"

#include <QLocale>


int main(int argc, char* argv[])
{
    // An exception that reaches the event loop (a formula that cannot be read,
    // a template that cannot be loaded...) is shown and the program goes on.
    vx::qt::GuardedApplication app(argc, argv);
    app.setUnknownErrorText([] { return Traductor ? Traductor->Traduire(109103) : std::string("Unexpected error"); });
    vx::qt::initNumberSeparators(QLocale::system());

    vx::qt::QtUi port;
    port.setProgressFactory([] { return new TFmChargement; });
    vx::ui::ScopedUi installed(port);

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);

    QtStartupHost host;
    host.wizard = [] { return ExecuterAccueil(); };
    host.mainWindow = [args](vx::qt::SingleInstance& instance) -> QWidget* {
        auto* fenetre = new TFmPrincipale(args);
        QObject::connect(&instance, &vx::qt::SingleInstance::activated, fenetre,
                         &TFmPrincipale::RecevoirActivation);
        return fenetre;
    };
    return CorpsProgramme(args, host);
}
