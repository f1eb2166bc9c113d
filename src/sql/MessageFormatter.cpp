/*
 * Replaces a pattern in a text, optionally ignoring case and limiting the count, and builds dialog
 * messages from templates in which [LF] becomes a line break and each [S] takes the next argument.
 * When the replacement itself contains the pattern, each match is first replaced by the
 * placeholder "|||", and the placeholders are expanded at the end, so inserted text is never
 * searched again. A pattern that occurs inside "|||" uses a single left-to-right pass instead.
 * format calls replaceOccurrences, and showFormattedMessage shows the result through Dialogs.
 */
#include "sql/MessageFormatter.h"

#include "platform/TextCase.h"

namespace {

const QString placeholder = QStringLiteral("|||");

qsizetype findFirst(const QString &text, const QString &pattern, bool caseSensitive)
{
    if (caseSensitive)
        return text.indexOf(pattern);
    // With caseSensitive false, both sides go through TextCase::toUpperAscii, so a search for
    // "[lf]" finds "[LF]".
    return TextCase::toUpperAscii(text).indexOf(TextCase::toUpperAscii(pattern));
}

// Searching again from the start after every replacement can feed itself when a replacement
// forms a new occurrence together with the text around it (or when the pattern is part of
// "|||"); this bound, far above any finite case, keeps such input from hanging the program.
qsizetype replacementBound(const QString &text)
{
    // For a 10-character text this allows at most 36 replacements.
    return 2 * text.size() + 16;
}

// For a pattern made of bars, "|||" cannot stand in for the replacement (it would be found
// again at once); such a pattern is replaced in one pass, continuing after each insertion.
QString replaceLeftToRight(const QString &text, const QString &pattern, const QString &replacement,
                           bool caseSensitive, int maximumCount)
{
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
    const QString haystackPattern = caseSensitive ? pattern : TextCase::toUpperAscii(pattern);
    QString result = text;
    qsizetype from = 0;
    int count = 0;
    while (true) {
        const QString haystack = caseSensitive ? result : TextCase::toUpperAscii(result);
        const qsizetype at = haystack.indexOf(haystackPattern, from, cs);
        if (at < 0)
            break;
        result.replace(at, pattern.size(), replacement);
        // The search resumes after the inserted text, so the replacement is never scanned again;
        // pattern "|" with replacement "||" on "a|b" gives "a||b" after one match.
        from = at + replacement.size();
        ++count;
        // A maximumCount of 0 means no limit; 1 stops after the first match.
        if (maximumCount > 0 && count >= maximumCount)
            break;
    }
    return result;
}

} // namespace

namespace MessageFormatter {

QString replaceOccurrences(const QString &text, const QString &pattern, const QString &replacement,
                           bool caseSensitive, int maximumCount)
{
    // An empty text, an empty pattern or a negative maximumCount returns the text unchanged.
    if (text.isEmpty() || pattern.isEmpty() || maximumCount < 0)
        return text;

    // For example, pattern "a" with replacement "aa": without the placeholder, each search from
    // the start would find the inserted "a" again.
    const bool usePlaceholder = findFirst(replacement, pattern, caseSensitive) >= 0;
    // A pattern such as "|" occurs in "|||", so the placeholder would itself be matched; the
    // single left-to-right pass is used instead.
    if (usePlaceholder && findFirst(placeholder, pattern, caseSensitive) >= 0)
        return replaceLeftToRight(text, pattern, replacement, caseSensitive, maximumCount);
    const QString inserted = usePlaceholder ? placeholder : replacement;

    QString result = text;
    const qsizetype bound = replacementBound(text);
    qsizetype count = 0;
    // The bound stops the loop even when the replacements keep forming new matches.
    while (count < bound) {
        const qsizetype at = findFirst(result, pattern, caseSensitive);
        if (at < 0)
            break;
        result.replace(at, pattern.size(), inserted);
        ++count;
        if (maximumCount > 0 && count >= maximumCount)
            break;
    }

    if (usePlaceholder) {
        const qsizetype placeholderBound = replacementBound(result);
        for (qsizetype n = 0; n < placeholderBound; ++n) {
            const qsizetype at = result.indexOf(placeholder);
            if (at < 0)
                break;
            result.replace(at, placeholder.size(), replacement);
        }
    }
    return result;
}

QString format(const QString &messageTemplate, const QStringList &arguments)
{
    QString text =
        replaceOccurrences(messageTemplate, QStringLiteral("[LF]"), QStringLiteral("\r\n"), false, 0);
    for (const QString &argument : arguments)
        text = replaceOccurrences(text, QStringLiteral("[S]"), argument, false, 1);
    return text;
}

DialogButton showFormattedMessage(Dialogs &dialogs, const QString &messageTemplate,
                                  const QStringList &arguments, MessageKind kind, DialogButtons buttons,
                                  int helpContext)
{
    Q_UNUSED(helpContext);
    // The button chosen when the dialog needs a default is Ok if Ok is offered, otherwise No.
    const DialogButton safe = buttons.testFlag(DialogButton::Ok) ? DialogButton::Ok : DialogButton::No;
    return dialogs.showMessage(kind, format(messageTemplate, arguments), buttons, safe);
}

QString forbiddenStatementTemplate()
{
    // When this template is passed to format, [S] takes the statement that was rejected.
    return QStringLiteral("Unzulässige Anweisung \"[S]\" in einer Abfrage![LF][LF]"
                          "Bitte diese Meldung an den Support schicken![LF][LF]"
                          "Diese Anweisung wird ignoriert!");
}

QString timeoutHintTemplate()
{
    // [S] takes the error text, and each [LF] pair leaves an empty line.
    return QStringLiteral("Fehler: [S][LF][LF]HINWEIS für den Admin:[LF]"
                          "TimeOut-Behandlung siehe Programparammetern[LF]"
                          "Datei -> Admin-Optionen -> Programm-Parameter und Einstellungen[LF]"
                          "->Admin-Funktionen->TimeOut Behandlung[LF][LF]"
                          "TimeOut-Zeit z.B. um 60 Sekunden erhöhen.");
}

QString missingWhereTemplate()
{
    return QStringLiteral(" SEHR WICHTIG! Bitte SOFORT MERIDAN benachrichtigen.[LF][LF]"
                          "Bei ExecSQL-Ausführung ist möglicherweise ein Fehler aufgetreten:[LF][LF]"
                          "WHERE Klausel fehlt![LF]SQL-Anweisung wurde abgebrochen:[LF][LF][S]");
}

} // namespace MessageFormatter
