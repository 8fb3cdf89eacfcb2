/*
 * Installs the sign-in's password mailer, or clears it when the process mailer is direct and has
 * no host.
 */
#include "server/PasswordMail.h"

#include "data/TdmMain.h"
#include "mail/Notifications.h"
#include "session/TUserSession.h"
#include "signin/Logon.h"

namespace zorv::server {

void installPasswordMailer()
{
    const std::shared_ptr<mail::Mailer> current = mail::processMailer();
    if (current->directMode() && current->settings().host.empty()) {
        signin::setPasswordMailer({});
        return;
    }
    signin::setPasswordMailer([](session::TUserSession& user, const std::string& staffNo, const std::string& password) {
        data::Tdmdata* app = user.SharedData();
        // Without the shared data or the main data module no mail is sent and false is returned.
        if (!app || !user.dmMain)
            return false;
        // Fetched at each send, so the mailer in use at that moment is used.
        const std::shared_ptr<mail::Mailer> mailer = mail::processMailer();
        return mail::MailPassword(*user.dmMain, *app, *mailer, staffNo, signin::WelcomeText(password));
    });
}

} // namespace zorv::server
