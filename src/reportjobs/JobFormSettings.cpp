/*
 * Reads the printer, template, copies and PDF flags that one department has set for one job kind.
 * It also turns the stored copies text into a checked count. parseCopies and invalidCopiesNote
 * share parseWholeNumber, so the note always states the same reason that made parseCopies refuse
 * the text.
 */
#include "reportjobs/JobFormSettings.h"

#include "jobs/DepartmentFormSettings.h"
#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "sql/ParamTable.h"

JobFormSettings JobFormSettings::read(JobContext &context, SqlQuery &query, int kind,
                                      const QString &department)
{
    // The variant, built from kind and department, selects the rows. Every setting is read from
    // the PARAMTEXT1 column.
    const QString variant = DepartmentFormSettings::variant(kind, department);
    const QString column = QStringLiteral("PARAMTEXT1");
    auto read = [&](const char *name) {
        return context.params.readParamColumn(query, QLatin1String(name), variant, column);
    };
    JobFormSettings settings;
    settings.printer = read(DepartmentFormSettings::printer);
    settings.form = read(DepartmentFormSettings::form);
    // Kinds outside this range keep createPdf false without reading the row; only inspection slips
    // read linkPdf, all others keep true.
    if (kind >= JobKind::First && kind <= JobKind::InspectionSlip)
        settings.createPdf = ParamTable::paramTextToBool(read(DepartmentFormSettings::keepDocument), false);
    if (kind == JobKind::InspectionSlip)
        settings.linkPdf = ParamTable::paramTextToBool(read(DepartmentFormSettings::linkDocument), true);
    settings.copiesText = read(DepartmentFormSettings::copies);
    return settings;
}

namespace {

// An empty or blank text is accepted as 0. For example, " 3 " gives 3, while "3x" fails with value
// set to toInt's result.
bool parseWholeNumber(const QString &text, int &value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = trimmed.toInt(&ok);
    return ok;
}

} // namespace

bool JobFormSettings::parseCopies(const QString &text, int &copies)
{
    int value = 0;
    // For example, "12" parses but exceeds maximumCopies, so the result is false and copies is
    // left unchanged.
    if (!parseWholeNumber(text, value) || value < minimumCopies || value > maximumCopies)
        return false;
    copies = value;
    return true;
}

QString JobFormSettings::invalidCopiesNote(const QString &text, int kind, const QString &department)
{
    const QString variant = DepartmentFormSettings::variant(kind, department);
    int value = 0;
    // Parsing again tells the two refusals apart: not a number, or a number outside the range.
    if (!parseWholeNumber(text, value))
        return QStringLiteral("Die Anzahl Kopien \"%1\" (%2) ist keine ganze Zahl!").arg(text, variant);
    return QStringLiteral("Die Anzahl Kopien \"%1\" (%2) liegt nicht zwischen %3 und %4!")
        .arg(text, variant)
        .arg(minimumCopies)
        .arg(maximumCopies);
}

QString JobFormSettings::noFormNote(int kind, const QString &department)
{
    return QStringLiteral("Für \"%1\" ist kein Formular eingestellt!")
        .arg(DepartmentFormSettings::variant(kind, department));
}
