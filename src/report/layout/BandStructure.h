#pragma once

#include "report/model/ReportPage.h"

#include <QList>

// How the bands of a page relate: which headers, groups, footers and detail bands belong to each
// data band. Templates do not store these links; they follow from the bands' kinds and their
// order on the design surface (a header above its data band, a footer below it).
class BandStructure
{
public:
    // A data band with what prints around it.
    struct Block
    {
        const ReportBand *data = nullptr;
        QList<const ReportBand *> headers;
        QList<const ReportBand *> groupHeaders; // outermost first
        QList<const ReportBand *> groupFooters; // innermost first
        QList<const ReportBand *> footers;
        QList<Block> details;
    };

    static QList<Block> blocks(const ReportPage &page);
    // The visible bands of one kind in their design order.
    static QList<const ReportBand *> bandsOfKind(const ReportPage &page, ReportBand::Kind kind);
    // Bands that belong to the data flow (data bands, their headers, footers and groups).
    static bool isFlowBand(ReportBand::Kind kind);
};
