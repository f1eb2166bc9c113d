#pragma once

#include "report/model/RawAttributes.h"
#include "report/model/RawElement.h"
#include "report/model/ReportColor.h"
#include "report/model/ReportFont.h"
#include "report/model/ReportFrame.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

// One object placed on a band or directly on a page. A plain value: the kinds share one type so
// that templates copy, compare and edit without ownership questions; the fields of a kind are
// ignored by the others.
class ReportObject
{
public:
    enum class Kind
    {
        Memo,
        Barcode,
        Barcode2D,
        Picture,
        Line,
        Shape,
        Unknown
    };
    enum class HAlign
    {
        Left,
        Right,
        Center,
        Block
    };
    enum class VAlign
    {
        Top,
        Bottom,
        Center
    };
    enum class FormatKind
    {
        Text,
        Numeric,
        DateTime,
        Boolean
    };
    enum class ShapeKind
    {
        Rectangle,
        RoundRectangle,
        Ellipse,
        Triangle,
        Diamond,
        Diagonal1,
        Diagonal2
    };

    Kind kind = Kind::Memo;
    // Element name as read when it differs from the kind's usual one (e.g. "TfrxSysMemoView").
    QString typeName;
    QString name;
    // Position and size in template pixels (1/96 inch), relative to the band (or to the page's
    // printable area for objects placed directly on a page).
    QRectF geometry;
    bool visible = true;
    ReportFrame frame;
    ReportColor fillColor = ReportColor::none();
    ReportFont font;
    // True when the object takes its font from the band (the stored font is then informative).
    bool parentFont = true;

    // Data binding: a data set alias and field, used by barcodes and pictures, informative on memos.
    QString dataSetName;
    QString dataField;

    // Memos: literal text mixed with [expressions]. Barcodes: a sample or literal value.
    QString text;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    // Degrees counter-clockwise: 0, 90, 180 or 270.
    int rotation = 0;
    bool allowHtmlTags = false;
    // Inner padding of memos in template pixels.
    double gapX = 2.0;
    double gapY = 1.0;
    // Extra space between lines in template pixels.
    double lineSpacing = 2.0;
    FormatKind formatKind = FormatKind::Text;
    QString formatString;
    QString formatDecimalSeparator;
    // How a memo grows with its text when its band stretches.
    enum class StretchMode
    {
        DontStretch,
        ActualHeight,
        MaxHeight
    };
    StretchMode stretchMode = StretchMode::DontStretch;

    // Barcodes (1-D and 2-D). `barType` is the template's symbology name, e.g. "bcCode128",
    // "bcCodeEAN13", "bcCodeQR"; `expression` yields the value when set.
    QString barType;
    QString expression;
    bool showText = true;
    // Module width of a 1-D code in template pixels, and a scale for 2-D codes.
    double zoom = 1.0;
    double wideBarRatio = 2.0;
    bool calcChecksum = false;
    ReportColor barColor = ReportColor::black();
    // 2-D codes: module size in template pixels, error correction level name ("ecL".."ecH"),
    // quiet zone in modules, text encoding name ("qrAuto", "qrUTF8NoBOM", "qrUTF8BOM", ...).
    int pixelSize = 4;
    QString errorLevel = QStringLiteral("ecL");
    int quietZone = 0;
    QString encoding = QStringLiteral("qrAuto");

    // Pictures: image bytes as stored in the template (the engine's picture stream) and an
    // optional file name expression; `center` and `keepAspectRatio` place the image in the box.
    QByteArray pictureData;
    QString fileLink;
    bool center = false;
    bool keepAspectRatio = true;
    bool stretchPicture = true;

    // Lines: drawn from the top-left to the bottom-right corner of `geometry`; a diagonal line
    // otherwise keeps to one axis.
    bool diagonal = false;

    ShapeKind shape = ShapeKind::Rectangle;

    // Unknown objects are kept whole; everything beyond the interpreted fields lives here.
    RawElement raw;
    RawAttributes attributes;
    QList<RawElement> rawChildren;

    bool is2D() const { return kind == Kind::Barcode2D; }

    friend bool operator==(const ReportObject &, const ReportObject &) = default;
};
