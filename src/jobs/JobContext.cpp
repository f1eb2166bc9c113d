#include "jobs/JobContext.h"

#include "config/OperatorSettings.h"
#include "log/ProtocolLog.h"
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

void JobContext::addOptionalProtocolLine(const QString &message) const
{
    if (!settings.protocolEnabled)
        return;
    if (currentJobId >= 0) {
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
    if (!folder.endsWith(QDir::separator()) && !folder.endsWith(u'/'))
        folder += QDir::separator();
    return folder;
}
