#pragma once
// Sending a message through the user's mail program. The program shows the
// message to the user before it goes. No Qt here.
#include <optional>
#include <string>

namespace vx::ui {

// Result codes: 0 success; the others as the mail interface numbers them.
enum MailResult { MailSuccess = 0, MailUserAbort = 1, MailFailure = 2, MailNotSupported = 26 };

struct MailRecipient {
    std::string name;
    std::string address;
};

struct MailRequest {
    MailRecipient to;
    MailRecipient from;
    std::string subject;
    std::string body;
    std::optional<std::string> attachment; // a file path
    bool showDialog = true;                // let the user see the message before it is sent
};

class MailPort {
public:
    virtual ~MailPort() = default;
    virtual int send(const MailRequest& request) = 0;
};

// The port in use. Until one is installed, sending fails with MailFailure.
MailPort& mail();
void setMail(MailPort* port);

} // namespace vx::ui
