#pragma once

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>

// Message templates: "[LF]" stands for a line break (CR LF), "[S]" for the next argument; both
// markers are recognised in any case.
namespace MessageFormatter {

// Replaces `pattern` in `text` by `replacement`, each time searching again from the start of the
// text. Without case sensitivity, only the letters a-z are folded. `maximumCount` above 0 stops
// after that many replacements; 0 replaces all; a negative count changes nothing. When the
// pattern occurs inside the replacement, "|||" stands in for the replacement during the search
// and is resolved at the end (every "|||" of the text, also one that was there before).
QString replaceOccurrences(const QString &text, const QString &pattern, const QString &replacement,
                           bool caseSensitive, int maximumCount);

// Resolves a template: every "[LF]" becomes CR LF, then each argument in turn replaces the first
// "[S]" still present. Surplus arguments are dropped; surplus placeholders stay in the text.
QString format(const QString &messageTemplate, const QStringList &arguments);

// Resolves the template and shows it as a modal box; returns the button pressed.
// `helpContext` is accepted for the callers' sake; no help is attached to boxes.
DialogButton showFormattedMessage(Dialogs &dialogs, const QString &messageTemplate,
                                  const QStringList &arguments, MessageKind kind,
                                  DialogButtons buttons = DialogButton::Ok, int helpContext = 0);

// Templates used by the gateway, stored with their markers.
QString forbiddenStatementTemplate();
QString timeoutHintTemplate();
QString missingWhereTemplate();

} // namespace MessageFormatter
