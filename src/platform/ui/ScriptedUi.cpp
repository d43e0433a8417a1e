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

std::optional<std::string> ScriptedUi::askOpenFile(const FileDialogRequest& request)
{
    std::optional<std::string> answer;
    if (!m_openFiles.empty()) {
        answer = m_openFiles.front();
        m_openFiles.pop_front();
    }
    m_files.push_back({false, request, answer});
    return answer;
}

std::optional<std::string> ScriptedUi::askSaveFile(const FileDialogRequest& request)
{
    std::optional<std::string> answer;
    if (!m_saveFiles.empty()) {
        answer = m_saveFiles.front();
        m_saveFiles.pop_front();
    }
    m_files.push_back({true, request, answer});
    return answer;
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
}

} // namespace vx::ui
