#include "platform/ui/UiPort.h"

namespace vx::ui {

namespace {

// The result of the lowest button bit set, as a box with those buttons would
// answer when its default (first) button is pressed.
int firstButtonResult(int buttons)
{
    if (buttons == 0)
        return ResultOk;
    static constexpr struct { int bit; int result; } order[] = {
        {ButtonYes, ResultYes},     {ButtonNo, ResultNo},         {ButtonOk, ResultOk},
        {ButtonCancel, ResultCancel}, {ButtonAbort, ResultAbort}, {ButtonRetry, ResultRetry},
        {ButtonIgnore, ResultIgnore},
    };
    for (const auto& b : order)
        if (buttons & b.bit)
            return b.result;
    return ResultNone;
}

class SilentUi final : public UiPort {
public:
    int message(const std::string&, int, int buttons, const std::string&) override
    {
        return firstButtonResult(buttons);
    }
    void errorBox(const std::string&) override {}
    void setBusy(bool) override {}
    void setStatusText(int, const std::string&) override {}
    void processEvents() override {}
    void progressShow(const std::string&) override {}
    void progressSet(int) override {}
    void progressHide() override {}
    std::optional<std::string> askOpenFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> askText(const TextPromptRequest&) override { return std::nullopt; }
    std::optional<std::string> askSaveFile(const FileDialogRequest&) override { return std::nullopt; }
};

SilentUi& silentUi()
{
    static SilentUi port;
    return port;
}

UiPort* g_port = nullptr;

} // namespace

int defaultAnswer(int buttons) { return firstButtonResult(buttons); }

UiPort& ui() { return g_port ? *g_port : silentUi(); }

UiPort* installedUi() { return g_port; }

void setUi(UiPort* port) { g_port = port; }

} // namespace vx::ui
