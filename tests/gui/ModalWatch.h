#pragma once
// Answers the modal boxes and dialogs that the code under test opens and waits
// in, on real time, so that no load on the machine can leave one open:
//  - a watch runs its act once on the first modal widget it accepts, however
//    late that widget comes, once the widget is the active window (a user
//    answers a box that has the focus);
//  - a watch whose widget has not come when its test ends fails that test;
//  - a modal widget that stays open for the limit with nothing answering it
//    (no watch took it, or the act left it open) fails the test and is closed
//    through its own API, so that the exec waiting in it returns;
//  - an act that stops on a fatal assertion closes its widget at once.
// Acts answer through the widget's own API (`done`, `reject`,
// `button()->click()`), never through mouse clicks at coordinates.
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>

class QWidget;

namespace vxtest {

// How long a modal widget may stay open with nothing answering it: far beyond
// what a box needs on a loaded machine, well inside a window test's time-out.
std::chrono::milliseconds modalLimit();

// A shorter limit for one test (the helpers' own tests); every test starts
// with the usual one.
class ScopedModalLimit {
public:
    explicit ScopedModalLimit(std::chrono::milliseconds limit);
    ~ScopedModalLimit();
    ScopedModalLimit(const ScopedModalLimit&) = delete;
    ScopedModalLimit& operator=(const ScopedModalLimit&) = delete;

private:
    std::chrono::milliseconds m_previous;
};

// Runs act once on the first modal widget that accepts takes. `what` names the
// awaited widget in failures, `where` is the test's line. The timer returned is
// the watch: stopWatch() ends it when the widget need not come.
QPointer<QTimer> watchModal(std::function<bool(QWidget*)> accepts, std::function<void(QWidget*)> act,
                            std::string what, std::source_location where);
void stopWatch(const QPointer<QTimer>& watch);

// The test's end: a watch still waiting fails the test (its widget never came)
// and every watch is freed, so that none acts in the next test. Run by the
// window tests' listener; public for the helpers' own tests.
void endWatches();

// Closes a modal widget as its Cancel or Escape would (a dialog's reject).
void closeModal(QWidget* w);

// What a failure says about a widget: its class, name and title.
std::string describe(const QWidget* w);

} // namespace vxtest
