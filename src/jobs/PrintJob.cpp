#include "jobs/PrintJob.h"

#include "platform/TextCase.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Column positions looked up once per result set.
struct Columns
{
    int status, department, number, kind, enteredBy, enteredAt, printedBy, printedAt, printedTime, printer,
        form, note, inventoryNumber, copies, branch, id;

    explicit Columns(const QSqlRecord &record)
        : status(record.indexOf(QStringLiteral("PRINTSTATUS"))),
          department(record.indexOf(QStringLiteral("ABTEILUNG"))),
          number(record.indexOf(QStringLiteral("NUMMER"))), kind(record.indexOf(QStringLiteral("PRINTART"))),
          enteredBy(record.indexOf(QStringLiteral("EINGANGSUSER"))),
          enteredAt(record.indexOf(QStringLiteral("EINGANGSDATUM"))),
          printedBy(record.indexOf(QStringLiteral("PRINTUSER"))),
          printedAt(record.indexOf(QStringLiteral("PRINTDATUM"))),
          printedTime(record.indexOf(QStringLiteral("PRINTUHRZEIT"))),
          printer(record.indexOf(QStringLiteral("DRUCKER"))),
          form(record.indexOf(QStringLiteral("FORMULAR"))), note(record.indexOf(QStringLiteral("HINWEIS"))),
          inventoryNumber(record.indexOf(QStringLiteral("INVENTARNR"))),
          copies(record.indexOf(QStringLiteral("Exemplare"))),
          branch(record.indexOf(QStringLiteral("FILIALE"))), id(record.indexOf(QStringLiteral("ID")))
    {
    }
};

int integerAt(const QSqlQuery &query, int column)
{
    if (column < 0)
        return 0;
    const QVariant value = query.value(column);
    if (value.isNull())
        return 0;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

QString textAt(const QSqlQuery &query, int column)
{
    if (column < 0)
        return {};
    return TextCase::withoutTrailingBlanks(query.value(column).toString());
}

// Queue rows repeat the same few departments, users, printers and forms: rows share one copy of
// each such text. A column with many different values (inventory numbers) stops being pooled.
class TextPool
{
public:
    QString operator()(QString text)
    {
        if (text.isEmpty() || m_full)
            return text;
        // Rows read in blocks already share equal texts: the same text as the row before is the
        // one handed out then, without hashing it again.
        if (text.constData() == m_lastIn.constData() && text.size() == m_lastIn.size())
            return m_lastOut;
        m_lastIn = text;
        m_lastOut = pooled(std::move(text));
        return m_lastOut;
    }

private:
    QString pooled(QString text)
    {
        const auto found = m_texts.constFind(text);
        if (found != m_texts.constEnd())
            return *found;
        if (m_texts.size() >= kMaximumDistinct) {
            m_full = true;
            m_texts.clear();
            return text;
        }
        m_texts.insert(text, text);
        return text;
    }

    static constexpr qsizetype kMaximumDistinct = 256;
    QHash<QString, QString> m_texts;
    QString m_lastIn;
    QString m_lastOut;
    bool m_full = false;
};

QDateTime dateTimeAt(const QSqlQuery &query, int column)
{
    if (column < 0)
        return {};
    const QVariant value = query.value(column);
    if (value.isNull())
        return {};
    QDateTime at = value.toDateTime();
    if (!at.isValid()) // SQLite hands DATETIME columns over as ISO text
        at = QDateTime::fromString(value.toString(), Qt::ISODate);
    return at;
}

} // namespace

QList<PrintJob> PrintJob::readAll(QSqlQuery &query)
{
    QList<PrintJob> jobs;
    if (!query.isActive())
        return jobs;
    const Columns c(query.record());
    TextPool departments, enteredBy, printedBy, printedTime, printers, forms, notes, inventoryNumbers,
        branches;
    if (query.at() < 0 && !query.next())
        return jobs;
    if (query.size() > 0)
        jobs.reserve(query.size());
    do {
        PrintJob job;
        job.status = integerAt(query, c.status);
        job.department = departments(textAt(query, c.department));
        job.number = integerAt(query, c.number);
        job.kind = integerAt(query, c.kind);
        job.enteredBy = enteredBy(textAt(query, c.enteredBy));
        job.enteredAt = dateTimeAt(query, c.enteredAt);
        job.printedBy = printedBy(textAt(query, c.printedBy));
        job.printedAt = dateTimeAt(query, c.printedAt);
        job.printedTime = printedTime(textAt(query, c.printedTime));
        job.printer = printers(textAt(query, c.printer));
        job.form = forms(textAt(query, c.form));
        job.note = notes(textAt(query, c.note));
        job.inventoryNumber = inventoryNumbers(textAt(query, c.inventoryNumber));
        job.copies = integerAt(query, c.copies);
        job.branch = branches(textAt(query, c.branch));
        job.id = integerAt(query, c.id);
        jobs.append(std::move(job));
    } while (query.next());
    return jobs;
}
