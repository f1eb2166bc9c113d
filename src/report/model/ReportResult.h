#pragma once

#include <QString>

#include <functional>

// Outcome of an engine step that can fail for reasons the operator must read (missing template,
// unknown printer, unwritable PDF). Expected failures never leave the library as exceptions:
// they come back here with a German message naming the file or printer.
class ReportResult
{
public:
    static ReportResult success() { return ReportResult(); }
    static ReportResult failure(const QString &message) { return ReportResult(message); }

    bool ok() const { return m_message.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &message() const { return m_message; }

private:
    ReportResult() = default;
    explicit ReportResult(const QString &message)
        : m_message(message.isEmpty() ? QStringLiteral("Unbekannter Fehler im Berichtsmodul.") : message)
    {
    }

    QString m_message;
};

// Receives one protocol line per notable event (unknown element skipped, expression that could
// not be evaluated). The caller decides where the line goes (protocol window, test list).
using ReportProtocolSink = std::function<void(const QString &)>;
