/*
 * Registers with sign-in the function that mails new passwords, or clears it when the process
 * mailer is direct but has no host. The lambda looks up the process mailer at each call instead of
 * using the one read here. It returns false when the session has no shared data or no dmMain.
 */
#include "mail/PasswordMail.h"

#include "data/TdmMain.h"
#include "mail/Notifications.h"
#include "server/TUserSession.h"
#include "signin/Logon.h"

namespace zorv::mail {

void installPasswordMailer()
{
    const std::shared_ptr<Mailer> current = processMailer();
    if (current->directMode() && current->settings().host.empty()) {
        signin::setPasswordMailer({});
        return;
    }
    signin::setPasswordMailer([](server::TUserSession& user, const std::string& staffNo, const std::string& password) {
        data::Tdmdata* app = user.SharedData();
        if (!app || !user.dmMain)
            return false;
        const std::shared_ptr<Mailer> mailer = processMailer();
        return MailPassword(*user.dmMain, *app, *mailer, staffNo, signin::WelcomeText(password));
    });
}

} // namespace zorv::mail
