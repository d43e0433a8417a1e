#pragma once
// A user-interface port for programs without windows (the developer tool, the
// benchmarks): messages go to the error stream, questions take their first
// button, file and text prompts are cancelled.
#include "platform/ui/UiPort.h"

#include <cstdio>
#include <optional>
#include <string>

namespace vx::ui {

class ConsoleUi : public UiPort {
public:
    int message(const std::string& text, int, int buttons, const std::string&) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return defaultAnswer(buttons);
    }
    void errorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void setBusy(bool) override {}
    void setStatusText(int, const std::string&) override {}
    void processEvents() override {}
    void progressShow(const std::string&) override {}
    void progressSet(int) override {}
    void progressHide() override {}
    std::optional<std::string> askOpenFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> askSaveFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> askText(const TextPromptRequest&) override { return {}; }
};

} // namespace vx::ui
