/*
 * Prints order-based slips with two lookups on the shared help query. The job number gives an
 * order number from the kind's own table, and that order number gives the address and event fields
 * from the order table. print checks the department, runs the lookups and passes the data to an
 * optional renderer. Gateway errors reach the job loop only after the help query has been reset.
 */
#include "jobs/OrderSlipPrinter.h"

#include "jobs/JobContext.h"
#include "jobs/JobKind.h"
#include "jobs/PrintJob.h"
#include "sql/FieldReaders.h"
#include "sql/SqlGateway.h"
#include "sql/SqlLiterals.h"

OrderSlipPrinter::OrderSlipPrinter(int kind, std::shared_ptr<OrderSlipRenderer> renderer)
    : m_kind(kind), m_renderer(std::move(renderer))
{
}

QString OrderSlipPrinter::orderNumberStatement(int kind, int jobNumber)
{
    if (kind == JobKind::VehicleLoadingSlip)
        return QStringLiteral("select LADEFAHRZEUG_AUFTRNR from ~LADEFAHRZEUGE WHERE ID=") +
               sqlIntegerText(jobNumber);
    return QStringLiteral("select AUFTRNR from ~PACKSTUECK_KOPF WHERE ID=") + sqlIntegerText(jobNumber);
}

QString OrderSlipPrinter::orderStatement(int kind, int orderNumber)
{
    const QString columns =
        QStringLiteral("ADRNR,ADRKURZNAME,ANSPRPARTNER,VERANSTNAME,VERANSTORT,STATUSTEXT,FILIALE");
    // Vehicle loading slips leave AUFTRNR out of the column list. lookUp keeps the order number
    // from the first statement either way and never reads it here.
    return QStringLiteral("select ") +
           (kind == JobKind::VehicleLoadingSlip ? QString() : QStringLiteral("AUFTRNR,")) + columns +
           QStringLiteral(" from ~MAUFKO WHERE AUFTRNR=") + sqlIntegerText(orderNumber);
}

OrderSlipData OrderSlipPrinter::lookUp(int kind, int jobNumber, JobContext &context)
{
    OrderSlipData order;
    SqlQuery &help = context.query(QStringLiteral("QryHelp"));
    try {
        context.gateway.openQueryLines(help, {orderNumberStatement(kind, jobNumber)});
        order.orderNumber = fieldAsIntegerOrZero(help, kind == JobKind::VehicleLoadingSlip
                                                           ? QStringLiteral("LADEFAHRZEUG_AUFTRNR")
                                                           : QStringLiteral("AUFTRNR"));
        // The query is reset between the two statements so that the same help query can be
        // refilled with the second one.
        context.gateway.resetQuery(help);

        help.setLines({orderStatement(kind, order.orderNumber)});
        context.gateway.openQuery(help);
        order.addressNumber = fieldAsIntegerOrZero(help, QStringLiteral("ADRNR"));
        order.addressShortName = fieldAsTrimmedText(help, QStringLiteral("ADRKURZNAME"));
        order.contactPerson = fieldAsTrimmedText(help, QStringLiteral("ANSPRPARTNER"));
        order.eventName = fieldAsTrimmedText(help, QStringLiteral("VERANSTNAME"));
        order.eventPlace = fieldAsTrimmedText(help, QStringLiteral("VERANSTORT"));
        order.statusText = fieldAsTrimmedText(help, QStringLiteral("STATUSTEXT"));
        order.branch = fieldAsTrimmedText(help, QStringLiteral("FILIALE"));
    } catch (...) {
        context.gateway.resetQuery(help);
        throw;
    }
    context.gateway.resetQuery(help);
    return order;
}

bool OrderSlipPrinter::print(const PrintJob &job, JobContext &context, QString &lastErrorMessage)
{
    // A false result leaves the department note in lastErrorMessage, and the loop marks the job
    // failed with it.
    if (!context.departmentKnown(job.department, lastErrorMessage))
        return false;
    const OrderSlipData order = lookUp(m_kind, job.number, context);
    // Without a renderer, the job counts as printed once both lookups have run.
    if (m_renderer && !m_renderer->render(job, order, context, lastErrorMessage))
        return false;
    context.setStatusText(QString());
    return true;
}
