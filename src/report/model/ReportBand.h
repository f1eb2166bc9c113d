#pragma once

#include "report/model/RawAttributes.h"
#include "report/model/RawElement.h"
#include "report/model/ReportFont.h"
#include "report/model/ReportFrame.h"
#include "report/model/ReportObject.h"

#include <QList>
#include <QString>

// A horizontal strip of a page, repeated or placed by the layout according to its kind.
class ReportBand
{
public:
    enum class Kind
    {
        ReportTitle,
        ReportSummary,
        PageHeader,
        PageFooter,
        Header,
        Footer,
        MasterData,
        DetailData,
        SubdetailData,
        GroupHeader,
        GroupFooter,
        ColumnHeader,
        ColumnFooter,
        Child,
        Overlay
    };

    Kind kind = Kind::MasterData;
    QString name;
    // Position on the design surface and height, in template pixels. The layout stacks bands by
    // kind; `top` only orders bands of the same page.
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    bool visible = true;
    ReportFrame frame;
    ReportColor fillColor = ReportColor::none();
    ReportFont font;
    bool parentFont = true;

    // Data bands: the data set alias whose rows repeat the band; without one, `rowCount` copies.
    QString dataSetName;
    int rowCount = 0;
    // Expression that must be true for a row to print (data bands).
    QString filter;
    // Group headers: the expression whose change starts a new group.
    QString condition;
    // Name of a child band printed right after this one.
    QString childName;
    // Band grows with stretching memos.
    bool stretched = false;
    bool startNewPage = false;
    // Page header/footer: printed on the first/last page.
    bool printOnFirstPage = true;
    bool printOnLastPage = true;

    QList<ReportObject> objects;
    RawAttributes attributes;
    QList<RawElement> rawChildren;

    bool isDataBand() const
    {
        return kind == Kind::MasterData || kind == Kind::DetailData || kind == Kind::SubdetailData;
    }

    friend bool operator==(const ReportBand &, const ReportBand &) = default;
};
