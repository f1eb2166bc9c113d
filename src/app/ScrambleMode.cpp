#include "app/AppMode.h"

#include "config/PasswordScrambler.h"
#include "platform/IniDocument.h"

// Prints the DPW value for a password: scrambled, and quoted where the INI file would otherwise
// lose characters at its ends.
int runScramble(int &, char **, const QStringList &arguments)
{
    if (arguments.size() != 1) {
        printError(usageText());
        return kUsageExitCode;
    }
    const QString &password = arguments.first();
    if (password.size() > kMaxScrambledLength) {
        printError(
            QStringLiteral("Das Kennwort hat mehr als %1 Zeichen; ein so langer DPW-Wert wird nicht gelesen. "
                           "Bitte das Kennwort unter [Options] DatabasePW= eintragen.")
                .arg(kMaxScrambledLength));
        return 1;
    }
    printOut(IniDocument::storedText(scramblePassword(password)));
    return 0;
}
