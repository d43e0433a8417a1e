#pragma once
// A user-interface port for tests: answers come from queues filled by the test,
// and every call is recorded in order.
#include "platform/ui/UiPort.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vx::ui {

class ScriptedUi : public UiPort {
public:
    struct MessageCall {
        std::string text;
        int type = 0;
        int buttons = 0;
        std::string title;
        int result = 0;   // what was answered
        bool scripted = false; // false when the queue was empty and the default answered
    };
    struct StatusCall {
        int panel = 0;
        std::string text;
    };
    enum class ProgressKind { Show, Set, Hide };
    struct ProgressCall {
        ProgressKind kind = ProgressKind::Show;
        std::string caption; // Show only
        int position = 0;    // Set only
    };
    struct FileCall {
        bool save = false;
        FileDialogRequest request;
        std::optional<std::string> answer;
    };
    struct TextCall {
        TextPromptRequest request;
        std::optional<std::string> answer;
    };

    // Answers, used in order; an empty queue gives the silent port's answer
    // (message) or a cancelled prompt (files, texts).
    void queueAnswer(int result) { m_answers.push_back(result); }
    void queueOpenFile(std::optional<std::string> path) { m_openFiles.push_back(std::move(path)); }
    void queueSaveFile(std::optional<std::string> path) { m_saveFiles.push_back(std::move(path)); }
    void queueText(std::optional<std::string> text) { m_texts.push_back(std::move(text)); }

    int message(const std::string& text, int type, int buttons, const std::string& title = {}) override;
    void errorBox(const std::string& text) override;
    void setBusy(bool busy) override;
    void setStatusText(int panel, const std::string& text) override;
    void processEvents() override;
    void progressShow(const std::string& caption) override;
    void progressSet(int position) override;
    void progressHide() override;
    std::optional<std::string> askOpenFile(const FileDialogRequest& request) override;
    std::optional<std::string> askSaveFile(const FileDialogRequest& request) override;
    std::optional<std::string> askText(const TextPromptRequest& request) override;
    // Recorded; answers what setOpenFolderResult set (true unless told).
    bool openFolder(const std::string& folder) override;
    void setOpenFolderResult(bool result) { m_openFolderResult = result; }
    KeyboardState keyboardState() override { return m_keyboard; }
    // The keys the next questions find held down.
    void setKeyboardState(KeyboardState state) { m_keyboard = state; }

    // Records.
    const std::vector<MessageCall>& messages() const { return m_messages; }
    const std::vector<std::string>& errorBoxes() const { return m_errorBoxes; }
    const std::vector<bool>& busyCalls() const { return m_busy; }
    bool busy() const { return !m_busy.empty() && m_busy.back(); }
    const std::vector<StatusCall>& statusTexts() const { return m_status; }
    int processEventsCount() const { return m_processEvents; }
    const std::vector<ProgressCall>& progressCalls() const { return m_progress; }
    const std::vector<FileCall>& fileCalls() const { return m_files; }
    const std::vector<TextCall>& textCalls() const { return m_textCalls; }
    const std::vector<std::string>& openedFolders() const { return m_folders; }
    // Answers queued but not asked for.
    std::size_t pendingAnswers() const { return m_answers.size(); }
    // The text of the last message, empty when none.
    std::string lastMessage() const { return m_messages.empty() ? std::string() : m_messages.back().text; }

    // Forgets every record and every queued answer.
    void clear();

private:
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_openFiles;
    std::deque<std::optional<std::string>> m_saveFiles;
    std::deque<std::optional<std::string>> m_texts;
    std::vector<MessageCall> m_messages;
    std::vector<std::string> m_errorBoxes;
    std::vector<bool> m_busy;
    std::vector<StatusCall> m_status;
    int m_processEvents = 0;
    std::vector<ProgressCall> m_progress;
    std::vector<FileCall> m_files;
    std::vector<TextCall> m_textCalls;
    std::vector<std::string> m_folders;
    bool m_openFolderResult = true;
    KeyboardState m_keyboard;
};

} // namespace vx::ui
