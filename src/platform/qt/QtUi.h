#pragma once
// The Qt side of the user-interface port: message boxes, the standard error
// box, the hourglass, status-bar texts, pending events, the progress window
// and the file and text prompts, and the modifier keys held.
#include "platform/ui/UiPort.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace vx::qt {

class ProgressWindow;

class QtUi : public vx::ui::UiPort {
public:
    using StatusSink = std::function<void(int panel, const QString& text)>;
    using ProgressFactory = std::function<ProgressWindow*()>;

    // Watches the application's key events from now on (left and right Shift).
    QtUi();
    ~QtUi() override;
    QtUi(const QtUi&) = delete;
    QtUi& operator=(const QtUi&) = delete;

    int message(const std::string& text, int type, int buttons, const std::string& title = {}) override;
    void errorBox(const std::string& text) override;
    void setBusy(bool busy) override;
    void setStatusText(int panel, const std::string& text) override;
    void processEvents() override;
    void progressShow(const std::string& caption) override;
    void progressSet(int position) override;
    void progressHide() override;
    std::optional<std::string> askOpenFile(const vx::ui::FileDialogRequest& request) override;
    std::optional<std::string> askSaveFile(const vx::ui::FileDialogRequest& request) override;
    std::optional<std::string> askText(const vx::ui::TextPromptRequest& request) override;
    bool openFolder(const std::string& folder) override;
    // The toolkit's modifier query says whether Shift and Control are held; the
    // key events seen since tell which Shift. A Shift held whose press was not
    // seen (pressed before the program had the keyboard) counts as the left one.
    vx::ui::KeyboardState keyboardState() override;

    // The main window receives the status texts while it exists.
    void setStatusSink(StatusSink sink) { m_statusSink = std::move(sink); }
    // Makes the progress window; without one, progress is not shown.
    void setProgressFactory(ProgressFactory factory) { m_progressFactory = std::move(factory); }
    ProgressWindow* progressWindow() const;
    bool isBusy() const { return m_busy; }

    // "Label|*.ext|Other|*.*" as a Qt name filter list.
    static QString toQtFilter(const std::string& filter);

private:
    class ShiftWatcher;
    std::unique_ptr<ShiftWatcher> m_shifts;
    StatusSink m_statusSink;
    ProgressFactory m_progressFactory;
    QPointer<QWidget> m_progress;
    bool m_busy = false;
};

} // namespace vx::qt
