#include "platform/ui/MailPort.h"

namespace vx::ui {

namespace {

class NoMail final : public MailPort {
public:
    int send(const MailRequest&) override { return MailFailure; }
};

MailPort* g_mail = nullptr;

} // namespace

MailPort& mail()
{
    static NoMail none;
    return g_mail ? *g_mail : none;
}

void setMail(MailPort* port) { g_mail = port; }

} // namespace vx::ui
