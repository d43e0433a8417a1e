#pragma once
// The application object of the program: an exception that reaches the event
// loop is shown to the user in the standard error box and the program goes on;
// a silent abort shows nothing.
#include <QApplication>
#include <functional>
#include <string>

namespace vx::qt {

// Runs one delivery; an exception it throws is shown (or swallowed when it is the
// silent abort) and false returned. unknownText gives the text for an exception
// that carries none.
bool deliverGuarded(const std::function<bool()>& deliver, const std::function<std::string()>& unknownText = {});

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    // The text shown for an exception that carries none (translated by the caller).
    void setUnknownErrorText(std::function<std::string()> text) { m_unknownText = std::move(text); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::function<std::string()> m_unknownText;
};

} // namespace vx::qt
