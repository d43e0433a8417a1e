#include "ModalWatch.h"

#include "Photo.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <exception>
#include <set>
#include <sstream>

namespace vxtest {

namespace {

constexpr std::chrono::milliseconds kUsualLimit{60000};
std::chrono::milliseconds g_limit = kUsualLimit;

std::string seconds(std::chrono::milliseconds ms)
{
    std::ostringstream s;
    s << ms.count() / 1000.0 << " s";
    return s.str();
}

// Fatal failures the running test has recorded so far.
int fatalFailures()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return 0;
    const ::testing::TestResult& r = *test->result();
    int n = 0;
    for (int i = 0; i < r.total_part_count(); ++i)
        n += r.GetTestPartResult(i).fatally_failed() ? 1 : 0;
    return n;
}

class Watch;

std::set<Watch*>& watches()
{
    static std::set<Watch*> all;
    return all;
}

// The boxes an act is working in: open because the test is at work, not
// because nothing answers them.
std::set<const QWidget*>& answering()
{
    static std::set<const QWidget*> boxes;
    return boxes;
}

class Watch : public QTimer {
public:
    Watch(std::function<bool(QWidget*)> accepts, std::function<void(QWidget*)> act, std::string what,
          std::source_location where)
        : m_accepts(std::move(accepts)), m_act(std::move(act)), m_what(std::move(what)), m_where(where)
    {
        watches().insert(this);
        connect(this, &QTimer::timeout, this, [this] { tick(); });
        start(20);
    }
    ~Watch() override { watches().erase(this); }

    bool waiting() const { return isActive() && !m_acted; }
    bool awaits(QWidget* w) const { return waiting() && m_accepts(w); }
    std::string where() const { return std::string(m_where.file_name()) + ":" + std::to_string(m_where.line()); }
    void failNeverCame() const
    {
        ADD_FAILURE_AT(m_where.file_name(), int(m_where.line())) << "the " << m_what << " awaited here never came";
    }

private:
    void finish()
    {
        stop();
        deleteLater();
    }

    void tick()
    {
        // Answered once it has the focus, as a user answers it: on a loaded
        // machine the loop may come here before the box's activation, and what
        // that activation does (an editor closed, a field left) would not have
        // happened yet.
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && m_accepts(modal) && QApplication::activeWindow() == modal->window()) {
            m_acted = true;
            finish();
            answer(modal);
        }
    }

    void answer(QWidget* modal)
    {
        QPointer<QWidget> box = modal;
        photo(modal);
        if (!box)
            return;
        const int fatal = fatalFailures();
        bool threw = false;
        answering().insert(modal);
        try {
            m_act(modal);
        } catch (const std::exception& e) {
            threw = true;
            ADD_FAILURE_AT(m_where.file_name(), int(m_where.line())) << "answering " << m_what << " threw: " << e.what();
        } catch (...) {
            threw = true;
            ADD_FAILURE_AT(m_where.file_name(), int(m_where.line())) << "answering " << m_what << " threw";
        }
        answering().erase(modal);
        // An act that stopped on an assertion left its box open: nothing else will answer it.
        if (box && box->isVisible() && (threw || fatalFailures() > fatal))
            closeModal(box);
    }

    std::function<bool(QWidget*)> m_accepts;
    std::function<void(QWidget*)> m_act;
    std::string m_what;
    std::source_location m_where;
    bool m_acted = false;
};

// Closes a modal widget that stayed open for the limit, whoever opened it.
class Watchdog : public QTimer {
public:
    Watchdog()
    {
        connect(this, &QTimer::timeout, this, [this] { tick(); });
        start(100);
    }

private:
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != m_seen || answering().count(modal)) {
            m_seen = modal;
            m_since.start();
        } else if (modal && m_since.elapsed() > g_limit.count()) {
            m_seen = nullptr;
            std::string why = "nothing answering it";
            for (const Watch* w : watches())
                if (w->awaits(modal))
                    why = "no activation for the watch set at " + w->where();
            ADD_FAILURE() << describe(modal) << " stayed open " << seconds(g_limit) << " with " << why << ": closed";
            closeModal(modal);
        }
    }

    QPointer<QWidget> m_seen;
    QElapsedTimer m_since;
};

class Listener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_limit = kUsualLimit;
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) && !m_watchdog)
            m_watchdog = new Watchdog;
    }
    // Runs before the result is printed, while failures still count for the test.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        endWatches();
        delete m_watchdog;
        m_watchdog = nullptr;
    }

private:
    Watchdog* m_watchdog = nullptr;
};

[[maybe_unused]] const bool g_listening =
    (::testing::UnitTest::GetInstance()->listeners().Append(new Listener), true);

} // namespace

std::chrono::milliseconds modalLimit() { return g_limit; }

ScopedModalLimit::ScopedModalLimit(std::chrono::milliseconds limit) : m_previous(g_limit) { g_limit = limit; }

ScopedModalLimit::~ScopedModalLimit() { g_limit = m_previous; }

QPointer<QTimer> watchModal(std::function<bool(QWidget*)> accepts, std::function<void(QWidget*)> act,
                            std::string what, std::source_location where)
{
    return new Watch(std::move(accepts), std::move(act), std::move(what), where);
}

void stopWatch(const QPointer<QTimer>& watch)
{
    if (watch) {
        watch->stop();
        watch->deleteLater();
    }
}

void endWatches()
{
    const std::set<Watch*> left = watches();
    for (Watch* w : left) {
        if (w->waiting())
            w->failNeverCame();
        delete w;
    }
}

void closeModal(QWidget* w)
{
    QPointer<QWidget> box = w;
    if (auto* d = qobject_cast<QDialog*>(w)) {
        d->reject();
        // A dialog that refuses its Cancel (busy) still ends the exec that waits in it.
        if (box && box->isVisible())
            d->QDialog::done(QDialog::Rejected);
    } else {
        w->close();
    }
    if (box && box->isVisible())
        box->hide();
}

std::string describe(const QWidget* w)
{
    std::string s = std::string("the ") + w->metaObject()->className();
    if (!w->objectName().isEmpty())
        s += " " + w->objectName().toStdString();
    if (!w->windowTitle().isEmpty())
        s += " \"" + w->windowTitle().toStdString() + "\"";
    return s;
}

} // namespace vxtest
