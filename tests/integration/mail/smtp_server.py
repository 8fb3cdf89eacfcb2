"""A throw-away SMTP server for the mail tests, on aiosmtpd.

Every message received is written to MAILDIR as N.eml (the message as sent)
and N.rcpt (the envelope recipients, one a line), N counting from 1; each file
appears whole (written beside and renamed). With --login USER:PASSWORD the
server offers AUTH LOGIN without TLS, prompting "Username:" and "Password:",
and accepts only that pair. A recipient whose address begins with "refused"
is refused at RCPT TO (550), as a server refuses an unknown mailbox. Runs
until SIGTERM or SIGINT.
"""

import argparse
import itertools
import os
import signal
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Mailbox:
    def __init__(self, folder):
        self.folder = folder
        self.numbers = itertools.count(1)
        self.lock = threading.Lock()

    def _write(self, name, data):
        temporary = os.path.join(self.folder, "." + name)
        with open(temporary, "wb") as out:
            out.write(data)
        os.rename(temporary, os.path.join(self.folder, name))

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            number = next(self.numbers)
        self._write(f"{number}.rcpt", "".join(r + "\n" for r in envelope.rcpt_tos).encode())
        self._write(f"{number}.eml", envelope.original_content or envelope.content)
        return "250 Message accepted"


def authenticator_for(user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        good = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
                and auth_data.password.decode() == password)
        # Not handled: the server answers a refusal with 535.
        return AuthResult(success=good, handled=False)
    return authenticate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--login")
    args = parser.parse_args()

    options = {}
    if args.login:
        user, password = args.login.split(":", 1)
        # The classic prompts, which the client library answers.
        SMTP.AuthLoginUsernameChallenge = "Username:"
        SMTP.AuthLoginPasswordChallenge = "Password:"
        options = dict(auth_require_tls=False, authenticator=authenticator_for(user, password))

    controller = Controller(Mailbox(args.maildir), hostname="127.0.0.1", port=args.port, **options)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    controller.start()
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
