#pragma once

#include "report/barcode/BarcodeGraphic.h"

#include <QString>
#include <QStringList>

#include <memory>

// Encodes barcode data with zint into vector primitives. `type` is the template's symbology name
// ("bcCode128", "bcCodeEAN13", "bcCode39", "bcCodeQR", "bcCodeDataMatrix", ...); data is text
// (UTF-8 is passed on, so umlauts reach the code).
class BarcodeEncoder
{
public:
    struct Options
    {
        bool showText = true;
        bool checksum = false;
        // 2-D codes: "ecL", "ecM", "ecQ", "ecH"; quiet zone in modules; text encoding name.
        QString errorLevel = QStringLiteral("ecL");
        int quietZone = 0;
        QString encoding = QStringLiteral("qrAuto");
    };

    struct Result
    {
        std::shared_ptr<const BarcodeGraphic> graphic;
        QString error; // German; set when the data cannot be encoded in this symbology
    };

    static bool isKnownType(const QString &type);
    // The symbology names of 1-D or of 2-D codes, in the order a type chooser shows them.
    static QStringList knownTypes(bool twoDimensional);
    static bool isTwoDimensional(const QString &type);
    static Result encode(const QString &type, const QString &data, const Options &options);
};
