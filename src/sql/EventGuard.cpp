/*
 * Runs an action in a catch-all, so errors become an error box, or a silent false for a
 * SilentAbort.
 */
#include "sql/EventGuard.h"

#include "sql/SilentAbort.h"

#include <exception>

bool EventGuard::run(Dialogs &dialogs, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &error) {
        dialogs.notice(MessageKind::Error, QString::fromUtf8(error.what()));
    } catch (...) {
        dialogs.notice(MessageKind::Error, unknownErrorText());
    }
    // Reached only after an error box has been shown.
    return false;
}

QString EventGuard::unknownErrorText()
{
    return QStringLiteral("Unbekannter Fehler");
}
