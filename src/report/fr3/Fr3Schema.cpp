/*
 * Maps the .fr3 XML vocabulary onto the report model. Two tag tables turn element names into band
 * and object kinds and back. Per-type lists of Fr3Property entries tie each attribute name to a
 * model field, a default, and parse and format functions; Fr3Reader's readAttributes takes such a
 * list as its Properties argument. The lists are assembled from shared pieces (geometry, frame,
 * font and the attributes common to objects), built once in function-local statics and handed out
 * by reference. Two passive checks recognise attribute and element names by exact name or prefix.
 */
#include "report/fr3/Fr3Schema.h"

#include <QRegularExpression>
#include <QSet>

namespace P = Fr3Properties;

namespace {

using Obj = ReportObject;
using Band = ReportBand;
using Page = ReportPage;

// Table from band kind to element name, searched linearly in both directions by bandKind and
// bandTag. Each kind appears once, so the mapping is one to one. As a function-local static it is
// built on the first call and kept for the program's lifetime.
const QList<QPair<ReportBand::Kind, const char *>> &bandTags()
{
    static const QList<QPair<ReportBand::Kind, const char *>> tags = {
        {Band::Kind::ReportTitle, "TfrxReportTitle"},
        {Band::Kind::ReportSummary, "TfrxReportSummary"},
        {Band::Kind::PageHeader, "TfrxPageHeader"},
        {Band::Kind::PageFooter, "TfrxPageFooter"},
        {Band::Kind::Header, "TfrxHeader"},
        {Band::Kind::Footer, "TfrxFooter"},
        {Band::Kind::MasterData, "TfrxMasterData"},
        {Band::Kind::DetailData, "TfrxDetailData"},
        {Band::Kind::SubdetailData, "TfrxSubdetailData"},
        {Band::Kind::GroupHeader, "TfrxGroupHeader"},
        {Band::Kind::GroupFooter, "TfrxGroupFooter"},
        {Band::Kind::ColumnHeader, "TfrxColumnHeader"},
        {Band::Kind::ColumnFooter, "TfrxColumnFooter"},
        {Band::Kind::Child, "TfrxChild"},
        {Band::Kind::Overlay, "TfrxOverlay"},
    };
    return tags;
}

// Object kind to element name. Memo has two tags, so reading either one gives Memo. A reverse
// lookup by kind alone stops at the first pair and gives TfrxMemoView; objectTag keeps
// TfrxSysMemoView through the object's typeName instead.
const QList<QPair<ReportObject::Kind, const char *>> &objectTags()
{
    static const QList<QPair<ReportObject::Kind, const char *>> tags = {
        {Obj::Kind::Memo, "TfrxMemoView"},       {Obj::Kind::Memo, "TfrxSysMemoView"},
        {Obj::Kind::Barcode, "TfrxBarCodeView"}, {Obj::Kind::Barcode2D, "TfrxBarcode2DView"},
        {Obj::Kind::Picture, "TfrxPictureView"}, {Obj::Kind::Line, "TfrxLineView"},
        {Obj::Kind::Shape, "TfrxShapeView"},
    };
    return tags;
}

// Frame.Style values as they are written in the file, handed to P::enumeration by addFrame for
// every type that has a frame. Unlike the two tag tables, this list is a namespace-scope object
// rather than a function-local static.
const QList<QPair<ReportFrame::Style, const char *>> frameStyles = {
    {ReportFrame::Style::Solid, "fsSolid"},
    {ReportFrame::Style::Dash, "fsDash"},
    {ReportFrame::Style::Dot, "fsDot"},
    {ReportFrame::Style::DashDot, "fsDashDot"},
    {ReportFrame::Style::DashDotDot, "fsDashDotDot"},
    {ReportFrame::Style::Double, "fsDouble"},
    {ReportFrame::Style::AltDot, "fsAltDot"},
    {ReportFrame::Style::Square, "fsSquare"},
};

// Geometry of objects: Left and Top move the box, Width and Height size it, so the attributes
// may come in any order.
template <typename T, typename Access> void addGeometry(QList<Fr3Property<T>> &list, Access rect)
{
    // Each setter parses with Fr3Text::toNumber and changes the rectangle only when parsing
    // succeeds; otherwise it returns false and the geometry stays as it was. Each writer formats
    // with the context's decimal separator. Each emptiness test compares against exactly 0.0, so a
    // box at the origin with zero size counts as default on all four attributes. Example:
    // Width="100" read before or after Left="20" gives left 20 and width 100 either way.
    list << P::custom<T>(
                "Left",
                [rect](T &o, const QString &v) {
                    bool ok = false;
                    const double d = Fr3Text::toNumber(v, &ok);
                    if (ok)
                        rect(o).moveLeft(d);
                    return ok;
                },
                [rect](const T &o, const Fr3Context &c) {
                    return Fr3Text::fromNumber(rect(o).left(), c.decimalSeparator);
                },
                [rect](const T &o) { return rect(o).left() == 0.0; }, true)
         << P::custom<T>(
                "Top",
                [rect](T &o, const QString &v) {
                    bool ok = false;
                    const double d = Fr3Text::toNumber(v, &ok);
                    if (ok)
                        rect(o).moveTop(d);
                    return ok;
                },
                [rect](const T &o, const Fr3Context &c) {
                    return Fr3Text::fromNumber(rect(o).top(), c.decimalSeparator);
                },
                [rect](const T &o) { return rect(o).top() == 0.0; }, true)
         << P::custom<T>(
                "Width",
                [rect](T &o, const QString &v) {
                    bool ok = false;
                    const double d = Fr3Text::toNumber(v, &ok);
                    if (ok)
                        rect(o).setWidth(d);
                    return ok;
                },
                [rect](const T &o, const Fr3Context &c) {
                    return Fr3Text::fromNumber(rect(o).width(), c.decimalSeparator);
                },
                [rect](const T &o) { return rect(o).width() == 0.0; }, true)
         << P::custom<T>(
                "Height",
                [rect](T &o, const QString &v) {
                    bool ok = false;
                    const double d = Fr3Text::toNumber(v, &ok);
                    if (ok)
                        rect(o).setHeight(d);
                    return ok;
                },
                [rect](const T &o, const Fr3Context &c) {
                    return Fr3Text::fromNumber(rect(o).height(), c.decimalSeparator);
                },
                [rect](const T &o) { return rect(o).height() == 0.0; }, true);
}

// Appends the five Font.* attributes, each bound to a field of the ReportFont that `font` returns.
// Defaults come from a default-constructed ReportFont, so changing that type's initial values
// changes what counts as default here. `alwaysWrite` is passed to every entry: objects pass true,
// while pages and bands pass false.
template <typename T, typename Access>
void addFont(QList<Fr3Property<T>> &list, Access font, bool alwaysWrite)
{
    const ReportFont def;
    // Argument order differs by kind: integer and color take the flag after the default, but
    // P::text takes it before the default, as the Font.Name entry shows. barcodeProperties relies
    // on that order.
    list << P::integer<T>(
                "Font.Charset", [font](auto &o) -> auto & { return font(o).charset; }, def.charset,
                alwaysWrite)
         << P::color<T>(
                "Font.Color", [font](auto &o) -> auto & { return font(o).color; }, def.color, alwaysWrite)
         << P::integer<T>(
                "Font.Height", [font](auto &o) -> auto & { return font(o).height; }, def.height, alwaysWrite)
         << P::text<T>(
                "Font.Name", [font](auto &o) -> auto & { return font(o).name; }, alwaysWrite, def.name)
         << P::integer<T>(
                "Font.Style", [font](auto &o) -> auto & { return font(o).style; }, def.style, alwaysWrite);
}

// Appends Frame.Typ, Frame.Width, Frame.Style and Frame.Color against a default-constructed
// ReportFrame; only Frame.Typ gets the trailing true flag. Objects, pages and bands all use the
// same four entries.
template <typename T, typename Access> void addFrame(QList<Fr3Property<T>> &list, Access frame)
{
    const ReportFrame def;
    list << P::integer<T>(
                "Frame.Typ", [frame](auto &o) -> auto & { return frame(o).sides; }, def.sides, true)
         << P::number<T>(
                "Frame.Width", [frame](auto &o) -> auto & { return frame(o).width; }, def.width)
         << P::enumeration<T>(
                "Frame.Style", [frame](auto &o) -> auto & { return frame(o).style; }, frameStyles, def.style)
         << P::color<T>(
                "Frame.Color", [frame](auto &o) -> auto & { return frame(o).color; }, def.color);
}

// Attributes every object kind shares, in this order: Name, the four geometry edges, Visible, the
// frame, the fill color and its alias, optionally the font with ParentFont, then the data binding.
// The kind-specific builders copy this list and append to it. withFont is true for memos and
// barcodes and false for pictures, lines and shapes.
QList<Fr3Property<ReportObject>> commonObjectProperties(bool withFont)
{
    QList<Fr3Property<Obj>> list;
    // The trailing true is P::text's flag argument, so Name gets the same flag that addFont calls
    // alwaysWrite.
    list << P::text<Obj>(
        "Name", [](auto &o) -> auto & { return o.name; }, true);
    addGeometry<Obj>(
        list, [](auto &o) -> auto & { return o.geometry; });
    list << P::boolean<Obj>(
        "Visible", [](auto &o) -> auto & { return o.visible; }, true);
    addFrame<Obj>(
        list, [](auto &o) -> auto & { return o.frame; });
    // Fill.BackColor and Color both bind fillColor with no color as the default. asAliasOf ties
    // Color to Fill.BackColor, so the same field can arrive under either attribute name.
    list << P::color<Obj>(
                "Fill.BackColor", [](auto &o) -> auto & { return o.fillColor; }, ReportColor::none())
         << asAliasOf("Fill.BackColor",
                      P::color<Obj>(
                          "Color", [](auto &o) -> auto & { return o.fillColor; }, ReportColor::none()));
    if (withFont) {
        addFont<Obj>(
            list, [](auto &o) -> auto & { return o.font; }, true);
        list << P::boolean<Obj>(
            "ParentFont", [](auto &o) -> auto & { return o.parentFont; }, true, true);
    }
    // DataField and DataSetName close the common part with no flag and no explicit default.
    list << P::text<Obj>(
                "DataField", [](auto &o) -> auto & { return o.dataField; })
         << P::text<Obj>(
                "DataSetName", [](auto &o) -> auto & { return o.dataSetName; });
    return list;
}

// Memo attributes: the common list with font, then alignment, wrapping, rotation, HTML tags, gaps,
// line spacing, stretch mode, display format and Text. HAlign here includes haBlock, which the 1D
// barcode's HAlign table lacks, so each kind carries its own set of values.
QList<Fr3Property<ReportObject>> memoProperties()
{
    auto list = commonObjectProperties(true);
    list << P::enumeration<Obj>(
                "HAlign", [](auto &o) -> auto & { return o.hAlign; },
                QList<QPair<Obj::HAlign, const char *>>{{Obj::HAlign::Left, "haLeft"},
                                                        {Obj::HAlign::Right, "haRight"},
                                                        {Obj::HAlign::Center, "haCenter"},
                                                        {Obj::HAlign::Block, "haBlock"}},
                Obj::HAlign::Left)
         << P::enumeration<Obj>(
                "VAlign", [](auto &o) -> auto & { return o.vAlign; },
                QList<QPair<Obj::VAlign, const char *>>{{Obj::VAlign::Top, "vaTop"},
                                                        {Obj::VAlign::Bottom, "vaBottom"},
                                                        {Obj::VAlign::Center, "vaCenter"}},
                Obj::VAlign::Top)
         << P::boolean<Obj>(
                "WordWrap", [](auto &o) -> auto & { return o.wordWrap; }, true)
         << P::integer<Obj>(
                "Rotation", [](auto &o) -> auto & { return o.rotation; }, 0)
         << P::boolean<Obj>(
                "AllowHTMLTags", [](auto &o) -> auto & { return o.allowHtmlTags; }, false)
         << P::number<Obj>(
                "GapX", [](auto &o) -> auto & { return o.gapX; }, 2.0)
         << P::number<Obj>(
                "GapY", [](auto &o) -> auto & { return o.gapY; }, 1.0)
         << P::number<Obj>(
                "LineSpacing", [](auto &o) -> auto & { return o.lineSpacing; }, 2.0)
         << P::enumeration<Obj>(
                "StretchMode", [](auto &o) -> auto & { return o.stretchMode; },
                QList<QPair<Obj::StretchMode, const char *>>{
                    {Obj::StretchMode::DontStretch, "smDontStretch"},
                    {Obj::StretchMode::ActualHeight, "smActualHeight"},
                    {Obj::StretchMode::MaxHeight, "smMaxHeight"}},
                Obj::StretchMode::DontStretch)
         << P::enumeration<Obj>(
                "DisplayFormat.Kind", [](auto &o) -> auto & { return o.formatKind; },
                QList<QPair<Obj::FormatKind, const char *>>{{Obj::FormatKind::Text, "fkText"},
                                                            {Obj::FormatKind::Numeric, "fkNumeric"},
                                                            {Obj::FormatKind::DateTime, "fkDateTime"},
                                                            {Obj::FormatKind::Boolean, "fkBoolean"}},
                Obj::FormatKind::Text)
         << P::text<Obj>(
                "DisplayFormat.FormatStr", [](auto &o) -> auto & { return o.formatString; })
         << P::text<Obj>(
                "DisplayFormat.DecimalSeparator", [](auto &o) -> auto & { return o.formatDecimalSeparator; })
         << P::text<Obj>(
                "Text", [](auto &o) -> auto & { return o.text; }, true);
    return list;
}

// Encodes text as UTF-16 code units in upper-case hex, low byte first. For example, "A" (U+0041)
// gives the bytes 41 00 and the string "4100". Each QChar is one code unit, so a character outside
// the basic plane becomes two units, eight hex digits. Empty text gives an empty string.
QString utf16Hex(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// Reverses utf16Hex into `text` and returns false for input that does not describe whole code
// units. `text` is cleared only after the checks pass, so on failure it keeps its old value.
bool fromUtf16Hex(const QString &hex, QString &text)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // QByteArray::fromHex skips characters that are not hex digits, so the length test catches
    // them: "41 00" decodes to two bytes but trims to five characters, and 4 is not 5. An odd
    // digit count such as "410" also fails this test. Three bytes, as from "410042", fail the
    // parity test. Surrounding whitespace passes because only the trimmed length is compared, and
    // an empty string succeeds with empty text.
    if (bytes.size() % 2 != 0 || bytes.size() * 2 != hex.trimmed().size())
        return false;
    text.clear();
    // Pairs are joined low byte first, so the bytes 41 00 become the code unit 0x0041.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(ushort(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8))));
    return true;
}

// Barcode attributes. Both variants start from the common list with font and share BarType,
// Expression, Rotation, ShowText, Zoom and ColorBar. twoD then selects either the BarProperties
// group with HexData, or the wide-bar ratio, checksum and alignment attributes.
QList<Fr3Property<ReportObject>> barcodeProperties(bool twoD)
{
    auto list = commonObjectProperties(true);
    // Unlike the memo's Rotation, this Rotation carries the trailing flag; BarType, ShowText and
    // Zoom carry it too.
    list << P::text<Obj>(
                "BarType", [](auto &o) -> auto & { return o.barType; }, true)
         << P::text<Obj>(
                "Expression", [](auto &o) -> auto & { return o.expression; })
         << P::integer<Obj>(
                "Rotation", [](auto &o) -> auto & { return o.rotation; }, 0, true)
         << P::boolean<Obj>(
                "ShowText", [](auto &o) -> auto & { return o.showText; }, true, true)
         << P::number<Obj>(
                "Zoom", [](auto &o) -> auto & { return o.zoom; }, 1.0, true)
         << P::color<Obj>(
                "ColorBar", [](auto &o) -> auto & { return o.barColor; }, ReportColor::black());
    if (twoD) {
        // Because P::text takes the flag before the default, ErrorLevels has the flag set with
        // default "ecL", while Encoding has it off with default "qrAuto". HexData stores the
        // content in o.text through fromUtf16Hex and writes it back with utf16Hex. A value that
        // fromUtf16Hex rejects makes the setter return false and leaves the text unchanged. Text
        // is an alias feeding the same field.
        list << P::integer<Obj>(
                    "BarProperties.PixelSize", [](auto &o) -> auto & { return o.pixelSize; }, 4, true)
             << P::text<Obj>(
                    "BarProperties.ErrorLevels", [](auto &o) -> auto & { return o.errorLevel; }, true,
                    QStringLiteral("ecL"))
             << P::integer<Obj>(
                    "BarProperties.QuietZone", [](auto &o) -> auto & { return o.quietZone; }, 0)
             << P::text<Obj>(
                    "BarProperties.Encoding", [](auto &o) -> auto & { return o.encoding; }, false,
                    QStringLiteral("qrAuto"))
             << P::custom<Obj>(
                    "HexData", [](Obj &o, const QString &v) { return fromUtf16Hex(v, o.text); },
                    [](const Obj &o, const Fr3Context &) { return utf16Hex(o.text); },
                    [](const Obj &o) { return o.text.isEmpty(); }, true)
             << asAliasOf("HexData", P::text<Obj>(
                                         "Text", [](auto &o) -> auto & { return o.text; }));
    } else {
        // 1D barcodes keep Text as a plain attribute with the flag set and offer three HAlign
        // values, without haBlock.
        list << P::number<Obj>(
                    "WideBarRatio", [](auto &o) -> auto & { return o.wideBarRatio; }, 2.0)
             << P::boolean<Obj>(
                    "CalcCheckSum", [](auto &o) -> auto & { return o.calcChecksum; }, false)
             << P::enumeration<Obj>(
                    "HAlign", [](auto &o) -> auto & { return o.hAlign; },
                    QList<QPair<Obj::HAlign, const char *>>{{Obj::HAlign::Left, "haLeft"},
                                                            {Obj::HAlign::Right, "haRight"},
                                                            {Obj::HAlign::Center, "haCenter"}},
                    Obj::HAlign::Left)
             << P::text<Obj>(
                    "Text", [](auto &o) -> auto & { return o.text; }, true);
    }
    return list;
}

// Pictures take no font. Picture.PropData holds the image bytes as hex. Its setter always returns
// true, because QByteArray::fromHex skips non-hex characters instead of failing. The writer emits
// upper-case hex, and the emptiness test treats a picture with no bytes as default. Stretched is
// bound to stretchPicture here, not to the band field of the same name.
QList<Fr3Property<ReportObject>> pictureProperties()
{
    auto list = commonObjectProperties(false);
    list << P::custom<Obj>(
                "Picture.PropData",
                [](Obj &o, const QString &v) {
                    o.pictureData = QByteArray::fromHex(v.toLatin1());
                    return true;
                },
                [](const Obj &o, const Fr3Context &) {
                    return QString::fromLatin1(o.pictureData.toHex().toUpper());
                },
                [](const Obj &o) { return o.pictureData.isEmpty(); })
         << P::text<Obj>(
                "FileLink", [](auto &o) -> auto & { return o.fileLink; })
         << P::boolean<Obj>(
                "Center", [](auto &o) -> auto & { return o.center; }, false)
         << P::boolean<Obj>(
                "KeepAspectRatio", [](auto &o) -> auto & { return o.keepAspectRatio; }, true)
         << P::boolean<Obj>(
                "Stretched", [](auto &o) -> auto & { return o.stretchPicture; }, true);
    return list;
}

// Lines add only Diagonal, default false, to the common list without font.
QList<Fr3Property<ReportObject>> lineProperties()
{
    auto list = commonObjectProperties(false);
    list << P::boolean<Obj>(
        "Diagonal", [](auto &o) -> auto & { return o.diagonal; }, false);
    return list;
}

// Shapes add the Shape enumeration with Rectangle as the default and the trailing flag set.
QList<Fr3Property<ReportObject>> shapeProperties()
{
    auto list = commonObjectProperties(false);
    list << P::enumeration<Obj>(
        "Shape", [](auto &o) -> auto & { return o.shape; },
        QList<QPair<Obj::ShapeKind, const char *>>{{Obj::ShapeKind::Rectangle, "skRectangle"},
                                                   {Obj::ShapeKind::RoundRectangle, "skRoundRectangle"},
                                                   {Obj::ShapeKind::Ellipse, "skEllipse"},
                                                   {Obj::ShapeKind::Triangle, "skTriangle"},
                                                   {Obj::ShapeKind::Diamond, "skDiamond"},
                                                   {Obj::ShapeKind::Diagonal1, "skDiagonal1"},
                                                   {Obj::ShapeKind::Diagonal2, "skDiagonal2"}},
        Obj::ShapeKind::Rectangle, true);
    return list;
}

QString columnPositionsText(const QList<double> &positions, QChar separator)
{
    QStringList parts;
    for (double p : positions)
        parts << Fr3Text::fromNumber(p, separator);
    return parts.join(QLatin1String("\r\n"));
}

} // namespace

// Exact, case-sensitive comparison against each tag; a name not in the table gives nullopt.
std::optional<ReportBand::Kind> Fr3Schema::bandKind(const QString &tag)
{
    for (const auto &t : bandTags())
        if (tag == QLatin1String(t.second))
            return t.first;
    return std::nullopt;
}

// Reverse lookup by kind. Any kind without an entry falls back to TfrxMasterData instead of
// failing.
QString Fr3Schema::bandTag(ReportBand::Kind kind)
{
    for (const auto &t : bandTags())
        if (t.first == kind)
            return QString::fromLatin1(t.second);
    return QStringLiteral("TfrxMasterData");
}

// Same lookup for objects. TfrxMemoView and TfrxSysMemoView both give Memo, and any other name
// gives nullopt.
std::optional<ReportObject::Kind> Fr3Schema::objectKind(const QString &tag)
{
    for (const auto &t : objectTags())
        if (tag == QLatin1String(t.second))
            return t.first;
    return std::nullopt;
}

// Chooses the tag to write for an object in three steps, from the most specific source to a fixed
// fallback.
QString Fr3Schema::objectTag(const ReportObject &object)
{
    // Unknown objects are written under the tag they were read with, taken from the stored raw
    // element.
    if (object.kind == ReportObject::Kind::Unknown)
        return object.raw.tag;
    // A remembered typeName is reused only if it still maps to the object's current kind. An
    // object read from TfrxSysMemoView keeps that tag, but if its kind has become Picture, that
    // name no longer matches and the table decides.
    if (!object.typeName.isEmpty() && objectKind(object.typeName) == object.kind)
        return object.typeName;
    // The first table entry for the kind wins, so Memo gives TfrxMemoView here.
    for (const auto &t : objectTags())
        if (t.first == object.kind)
            return QString::fromLatin1(t.second);
    // Reached only for a kind with no entry in objectTags.
    return QStringLiteral("TfrxMemoView");
}

// Report-level attributes: Version alone, with P::text's flag set.
const QList<Fr3Property<ReportTemplate>> &Fr3Schema::reportProperties()
{
    static const QList<Fr3Property<ReportTemplate>> list = {
        P::text<ReportTemplate>(
            "Version", [](auto &t) -> auto & { return t.version; }, true),
    };
    return list;
}

// DataSet binds the component and DataSetName the alias; only the alias has the flag set.
const QList<Fr3Property<ReportDataSetReference>> &Fr3Schema::dataSetReferenceProperties()
{
    static const QList<Fr3Property<ReportDataSetReference>> list = {
        P::text<ReportDataSetReference>(
            "DataSet", [](auto &d) -> auto & { return d.component; }),
        P::text<ReportDataSetReference>(
            "DataSetName", [](auto &d) -> auto & { return d.alias; }, true),
    };
    return list;
}

// Variables: Name has the flag set, and Value has neither a flag nor an explicit default.
const QList<Fr3Property<ReportVariable>> &Fr3Schema::variableProperties()
{
    static const QList<Fr3Property<ReportVariable>> list = {
        P::text<ReportVariable>(
            "Name", [](auto &v) -> auto & { return v.name; }, true),
        P::text<ReportVariable>(
            "Value", [](auto &v) -> auto & { return v.value; }),
    };
    return list;
}

const QList<Fr3Property<ReportPage>> &Fr3Schema::pageProperties()
{
    // Built by an immediately invoked lambda because addFrame and addFont append to an existing
    // list and cannot appear inside an initializer list.
    static const QList<Fr3Property<ReportPage>> list = [] {
        QList<Fr3Property<Page>> l;
        l << P::text<Page>(
                 "Name", [](auto &p) -> auto & { return p.name; }, true)
          << P::boolean<Page>(
                 "Visible", [](auto &p) -> auto & { return p.visible; }, true)
          << P::number<Page>(
                 "PaperWidth", [](auto &p) -> auto & { return p.paperWidth; }, 210.0, true)
          << P::number<Page>(
                 "PaperHeight", [](auto &p) -> auto & { return p.paperHeight; }, 297.0, true)
          << P::integer<Page>(
                 "PaperSize", [](auto &p) -> auto & { return p.paperSizeCode; }, 9, true)
          << P::enumeration<Page>(
                 "Orientation", [](auto &p) -> auto & { return p.orientation; },
                 QList<QPair<Page::Orientation, const char *>>{{Page::Orientation::Portrait, "poPortrait"},
                                                               {Page::Orientation::Landscape, "poLandscape"}},
                 Page::Orientation::Portrait)
          << P::number<Page>(
                 "LeftMargin", [](auto &p) -> auto & { return p.leftMargin; }, 10.0, true)
          << P::number<Page>(
                 "RightMargin", [](auto &p) -> auto & { return p.rightMargin; }, 10.0, true)
          << P::number<Page>(
                 "TopMargin", [](auto &p) -> auto & { return p.topMargin; }, 10.0, true)
          << P::number<Page>(
                 "BottomMargin", [](auto &p) -> auto & { return p.bottomMargin; }, 10.0, true)
          << P::integer<Page>(
                 "Columns", [](auto &p) -> auto & { return p.columns; }, 0)
          << P::number<Page>(
                 "ColumnWidth", [](auto &p) -> auto & { return p.columnWidth; }, 0.0)
          << P::custom<Page>(
                 "ColumnPositions.Text",
                 [](Page &p, const QString &v) {
                     // Cleared first so that a new value replaces the old positions instead of
                     // extending them.
                     p.columnPositions.clear();
                     // Splits on runs of CR or LF and drops empty parts, so "10\r\n\r\n20" gives
                     // [10, 20]. A bare LF or CR separates as well as CRLF.
                     const auto parts =
                         v.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
                     for (const auto &part : parts) {
                         bool ok = false;
                         const double d = Fr3Text::toNumber(part, &ok);
                         // A part that is not a number ends the read with false, but the positions
                         // appended before it stay: "10\r\nx" leaves [10].
                         if (!ok)
                             return false;
                         p.columnPositions.append(d);
                     }
                     return true;
                 },
                 [](const Page &p, const Fr3Context &c) {
                     return columnPositionsText(p.columnPositions, c.decimalSeparator);
                 },
                 [](const Page &p) { return p.columnPositions.isEmpty(); })
          << P::boolean<Page>(
                 "EndlessHeight", [](auto &p) -> auto & { return p.endlessHeight; }, false);
        // Pages get the shared frame entries, and the font with alwaysWrite off.
        addFrame<Page>(
            l, [](auto &p) -> auto & { return p.frame; });
        addFont<Page>(
            l, [](auto &p) -> auto & { return p.font; }, false);
        return l;
    }();
    return list;
}

const QList<Fr3Property<ReportBand>> &Fr3Schema::bandProperties()
{
    // Built the same way as the page list. Band geometry is four plain numbers, each with the
    // trailing flag, rather than the rectangle-based entries that objects get from addGeometry.
    static const QList<Fr3Property<ReportBand>> list = [] {
        QList<Fr3Property<Band>> l;
        l << P::text<Band>(
                 "Name", [](auto &b) -> auto & { return b.name; }, true)
          << P::boolean<Band>(
                 "Visible", [](auto &b) -> auto & { return b.visible; }, true);
        addFrame<Band>(
            l, [](auto &b) -> auto & { return b.frame; });
        // The same fill pair as objects: Color is an alias of Fill.BackColor, and both bind
        // fillColor.
        l << P::color<Band>(
                 "Fill.BackColor", [](auto &b) -> auto & { return b.fillColor; }, ReportColor::none())
          << asAliasOf("Fill.BackColor",
                       P::color<Band>(
                           "Color", [](auto &b) -> auto & { return b.fillColor; }, ReportColor::none()))
          << P::number<Band>(
                 "Height", [](auto &b) -> auto & { return b.height; }, 0.0, true)
          << P::number<Band>(
                 "Left", [](auto &b) -> auto & { return b.left; }, 0.0, true)
          << P::number<Band>(
                 "Top", [](auto &b) -> auto & { return b.top; }, 0.0, true)
          << P::number<Band>(
                 "Width", [](auto &b) -> auto & { return b.width; }, 0.0, true);
        addFont<Band>(
            l, [](auto &b) -> auto & { return b.font; }, false);
        // ParentFont on bands has no trailing flag, unlike the object entry, which passes a second
        // true.
        l << P::boolean<Band>(
                 "ParentFont", [](auto &b) -> auto & { return b.parentFont; }, true)
          << P::text<Band>(
                 "DataSetName", [](auto &b) -> auto & { return b.dataSetName; })
          << P::integer<Band>(
                 "RowCount", [](auto &b) -> auto & { return b.rowCount; }, 0)
          << P::text<Band>(
                 "Filter", [](auto &b) -> auto & { return b.filter; })
          << P::text<Band>(
                 "Condition", [](auto &b) -> auto & { return b.condition; })
          << P::text<Band>(
                 "Child", [](auto &b) -> auto & { return b.childName; })
          << P::boolean<Band>(
                 "Stretched", [](auto &b) -> auto & { return b.stretched; }, false)
          << P::boolean<Band>(
                 "StartNewPage", [](auto &b) -> auto & { return b.startNewPage; }, false)
          << P::boolean<Band>(
                 "PrintOnFirstPage", [](auto &b) -> auto & { return b.printOnFirstPage; }, true)
          << P::boolean<Band>(
                 "PrintOnLastPage", [](auto &b) -> auto & { return b.printOnLastPage; }, true);
        return l;
    }();
    return list;
}

// Returns the attribute list for an object kind. Each list is built on the first call and kept for
// the program's lifetime, so the returned reference stays valid.
const QList<Fr3Property<ReportObject>> &Fr3Schema::objectProperties(ReportObject::Kind kind)
{
    static const QList<Fr3Property<Obj>> memo = memoProperties();
    static const QList<Fr3Property<Obj>> barcode = barcodeProperties(false);
    static const QList<Fr3Property<Obj>> barcode2D = barcodeProperties(true);
    static const QList<Fr3Property<Obj>> picture = pictureProperties();
    static const QList<Fr3Property<Obj>> line = lineProperties();
    static const QList<Fr3Property<Obj>> shape = shapeProperties();
    // Unknown objects get this empty list, so none of their attributes are bound to a field.
    static const QList<Fr3Property<Obj>> none;
    switch (kind) {
    case Obj::Kind::Memo:
        return memo;
    case Obj::Kind::Barcode:
        return barcode;
    case Obj::Kind::Barcode2D:
        return barcode2D;
    case Obj::Kind::Picture:
        return picture;
    case Obj::Kind::Line:
        return line;
    case Obj::Kind::Shape:
        return shape;
    case Obj::Kind::Unknown:
        break;
    }
    return none;
}

// Decides by exact name first, then by prefix.
bool Fr3Schema::isPassiveAttribute(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("AllowVectorExport"),
        QStringLiteral("IndexTag"),
        QStringLiteral("ShowHint"),
        QStringLiteral("Hint"),
        QStringLiteral("Tag"),
        QStringLiteral("Align"),
        QStringLiteral("HightQuality"),
        QStringLiteral("Transparent"),
        QStringLiteral("TransparentColor"),
        QStringLiteral("TestLine"),
        QStringLiteral("FillType"),
        QStringLiteral("ShiftMode"),
        QStringLiteral("WordBreak"),
        QStringLiteral("ParagraphGap"),
        QStringLiteral("DataSet"),
        QStringLiteral("FontScaled"),
        QStringLiteral("QuietZone"),
        QStringLiteral("AutoWidth"),
        QStringLiteral("ColumnGap"),
        QStringLiteral("ReprintOnNewPage"),
        QStringLiteral("PrintChildIfInvisible"),
        QStringLiteral("ToNRows"),
        QStringLiteral("ToNRowsMode"),
        QStringLiteral("KeepTogether"),
        QStringLiteral("KeepChild"),
        QStringLiteral("KeepFooter"),
        QStringLiteral("KeepHeader"),
        QStringLiteral("AllowSplit"),
        QStringLiteral("PrintIfDetailEmpty"),
        QStringLiteral("PrintIfEmpty"),
        QStringLiteral("OutlineText"),
        QStringLiteral("HGuides.Text"),
        QStringLiteral("VGuides.Text"),
        QStringLiteral("LargeDesignHeight"),
        QStringLiteral("MirrorMode"),
        QStringLiteral("Bin"),
        QStringLiteral("BinOtherPages"),
        QStringLiteral("Duplex"),
        QStringLiteral("TitleBeforeHeader"),
        QStringLiteral("ResetPageNumbers"),
        QStringLiteral("PrintOnPreviousPage"),
        QStringLiteral("DotMatrixReport"),
        QStringLiteral("IniFile"),
        QStringLiteral("ScriptLanguage"),
        QStringLiteral("ScriptText.Text"),
        QStringLiteral("ShowProgress"),
        QStringLiteral("StoreInDFM"),
        QStringLiteral("PropData"),
        QStringLiteral("Description.Text"),
        QStringLiteral("Underlines"),
        QStringLiteral("UseDefaultCharset"),
        QStringLiteral("SuppressRepeated"),
        QStringLiteral("HideZeros"),
        QStringLiteral("Clipped"),
        QStringLiteral("ExpressionDelimiters"),
        QStringLiteral("FlowTo"),
        QStringLiteral("FirstParagraphOffset"),
        QStringLiteral("Highlight.Font.Charset"),
        QStringLiteral("Editable"),
        QStringLiteral("Cursor"),
        QStringLiteral("TagStr"),
        QStringLiteral("URL"),
        QStringLiteral("Printable"),
        QStringLiteral("Restrictions"),
        QStringLiteral("Curve"),
        QStringLiteral("ArrowEnd"),
        QStringLiteral("ArrowStart"),
        QStringLiteral("ArrowLength"),
        QStringLiteral("ArrowWidth"),
        QStringLiteral("ArrowSolid"),
        QStringLiteral("ColumnWidth"),
        QStringLiteral("DataSetName"),
    };
    // The set and the prefixes also match names that the property lists handle, such as
    // DataSetName, ColumnWidth and the Font., Frame., Fill., BarProperties. and DisplayFormat.
    // groups. A true result therefore does not mean the schema has no entry for the name.
    if (names.contains(name))
        return true;
    // Groups of settings for the designer, the preview, the print dialog, script hooks, fills and
    // shadows that have no bearing on the printed result.
    static const char *const prefixes[] = {"ReportOptions.",
                                           "PreviewOptions.",
                                           "PrintOptions.",
                                           "EngineOptions.",
                                           "FillGap.",
                                           "Frame.Shadow",
                                           "Frame.DropShadow",
                                           "Highlight.",
                                           "On",
                                           "Fill.",
                                           "Frame.",
                                           "BarProperties.",
                                           "DisplayFormat.",
                                           "Font."};
    // Prefixes are tried in order, and the first match decides, except for the check on On below.
    for (const char *p : prefixes) {
        if (name.startsWith(QLatin1String(p))) {
            // "On" only covers event names (OnBeforePrint), not words like "Orientation".
            if (qstrcmp(p, "On") == 0 && !(name.size() > 2 && name.at(2).isUpper()))
                continue;
            // Reached for any matching prefix other than On, and for On only when the third
            // character is upper case. OnBeforePrint passes; OnePage is skipped because 'e' is
            // lower case, and "On" alone is too short. A skipped name goes on to the remaining
            // prefixes, none of which begins with O, so it ends as false.
            return true;
        }
    }
    return false;
}

// Exact, case-sensitive match against four element names; every other tag gives false.
bool Fr3Schema::isPassiveElement(const QString &tag)
{
    return tag == QLatin1String("TfrxDataPage") || tag == QLatin1String("Formats") ||
           tag == QLatin1String("Highlights") || tag == QLatin1String("item");
}
