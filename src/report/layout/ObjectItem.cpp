/*
 * Turns a ReportObject into a PreparedItem for the design view, without evaluating data. Memos get
 * their text and an overflow flag. Barcodes are encoded from literal text or a sample value and
 * then checked to fit their field, while pictures are decoded from their stored data and lines and
 * shapes pass through. Anything that cannot be shown (unknown barcode type, encoder error, modules
 * too small, undecodable picture, unknown kind) becomes a Placeholder item whose text is a message
 * or label. barcodeOptions and fitBarcode lie outside the anonymous namespace.
 */
#include "report/layout/ObjectItem.h"

#include "report/expression/MemoText.h"
#include "report/model/PictureData.h"
#include "report/model/ReportObject.h"
#include "report/model/ReportUnits.h"
#include "report/paint/FontWidths.h"
#include "report/paint/PagePainter.h"
#include "report/paint/TextLayout.h"

#include <QHash>
#include <QLocale>

namespace ObjectItem {

BarcodeEncoder::Options barcodeOptions(const ReportObject &object)
{
    BarcodeEncoder::Options options;
    options.showText = object.showText;
    options.checksum = object.calcChecksum;
    options.errorLevel = object.errorLevel;
    options.quietZone = object.quietZone;
    options.encoding = object.encoding;
    return options;
}

// Requires item.barcode to be set, since it is dereferenced. The module width is the one the
// graphic gets at its placement inside item.rect, compared in pixels against a millimetre minimum
// that depends on 1D or 2D. On failure the optional error quotes at most 60 characters of the text
// and the field size with one decimal in German number format. Only on success is moduleWidth
// stored.
bool fitBarcode(const ReportObject &object, PreparedItem &item, QString *error)
{
    const BarcodeGraphic &graphic = *item.barcode;
    const BarcodeGraphic::Placement placement = PagePainter::barcodePlacement(item);
    const double module = graphic.fittedModuleWidth(placement);
    const double minimumMm =
        graphic.twoDimensional ? BarcodeGraphic::minimumModuleMm2D : BarcodeGraphic::minimumModuleMm1D;
    if (module < ReportUnits::mmToPixels(minimumMm)) {
        if (error) {
            const QLocale german(QLocale::German, QLocale::Germany);
            *error =
                QStringLiteral("Barcode \"%1\": Der Code für \"%2\" passt nicht in sein Feld von %3 × %4 mm; "
                               "seine Module wären kleiner als %5 mm.")
                    .arg(object.name, item.text.left(60),
                         german.toString(ReportUnits::pixelsToMm(item.rect.width()), 'f', 1),
                         german.toString(ReportUnits::pixelsToMm(item.rect.height()), 'f', 1),
                         german.toString(minimumMm, 'f', 2));
        }
        return false;
    }
    item.moduleWidth = module;
    return true;
}

// Returns empty for a type the encoder does not know, which barcodeItem reports as an unknown
// type. Known types are looked up in lower case, and those missing from the table get a
// digits-only default.
QString sampleBarcodeValue(const QString &barType)
{
    // Digits suit most symbologies; the others need their own shape (check digits are added by
    // the encoder where the symbology has one).
    static const QHash<QString, QString> samples = {
        {QStringLiteral("bccodeean8"), QStringLiteral("9638507")},
        {QStringLiteral("bccodeean13"), QStringLiteral("400638133393")},
        {QStringLiteral("bccodeupc_a"), QStringLiteral("03600029145")},
        {QStringLiteral("bccodeupc_e0"), QStringLiteral("0123456")},
        {QStringLiteral("bccodeupc_e1"), QStringLiteral("0123456")},
        {QStringLiteral("bccodeupc_supp2"), QStringLiteral("12")},
        {QStringLiteral("bccodeupc_supp5"), QStringLiteral("12345")},
        {QStringLiteral("bccodeitf14"), QStringLiteral("1234567890123")},
        {QStringLiteral("bccodepostnet"), QStringLiteral("12345")},
        {QStringLiteral("bccodecodabar"), QStringLiteral("A123456B")},
        {QStringLiteral("bccodeuspsintelligentmail"), QStringLiteral("01234567094987654321")},
        {QStringLiteral("bccodeean128"), QStringLiteral("[01]04006381333931")},
        {QStringLiteral("bccodeean128a"), QStringLiteral("[01]04006381333931")},
        {QStringLiteral("bccodeean128b"), QStringLiteral("[01]04006381333931")},
        {QStringLiteral("bccodeean128c"), QStringLiteral("[01]04006381333931")},
    };
    if (!BarcodeEncoder::isKnownType(barType))
        return QString();
    return samples.value(barType.toLower(), QStringLiteral("12345678"));
}

namespace {

// Takes the item by value, so rect, fonts and object stay as they are. The barcode and image are
// cleared so that no graphic is painted behind the message.
PreparedItem placeholder(PreparedItem item, const QString &text)
{
    item.type = PreparedItem::Type::Placeholder;
    item.barcode.reset();
    item.image = QImage();
    item.text = text;
    return item;
}

// Picks the first source present: a non-blank expression, then the data field written as
// [DataSet."Field"], then the file link. For example, dataSetName Orders with dataField Logo gives
// [Orders."Logo"].
QString sourceText(const ReportObject &object)
{
    if (!object.expression.trimmed().isEmpty())
        return object.expression;
    if (!object.dataField.isEmpty())
        return QStringLiteral("[%1.\"%2\"]").arg(object.dataSetName, object.dataField);
    return object.fileLink;
}

PreparedItem barcodeItem(const ReportObject &object, PreparedItem item)
{
    item.type = PreparedItem::Type::Barcode;
    // The value printed when it stands in the template; codes fed by data show a sample.
    const bool literal = object.expression.trimmed().isEmpty() && object.dataField.isEmpty() &&
                         !object.text.isEmpty() && MemoText::compile(object.text).isLiteral();
    const QString value = literal ? object.text : sampleBarcodeValue(object.barType);
    if (value.isEmpty())
        return placeholder(item, QStringLiteral("Barcodeart \"%1\" unbekannt").arg(object.barType));
    const BarcodeEncoder::Result encoded =
        BarcodeEncoder::encode(object.barType, value, barcodeOptions(object));
    if (!encoded.graphic)
        return placeholder(item, encoded.error);
    item.barcode = encoded.graphic;
    // The encoded value is stored before the fit check so that the error message can quote it.
    item.text = value;
    QString error;
    if (!fitBarcode(object, item, &error))
        return placeholder(item, error);
    return item;
}

} // namespace

// The item keeps pointers to object and, when parentFont is set, to inheritedFont, so both must
// outlive it.
PreparedItem forDesign(const ReportObject &object, const ReportFont &inheritedFont)
{
    PreparedItem item;
    item.object = &object;
    item.rect = object.geometry;
    item.font = object.parentFont ? &inheritedFont : &object.font;
    item.qfont = item.font->toQFont();
    switch (object.kind) {
    case ReportObject::Kind::Memo: {
        item.type = PreparedItem::Type::Text;
        item.text = object.allowHtmlTags ? TextLayout::stripHtml(object.text) : object.text;
        // Overflow is measured on the text as displayed, which has HTML tags stripped when the
        // object allows them.
        item.clip = TextLayout::overflows(object, FontWidths(item.qfont), item.rect, item.text);
        return item;
    }
    case ReportObject::Kind::Barcode:
    case ReportObject::Kind::Barcode2D:
        return barcodeItem(object, item);
    case ReportObject::Kind::Picture:
        item.type = PreparedItem::Type::Picture;
        item.image = PictureData::decode(object.pictureData);
        if (item.image.isNull()) {
            const QString source = sourceText(object);
            return placeholder(item,
                               source.isEmpty() ? QStringLiteral("Bild") : QStringLiteral("Bild: ") + source);
        }
        return item;
    case ReportObject::Kind::Line:
        item.type = PreparedItem::Type::Line;
        return item;
    case ReportObject::Kind::Shape:
        item.type = PreparedItem::Type::Shape;
        return item;
    case ReportObject::Kind::Unknown:
        break;
    }
    // The Unknown kind ends here and shows its type name, or the object's name when the type name
    // is empty.
    return placeholder(item, object.typeName.isEmpty() ? object.name : object.typeName);
}

} // namespace ObjectItem
