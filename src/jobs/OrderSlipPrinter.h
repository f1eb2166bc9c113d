#pragma once

#include "jobs/JobPrinter.h"

#include <QString>

#include <memory>

// The order data behind a vehicle loading slip or a packing slip. Texts are trimmed, empty when
// missing; numbers are 0 when missing.
struct OrderSlipData
{
    int orderNumber = 0;   // LADEFAHRZEUGE.LADEFAHRZEUG_AUFTRNR (kind 4) / PACKSTUECK_KOPF.AUFTRNR (kind 5)
    int addressNumber = 0; // MAUFKO.ADRNR
    QString addressShortName; // MAUFKO.ADRKURZNAME
    QString contactPerson;    // MAUFKO.ANSPRPARTNER
    QString eventName;        // MAUFKO.VERANSTNAME
    QString eventPlace;       // MAUFKO.VERANSTORT
    QString statusText;       // MAUFKO.STATUSTEXT
    QString branch;           // MAUFKO.FILIALE
};

// Produces the output of a vehicle loading slip or packing slip from its order data (for
// example a report rendered from the kind's template). Same contract as JobPrinter::print.
class OrderSlipRenderer
{
public:
    virtual ~OrderSlipRenderer() = default;
    virtual bool render(const PrintJob &job, const OrderSlipData &order, JobContext &context,
                        QString &lastErrorMessage) = 0;
};

// Vehicle loading slips (kind 4, NUMMER = LADEFAHRZEUGE.ID) and packing slips (kind 5, NUMMER =
// PACKSTUECK_KOPF.ID): checks the department, resolves the order and reads its address and event
// data. Without a renderer the job is then done; with one, the renderer decides.
// A job number or order number without row is no error: the data stays 0 and empty.
class OrderSlipPrinter : public JobPrinter
{
public:
    explicit OrderSlipPrinter(int kind, std::shared_ptr<OrderSlipRenderer> renderer = {});

    bool print(const PrintJob &job, JobContext &context, QString &lastErrorMessage) override;

    // The two lookups of a kind; gateway errors pass on.
    static OrderSlipData lookUp(int kind, int jobNumber, JobContext &context);

    // The statements of the lookups, with the "~" table marker.
    static QString orderNumberStatement(int kind, int jobNumber);
    static QString orderStatement(int kind, int orderNumber);

private:
    int m_kind;
    std::shared_ptr<OrderSlipRenderer> m_renderer;
};
