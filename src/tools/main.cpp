// zorvweb-admin: operator commands that work on the files of an installation.

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/FirebirdRoot.h"
#include "tools/AuditCommand.h"
#include "tools/DemoTodayCommand.h"
#include "tools/InstallCommands.h"
#include "tools/LocksCommand.h"
#include "tools/LogonsCommand.h"
#include "tools/MailSenderCommand.h"
#include "tools/PasswdCommand.h"

namespace {

using zorv::admin::ExitCode;
using CommandFn = ExitCode (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

// One operator command: the name typed after the program name, the usage text printed for it, and
// the function that runs it. That function receives the remaining arguments and the output and
// error streams.
struct Command {
    std::string_view name;
    std::string_view usage;
    CommandFn run;
};

// Commands are looked up by exact name in this order, and usage lines are printed in the same
// order. Multi-line usage strings carry their own indentation.
constexpr Command kCommands[] = {
    {"audit", "audit [--check] FILE...   print (or check) audit trail files", &zorv::admin::runAudit},
    {"demo",
     "demo --home DIR [--employees N] [--seed S] [--today dd/mm/yyyy]\n"
     "                            build the demo installation and print its logins",
     &zorv::admin::runDemo},
    {"demo-today",
     "demo-today --home DIR [--today dd/mm/yyyy]\n"
     "                            move the demo's clocking board, late entries and leave to today",
     &zorv::admin::runDemoToday},
    {"init", "init --home DIR            build an empty installation with one administrator", &zorv::admin::runInit},
    {"check", "check --home DIR           check that the databases and folders can be reached", &zorv::admin::runCheck},
    {"logons",
     "logons --home DIR [--since dd/mm/yyyy]\n"
     "                            print the logon audit rows, oldest first",
     &zorv::admin::runLogons},
    {"locks",
     "locks --home DIR [--release USER]\n"
     "                            list the record locks of the employee databases; release\n"
     "                            those of a user (a stopped server leaves its locks)",
     &zorv::admin::runLocks},
    {"passwd",
     "passwd --home DIR LOGIN [--staffno S]\n"
     "                            set the password of a web login (typed twice, or one line\n"
     "                            on standard input) and revoke its remember-me tokens",
     &zorv::admin::runPasswd},
    {"mail-sender",
     "mail-sender --home DIR [--once]\n"
     "                            deliver the unsent mails of the outbox over SMTP (once, or\n"
     "                            every [smtp] PollSeconds until stopped)",
     &zorv::admin::runMailSender},
};

// Writes the usage list to standard error and returns kUsageExit, which main passes back as the
// exit status.
int printUsage()
{
    std::cerr << "usage: zorvweb-admin COMMAND [ARGS]\n";
    for (const Command& command : kCommands)
        std::cerr << "  " << command.usage << '\n';
    return zorv::admin::kUsageExit;
}

} // namespace

int main(int argc, char** argv)
{
    // Handles the case where no command name was given.
    if (argc < 2)
        return printUsage();
    std::string_view name = argv[1];
    // Keeps only the arguments after the command name, so a command never sees the program or
    // command name.
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const Command& command : kCommands) {
        if (command.name != name)
            continue;
        ExitCode code = command.run(args, std::cout, std::cerr);
        // Standard output is flushed before the database shutdown below runs.
        std::cout.flush();
        // Shutdown happens only if a command prepared the Firebird root; commands that never
        // opened a database skip it.
        if (zorv::db::FirebirdRoot::isPrepared())
            zorv::db::FirebirdRoot::shutdown();
        // A command that reports a usage error leads to the full usage list and kUsageExit, not to
        // its own code.
        if (code == ExitCode::Usage)
            return printUsage();
        return static_cast<int>(code);
    }
    // Handles a command name that matches no entry.
    return printUsage();
}
