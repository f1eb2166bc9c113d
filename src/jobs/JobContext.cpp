/*
 * Provides the context's helpers for printing routines: the query lookup, the status text, the
 * optional protocol with one copy per job note, the program folder and the department check.
 */
#include "jobs/JobContext.h"

#include "config/OperatorSettings.h"
#include "log/ProtocolLog.h"
#include "sql/ParamTable.h"
#include "sql/QueryRegistry.h"

#include <QCoreApplication>
#include <QDir>

SqlQuery &JobContext::query(const QString &name) const
{
    return queries.query(name);
}

void JobContext::setStatusText(const QString &text) const
{
    if (statusText)
        statusText(text);
}

bool JobContext::departmentKnown(const QString &department, QString &note) const
{
    // The cached answer counts only inside a job and for the exact same department text.
    if (currentJobId >= 0 && departmentFoundForJob == currentJobId && departmentFound == department)
        return true;
    if (params.departmentExists(department)) {
        departmentFoundForJob = currentJobId;
        departmentFound = department;
        return true;
    }
    // A failure is never cached, so each check of a missing department reads the table again.
    note = departmentNotFoundText(department);
    addOptionalProtocolLine(QStringLiteral("* ") + note);
    return false;
}

QString JobContext::departmentNotFoundText(const QString &department)
{
    return QStringLiteral("Abteilung \"") + department + QStringLiteral("\" nicht gefunden!");
}

void JobContext::addOptionalProtocolLine(const QString &message) const
{
    if (!settings.protocolEnabled)
        return;
    if (currentJobId >= 0) {
        // The key pairs job ID and message, so the same note is written once for each job; outside
        // a job nothing is deduplicated.
        const QString key = QString::number(currentJobId) + QLatin1Char('\n') + message;
        if (writtenJobNotes.contains(key))
            return;
        writtenJobNotes.insert(key);
    }
    protocol.addLine(message);
}

QString JobContext::currentProgramFolder() const
{
    QString folder = programFolder ? programFolder() : QCoreApplication::applicationDirPath();
    // For example, "/opt/app" becomes "/opt/app/".
    if (!folder.endsWith(QDir::separator()) && !folder.endsWith(u'/'))
        folder += QDir::separator();
    return folder;
}
