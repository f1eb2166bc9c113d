/*
 * Registers the job printers for the template-driven kinds. Each order-slip kind gets an
 * OrderSlipPrinter that wraps its own OrderSlipTemplateRenderer of that kind. Inspection slips get
 * one InspectionSlipPrinter, and both label kinds get a LabelPrinter each.
 */
#include "reportjobs/ReportJobPrinters.h"

#include "jobs/JobKind.h"
#include "jobs/JobPrinterRegistry.h"
#include "jobs/OrderSlipPrinter.h"
#include "reportjobs/InspectionSlipPrinter.h"
#include "reportjobs/LabelPrinter.h"
#include "reportjobs/OrderSlipTemplateRenderer.h"

void registerReportJobPrinters(JobPrinterRegistry &registry)
{
    for (int kind : {JobKind::VehicleLoadingSlip, JobKind::PackingSlip}) {
        // The renderer and the printer get the same kind, so settings, folder and row query agree.
        registry.registerPrinter(kind, std::make_unique<OrderSlipPrinter>(
                                           kind, std::make_shared<OrderSlipTemplateRenderer>(kind)));
    }
    registry.registerPrinter(JobKind::InspectionSlip, std::make_unique<InspectionSlipPrinter>());
    for (int kind : {JobKind::BarcodeLabel, JobKind::QrCodeLabel})
        registry.registerPrinter(kind, std::make_unique<LabelPrinter>(kind));
}
