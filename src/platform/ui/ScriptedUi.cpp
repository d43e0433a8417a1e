#include "platform/ui/ScriptedUi.h"

namespace vx::ui {

int ScriptedUi::message(const std::string& text, int type, int buttons, const std::string& title)
{
    MessageCall call{text, type, buttons, title, 0, false};
    if (!m_answers.empty()) {
        call.result = m_answers.front();
        call.scripted = true;
        m_answers.pop_front();
    } else {
        call.result = defaultAnswer(buttons);
    }
    m_messages.push_back(call);
    return call.result;
}

void ScriptedUi::errorBox(const std::string& text) { m_errorBoxes.push_back(text); }

void ScriptedUi::setBusy(bool busy) { m_busy.push_back(busy); }

void ScriptedUi::setStatusText(int panel, const std::string& text) { m_status.push_back({panel, text}); }

void ScriptedUi::processEvents() { ++m_processEvents; }

void ScriptedUi::progressShow(const std::string& caption)
{
    m_progress.push_back({ProgressKind::Show, caption, 0});
}

void ScriptedUi::progressSet(int position) { m_progress.push_back({ProgressKind::Set, {}, position}); }

void ScriptedUi::progressHide() { m_progress.push_back({ProgressKind::Hide, {}, 0}); }

namespace {

// The next queued answer; a cancelled prompt when none is left.
std::optional<std::string> takeNext(std::deque<std::optional<std::string>>& queue)
{
    if (queue.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

} // namespace

std::optional<std::string> ScriptedUi::askOpenFile(const FileDialogRequest& request)
{
    m_files.push_back({false, request, takeNext(m_openFiles)});
    return m_files.back().answer;
}

std::optional<std::string> ScriptedUi::askSaveFile(const FileDialogRequest& request)
{
    m_files.push_back({true, request, takeNext(m_saveFiles)});
    return m_files.back().answer;
}

std::optional<std::string> ScriptedUi::askText(const TextPromptRequest& request)
{
    m_textCalls.push_back({request, takeNext(m_texts)});
    return m_textCalls.back().answer;
}

bool ScriptedUi::openFolder(const std::string& folder)
{
    m_folders.push_back(folder);
    return m_openFolderResult;
}

void ScriptedUi::clear()
{
    m_folders.clear();
    m_answers.clear();
    m_openFiles.clear();
    m_saveFiles.clear();
    m_messages.clear();
    m_errorBoxes.clear();
    m_busy.clear();
    m_status.clear();
    m_processEvents = 0;
    m_progress.clear();
    m_files.clear();
    m_texts.clear();
    m_textCalls.clear();
}

} // namespace vx::ui
