#pragma once
// The windowing side of start-up: the single-instance lock, the application
// title, the wizard and the main window with its loop. The wizard and the main
// window are given by the program entry, which knows their classes.
#include "core/ProgramBody.h"

#include <functional>
#include <memory>

class QWidget;
namespace vx::qt {
class SingleInstance;
}

class QtStartupHost : public StartupHost {
public:
    QtStartupHost();
    ~QtStartupHost() override;

    // Shows the welcome wizard modally; its modal result.
    std::function<int()> wizard;
    // Creates the main window (not yet shown), listening to the instance's activation.
    std::function<QWidget*(vx::qt::SingleInstance& instance)> mainWindow;

    bool acquireInstance(const std::string& name) override;
    bool signalRunningInstance(const std::string& name) override;
    void setApplicationTitle(const std::string& title) override;
    // Missing translation files leave Qt's English: nothing else depends on them.
    void setLanguage(int langue) override;
    int showWelcomeWizard() override;
    int runMainWindow() override;

private:
    std::unique_ptr<vx::qt::SingleInstance> m_instance;
};
