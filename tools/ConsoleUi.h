#pragma once
// The tool's user-interface port: messages go to the error stream, questions
// take their first button, file prompts are cancelled.
#include "platform/ui/UiPort.h"

#include <cstdio>
#include <optional>
#include <string>

namespace vxtool {

class ConsoleUi : public vx::ui::UiPort {
public:
    int message(const std::string& text, int, int buttons, const std::string&) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return vx::ui::defaultAnswer(buttons);
    }
    void errorBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void setBusy(bool) override {}
    void setStatusText(int, const std::string&) override {}
    void processEvents() override {}
    void progressShow(const std::string&) override {}
    void progressSet(int) override {}
    void progressHide() override {}
    std::optional<std::string> askOpenFile(const vx::ui::FileDialogRequest&) override { return {}; }
    std::optional<std::string> askSaveFile(const vx::ui::FileDialogRequest&) override { return {}; }
};

} // namespace vxtool
