/*
 * Runs the operator's job commands against the database and tells the views to update. Each
 * statement from OperatorCommands goes through runStatement, which executes it with the query
 * named by kSecondaryQuery and then reloads the job queue; refreshed carries true after a command
 * and false after a plain refresh.
 */
#include "ui/JobActions.h"

#include "jobs/OperatorCommands.h"
#include "service/Service.h"
#include "sql/EventGuard.h"
#include "sql/SqlGateway.h"

#include <stdexcept>

namespace {
const QString kSecondaryQuery = QStringLiteral("qrySklave");
}

JobActions::JobActions(Service &service, QObject *parent) : QObject(parent), m_service(service) {}

bool JobActions::refresh()
{
    const bool ok = m_service.refreshJobQueueGuarded();
    if (ok)
        emit refreshed(false);
    return ok;
}

bool JobActions::deletePrinted()
{
    return runStatement(OperatorCommands::deletePrinted());
}

bool JobActions::deleteFailed()
{
    return runStatement(OperatorCommands::deleteFailed());
}

bool JobActions::reprint(int jobId)
{
    return runStatement(OperatorCommands::reprint(jobId));
}

bool JobActions::deleteJob(int jobId)
{
    return runStatement(OperatorCommands::deleteJob(jobId));
}

void JobActions::showNote(const QString &note)
{
    m_service.dialogs().notice(MessageKind::Information, OperatorCommands::noteText(note));
}

bool JobActions::runStatement(const QString &statement)
{
    bool refreshed = false;
    const bool ok = EventGuard::run(m_service.dialogs(), [this, &statement, &refreshed] {
        SqlGateway *gateway = m_service.gateway();
        if (!gateway)
            throw std::runtime_error("Die Datenbankverbindung ist nicht eingerichtet.");
        if (!gateway->execQueryLines(m_service.queries().query(kSecondaryQuery), {statement}))
            return;
        m_service.refreshJobQueue(false);
        refreshed = true;
    });
    if (refreshed)
        emit this->refreshed(true);
    // True only when the guard reports success and both statement and reload ran; a failed
    // statement gives false without reload or signal.
    return ok && refreshed;
}
