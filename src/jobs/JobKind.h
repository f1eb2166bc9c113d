#pragma once

#include <QString>

// The kind codes of the queue column PRINTART and the status codes of PRINTSTATUS.
namespace JobKind {
constexpr int DeliveryNote = 1;
constexpr int LoadingList = 2;
constexpr int ReturnSlip = 3;
constexpr int VehicleLoadingSlip = 4;
constexpr int PackingSlip = 5;
constexpr int InspectionSlip = 6;
constexpr int BarcodeLabel = 7;
constexpr int QrCodeLabel = 8;
constexpr int First = 1;
constexpr int Last = 8;
} // namespace JobKind

namespace JobStatus {
constexpr int NotPrinted = 0;
constexpr int Printed = 1;
constexpr int Failed = 2;
} // namespace JobStatus
