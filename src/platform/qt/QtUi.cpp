#include "platform/qt/QtUi.h"

#include "platform/qt/ProgressWindow.h"
#include "platform/qt/WindowTitle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace vx::qt {

// Which Shift key the application's key events pressed and released. The
// toolkit's modifier state knows only "a Shift"; the native codes tell which.
class QtUi::ShiftWatcher : public QObject {
public:
    ShiftWatcher()
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    bool left = false;
    bool right = false;

    enum class Side { Unknown, Left, Right };
    // X11 and Wayland keysyms and scan codes, Windows scan codes and virtual
    // keys, macOS key codes.
    static Side sideOf(const QKeyEvent& e)
    {
        switch (e.nativeVirtualKey()) {
        case 0xffe1: case 0xa0: case 56: return Side::Left;  // Shift_L, VK_LSHIFT, kVK_Shift
        case 0xffe2: case 0xa1: case 60: return Side::Right; // Shift_R, VK_RSHIFT, kVK_RightShift
        default: break;
        }
        switch (e.nativeScanCode()) {
        case 50: case 0x2a: return Side::Left;
        case 62: case 0x36: return Side::Right;
        default: return Side::Unknown;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto& key = static_cast<const QKeyEvent&>(*event);
            if (key.key() != Qt::Key_Shift) {
                // Another key without Shift: a release we did not see (another program had the keyboard).
                if (!key.modifiers().testFlag(Qt::ShiftModifier))
                    left = right = false;
            } else {
                const bool down = type == QEvent::KeyPress;
                switch (sideOf(key)) {
                case Side::Left: left = down; break;
                case Side::Right: right = down; break;
                case Side::Unknown:
                    // A release we cannot place ends both: the modifier query will tell.
                    if (!down)
                        left = right = false;
                    break;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QtUi::QtUi() : m_shifts(std::make_unique<ShiftWatcher>()) {}

QtUi::~QtUi() = default;

vx::ui::KeyboardState QtUi::keyboardState()
{
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    vx::ui::KeyboardState state;
    state.control = held.testFlag(Qt::ControlModifier);
    if (!held.testFlag(Qt::ShiftModifier)) {
        // Released while another program had the keyboard.
        m_shifts->left = m_shifts->right = false;
        return state;
    }
    state.shiftLeft = m_shifts->left;
    state.shiftRight = m_shifts->right;
    if (!state.shiftLeft && !state.shiftRight)
        state.shiftLeft = true;
    return state;
}

namespace {

QString toQt(const std::string& s) { return QString::fromStdString(s); }

QString caption(const std::string& title)
{
    if (!title.empty())
        return toQt(title);
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Velantix") : name;
}

QMessageBox::Icon iconOf(int type)
{
    switch (type) {
    case vx::ui::Warning: return QMessageBox::Warning;
    case vx::ui::Error: return QMessageBox::Critical;
    case vx::ui::Information: return QMessageBox::Information;
    case vx::ui::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// The button bits, in the order the box shows them, with their results.
// "All", "No to all" and "Yes to all" answer 8, 10 and 9 past the usual results.
struct ButtonMap {
    int bit;
    QMessageBox::StandardButton qt;
    int result;
};
constexpr ButtonMap kButtons[] = {
    {vx::ui::ButtonYes, QMessageBox::Yes, vx::ui::ResultYes},
    {vx::ui::ButtonNo, QMessageBox::No, vx::ui::ResultNo},
    {vx::ui::ButtonOk, QMessageBox::Ok, vx::ui::ResultOk},
    {vx::ui::ButtonCancel, QMessageBox::Cancel, vx::ui::ResultCancel},
    {vx::ui::ButtonAbort, QMessageBox::Abort, vx::ui::ResultAbort},
    {vx::ui::ButtonRetry, QMessageBox::Retry, vx::ui::ResultRetry},
    {vx::ui::ButtonIgnore, QMessageBox::Ignore, vx::ui::ResultIgnore},
    {vx::ui::ButtonAll, QMessageBox::SaveAll, 8},
    {vx::ui::ButtonNoToAll, QMessageBox::NoToAll, 9},
    {vx::ui::ButtonYesToAll, QMessageBox::YesToAll, 10},
};

} // namespace

int QtUi::message(const std::string& text, int type, int buttons, const std::string& title)
{
    QMessageBox box(iconOf(type), caption(title), toQt(text), QMessageBox::NoButton, QApplication::activeWindow());
    QMessageBox::StandardButtons set;
    for (const ButtonMap& b : kButtons)
        if (buttons & b.bit)
            set |= b.qt;
    if (!set)
        set = QMessageBox::Ok;
    box.setStandardButtons(set);
    // The box is modal: the hourglass must not hide the question.
    const bool wasBusy = m_busy;
    if (wasBusy)
        setBusy(false);
    box.exec();
    if (wasBusy)
        setBusy(true);
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonMap& b : kButtons)
        if (b.qt == clicked)
            return b.result;
    // Closed without a button: Cancel when offered, else the only way out.
    if (set & QMessageBox::Cancel)
        return vx::ui::ResultCancel;
    return (set & QMessageBox::Ok) ? vx::ui::ResultOk : vx::ui::ResultNone;
}

void QtUi::errorBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, caption({}), toQt(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtUi::setBusy(bool busy)
{
    // One global cursor, as the program expects: default means default.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void QtUi::setStatusText(int panel, const std::string& text)
{
    if (m_statusSink)
        m_statusSink(panel, toQt(text));
}

void QtUi::processEvents()
{
    QCoreApplication::processEvents();
}

ProgressWindow* QtUi::progressWindow() const
{
    return static_cast<ProgressWindow*>(m_progress.data());
}

void QtUi::progressShow(const std::string& captionText)
{
    if (!m_progress) {
        if (!m_progressFactory)
            return;
        ProgressWindow* w = m_progressFactory();
        if (!w)
            return;
        w->setAttribute(Qt::WA_DeleteOnClose);
        m_progress = w;
    }
    ProgressWindow* w = progressWindow();
    w->setLabel(toQt(captionText));
    w->show();
    w->raise();
    w->repaint();
}

void QtUi::progressSet(int position)
{
    if (ProgressWindow* w = progressWindow())
        w->setPosition(std::clamp(position, 0, 10000));
}

void QtUi::progressHide()
{
    if (m_progress)
        m_progress->close();
}

QString QtUi::toQtFilter(const std::string& filter)
{
    const QStringList parts = toQt(filter).split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (!label.contains(u'('))
            label += QStringLiteral(" (") + patterns + u')';
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

namespace {

std::optional<std::string> runFileDialog(const vx::ui::FileDialogRequest& request, bool save)
{
    QFileDialog dialog(QApplication::activeWindow(), toQt(request.title), toQt(request.initialDirectory));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.filter.empty())
        dialog.setNameFilter(QtUi::toQtFilter(request.filter));
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(toQt(request.defaultExtension));
    if (save && !request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.fileName.empty())
        dialog.selectFile(toQt(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

std::optional<std::string> QtUi::askOpenFile(const vx::ui::FileDialogRequest& request)
{
    return runFileDialog(request, false);
}

std::optional<std::string> QtUi::askSaveFile(const vx::ui::FileDialogRequest& request)
{
    return runFileDialog(request, true);
}

std::optional<std::string> QtUi::askText(const vx::ui::TextPromptRequest& request)
{
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption(request.title));
    dialog.setLabelText(toQt(request.label));
    dialog.setTextValue(toQt(request.text));
    if (!request.okCaption.empty())
        dialog.setOkButtonText(toQt(request.okCaption));
    if (!request.cancelCaption.empty())
        dialog.setCancelButtonText(toQt(request.cancelCaption));
    // The frame shows the caption whole: the text field carries the width, as
    // the dialog's own layout sets its minimum size.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QMargins m = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
        edit->setMinimumWidth(widthForTitle(dialog.windowTitle()) - m.left() - m.right());
    }
    // Modal: the hourglass must not hide the question.
    const bool wasBusy = m_busy;
    if (wasBusy)
        setBusy(false);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (wasBusy)
        setBusy(true);
    if (!accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

bool QtUi::openFolder(const std::string& folder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(toQt(folder)));
}

} // namespace vx::qt
