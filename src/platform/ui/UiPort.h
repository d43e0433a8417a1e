#pragma once
// The model's only way to the user: message boxes, questions, cursor, status
// text, progress, file and text prompts. The Qt layer implements it; tests use the
// scripted fake. No Qt here.
#include <optional>
#include <string>

namespace vx::ui {

// Message box types.
enum MessageType { Warning = 0, Error = 1, Information = 2, Confirmation = 3, Plain = 4 };

// Buttons, given as a sum of bits.
enum Button {
    ButtonYes = 1, ButtonNo = 2, ButtonOk = 4, ButtonCancel = 8, ButtonAbort = 16,
    ButtonRetry = 32, ButtonIgnore = 64, ButtonAll = 128, ButtonNoToAll = 256,
    ButtonYesToAll = 512, ButtonHelp = 1024
};

// Results.
enum Result { ResultNone = 0, ResultOk = 1, ResultCancel = 2, ResultAbort = 3, ResultRetry = 4,
              ResultIgnore = 5, ResultYes = 6, ResultNo = 7 };

struct FileDialogRequest {
    std::string title;
    std::string filter;           // "Rations (*.rat)|*.rat|Tous (*.*)|*.*"
    std::string defaultExtension; // without the dot
    std::string initialDirectory;
    std::string fileName;         // pre-filled name
    bool overwritePrompt = true;  // save dialogs only
};

struct TextPromptRequest {
    std::string title;
    std::string label;
    std::string text;           // pre-filled
    std::string okCaption;      // the buttons' captions; empty ones keep the toolkit's
    std::string cancelCaption;
};

// Which modifier keys are down at the moment of the question.
struct KeyboardState {
    bool shiftLeft = false;
    bool shiftRight = false;
    bool control = false;
    bool shift() const { return shiftLeft || shiftRight; }
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Modal message box; returns one of Result. An empty title gives the program's caption.
    virtual int message(const std::string& text, int type, int buttons, const std::string& title = {}) = 0;
    // The standard error box for a failure nobody handled.
    virtual void errorBox(const std::string& text) = 0;

    // Hourglass on (true) or back to the default cursor (false).
    virtual void setBusy(bool busy) = 0;
    // Text of a panel of the main window's status bar (panel 2 shows progress).
    virtual void setStatusText(int panel, const std::string& text) = 0;
    // Lets pending window events run during long loops.
    virtual void processEvents() = 0;

    // The shared progress window: bar from 0 to 10000.
    virtual void progressShow(const std::string& caption) = 0;
    virtual void progressSet(int position) = 0;
    virtual void progressHide() = 0;

    // File prompts; nothing when the user cancels.
    virtual std::optional<std::string> askOpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> askSaveFile(const FileDialogRequest& request) = 0;
    // A line of text; nothing when the user cancels.
    virtual std::optional<std::string> askText(const TextPromptRequest& request) = 0;

    // Shows a folder in the desktop's file manager; false when it could not
    // (a port without a desktop never can).
    virtual bool openFolder(const std::string& folder) { return false; }

    // The modifier keys held now; a port without a keyboard holds none.
    virtual KeyboardState keyboardState() { return {}; }
};

// The port in use. Until one is installed, a silent one answers every question
// with its first button's result, so model code never finds no port.
UiPort& ui();
void setUi(UiPort* port);
// The installed port, null when the silent one answers.
UiPort* installedUi();
// What the silent port answers: the result of the first (lowest) button bit,
// OK for no buttons.
int defaultAnswer(int buttons);

// Installs a port for a scope and puts the previous one back.
class ScopedUi {
public:
    explicit ScopedUi(UiPort& port) : m_previous(installedUi()) { setUi(&port); }
    ~ScopedUi() { setUi(m_previous); }
    ScopedUi(const ScopedUi&) = delete;
    ScopedUi& operator=(const ScopedUi&) = delete;

private:
    UiPort* m_previous;
};

// Hourglass for a scope, restored however the scope ends.
class BusyCursor {
public:
    BusyCursor() { ui().setBusy(true); }
    ~BusyCursor() { ui().setBusy(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace vx::ui
