#pragma once

class JobPrinterRegistry;

// Puts the template-printing routines into the job loop's registry: vehicle loading slips (4)
// and packing slips (5) with their template output after the order lookups, inspection slips (6),
// barcode labels (7) and QR-code labels (8).
void registerReportJobPrinters(JobPrinterRegistry &registry);
