/*
 * Maps each message kind to the title its box carries.
 */
#include "platform/Dialogs.h"

QString messageKindTitle(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Warnung");
    case MessageKind::Error:
        return QStringLiteral("Fehler");
    case MessageKind::Information:
        return QStringLiteral("Informationen");
    case MessageKind::Confirmation:
        return QStringLiteral("Bestätigen");
    case MessageKind::Plain:
        // Plain leaves the switch and gets the application title, as does any value outside the
        // enumeration.
        break;
    }
    return QStringLiteral("MERIDAN Druckservice für FastReport");
}
