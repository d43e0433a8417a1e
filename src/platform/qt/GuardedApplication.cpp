/*
 * Runs each event delivery of the application through deliverGuarded, so an exception escaping a
 * handler is shown in the error box and the delivery returns false instead of ending the program;
 * AbortOperation is swallowed silently.
 */
#include "platform/qt/GuardedApplication.h"

#include "platform/dataset/DatasetErrors.h"
#include "platform/ui/UiPort.h"

#include <exception>

namespace vx::qt {

bool deliverGuarded(const std::function<bool()>& deliver, const std::function<std::string()>& unknownText)
{
    try {
        return deliver();
    } catch (const vx::AbortOperation&) {
        // The silent abort ends the command without a word.
    } catch (const std::exception& e) {
        vx::ui::ui().errorBox(e.what());
    } catch (...) {
        // Without an unknown-error text set, "?" is shown.
        vx::ui::ui().errorBox(unknownText ? unknownText() : std::string("?"));
    }
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return deliverGuarded([&] { return QApplication::notify(receiver, event); }, m_unknownText);
}

} // namespace vx::qt
