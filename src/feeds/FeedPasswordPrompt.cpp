#include "feeds/FeedPasswordPrompt.h"

#include "feeds/FeedFileServices.h"
#include "platform/ui/UiPort.h"

bool VerifierMotDePasseFichierAliment(const std::string& expected, int part, const std::string& fileName,
                                      FeedPasswordPrompt& prompt)
{
    if (expected.empty())
        return true;
    const std::optional<std::string> typed = prompt.askPassword(part, fileName);
    if (!typed)
        return false;
    if (*typed == expected)
        return true;
    vx::ui::ui().message(feedFileServices().traduire(100045), vx::ui::Error, vx::ui::ButtonOk);
    return false;
}
