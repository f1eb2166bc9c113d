/*
 * Maps template symbology names to zint symbols, runs zint's encoder and vector renderer, and
 * copies the result into a BarcodeGraphic of rectangles, hexagons, circles and text labels in
 * module units. A fixed table pairs each name with its zint symbol and a 2-D flag; lookups ignore
 * case and take the first match. encode derives zint's input mode, quiet zone, error level and
 * check digit from the Options before encoding. Every failure returns a German message in
 * Result.error and leaves the graphic empty.
 */
#include "report/barcode/BarcodeEncoder.h"

#include <zint.h>

#include <QList>
#include <QPair>

#include <memory>

namespace {

struct Symbology
{
    const char *name;
    int zint;
    // Selects the quiet-zone, error-level and encoding handling in encode, and which list
    // knownTypes returns.
    bool twoD;
};

// Symbology names of the template vocabulary and the zint symbol that encodes each.
const QList<Symbology> &symbologies()
{
    // Built once on first use. Several names share one zint symbol, so e.g. bcCode128A and
    // bcCode128C encode identically; table order is the order knownTypes returns.
    static const QList<Symbology> list = {
        {"bcCode128", BARCODE_CODE128, false},
        {"bcCode128A", BARCODE_CODE128, false},
        {"bcCode128B", BARCODE_CODE128B, false},
        {"bcCode128C", BARCODE_CODE128, false},
        {"bcCodeEAN128", BARCODE_GS1_128, false},
        {"bcCodeEAN128A", BARCODE_GS1_128, false},
        {"bcCodeEAN128B", BARCODE_GS1_128, false},
        {"bcCodeEAN128C", BARCODE_GS1_128, false},
        {"bcCode39", BARCODE_CODE39, false},
        {"bcCode39Extended", BARCODE_EXCODE39, false},
        {"bcCode93", BARCODE_CODE93, false},
        {"bcCode93Extended", BARCODE_CODE93, false},
        {"bcCodeEAN8", BARCODE_EANX, false},
        {"bcCodeEAN13", BARCODE_EANX, false},
        {"bcCodeUPC_A", BARCODE_UPCA, false},
        {"bcCodeUPC_E0", BARCODE_UPCE, false},
        {"bcCodeUPC_E1", BARCODE_UPCE, false},
        {"bcCodeUPC_Supp2", BARCODE_EANX, false},
        {"bcCodeUPC_Supp5", BARCODE_EANX, false},
        {"bcCode_2_5_interleaved", BARCODE_C25INTER, false},
        {"bcCode_2_5_industrial", BARCODE_C25IND, false},
        {"bcCode_2_5_matrix", BARCODE_C25STANDARD, false},
        {"bcCodeITF14", BARCODE_ITF14, false},
        {"bcCodeMSI", BARCODE_MSI_PLESSEY, false},
        {"bcCodePostNet", BARCODE_POSTNET, false},
        {"bcCodeCodabar", BARCODE_CODABAR, false},
        {"bcCodeUSPSIntelligentMail", BARCODE_USPS_IMAIL, false},
        {"bcCodeQR", BARCODE_QRCODE, true},
        {"bcCodeMicroQR", BARCODE_MICROQR, true},
        {"bcCodeDataMatrix", BARCODE_DATAMATRIX, true},
        {"bcCodePDF417", BARCODE_PDF417, true},
        {"bcCodeAztec", BARCODE_AZTEC, true},
        {"bcCodeMaxiCode", BARCODE_MAXICODE, true},
    };
    return list;
}

const Symbology *find(const QString &type)
{
    // A linear, case-insensitive scan: "BCCODEQR" finds bcCodeQR.
    for (const auto &s : symbologies())
        if (type.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Lets the unique_ptr in encode free the zint symbol on every return path, including the error
// returns.
struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

bool BarcodeEncoder::isKnownType(const QString &type)
{
    return find(type) != nullptr;
}

QStringList BarcodeEncoder::knownTypes(bool twoDimensional)
{
    QStringList names;
    for (const auto &s : symbologies())
        if (s.twoD == twoDimensional)
            names << QLatin1String(s.name);
    return names;
}

bool BarcodeEncoder::isTwoDimensional(const QString &type)
{
    const Symbology *s = find(type);
    // Unknown names count as not two-dimensional.
    return s && s->twoD;
}

BarcodeEncoder::Result BarcodeEncoder::encode(const QString &type, const QString &data,
                                              const Options &options)
{
    Result result;
    const Symbology *symbology = find(type);
    if (!symbology) {
        result.error = QStringLiteral("Die Barcodeart \"%1\" wird nicht unterstützt.").arg(type);
        return result;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        result.error = QStringLiteral("Der Barcode kann nicht erzeugt werden (kein Speicher).");
        return result;
    }
    symbol->symbology = symbology->zint;
    // zint receives the text as UTF-8, matching the toUtf8 conversion below.
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = options.showText ? 1 : 0;
    symbol->scale = 0.5f; // one vector unit per module
    QByteArray bytes = data.toUtf8();
    if (symbology->twoD) {
        // The quiet zone, in modules, is set both horizontally and vertically.
        symbol->whitespace_width = options.quietZone;
        symbol->whitespace_height = options.quietZone;
        if (symbology->zint == BARCODE_QRCODE || symbology->zint == BARCODE_MICROQR) {
            static const QStringList levels = {QStringLiteral("ecL"), QStringLiteral("ecM"),
                                               QStringLiteral("ecQ"), QStringLiteral("ecH")};
            const qsizetype level = levels.indexOf(options.errorLevel);
            // Level index 0..3 becomes option_1 1..4, e.g. "ecQ" gives 3; an unrecognised name
            // falls back to 1, the same as ecL.
            symbol->option_1 = level < 0 ? 1 : int(level) + 1;
        }
        // QR codes carry text beyond ASCII as UTF-8 bytes, which phones and scanners read as such
        // (zint's default would pick Latin-1, which readers tend to take for Shift JIS); the
        // byte-order-mark variant puts the mark in front. Other 2-D codes keep zint's choice.
        const bool qr = symbology->zint == BARCODE_QRCODE || symbology->zint == BARCODE_MICROQR;
        bool ascii = true;
        // Any byte of 0x80 or above means the UTF-8 text is not plain ASCII.
        for (char c : bytes)
            ascii = ascii && uchar(c) < 0x80;
        // The two explicit encoding names apply to every 2-D symbology, whereas the automatic
        // switch for non-ASCII text applies only to QR and Micro QR. DATA_MODE hands zint the
        // bytes as given, here with the three byte-order-mark bytes in front.
        if (options.encoding.compare(QLatin1String("qrUTF8BOM"), Qt::CaseInsensitive) == 0) {
            symbol->input_mode = DATA_MODE;
            bytes.prepend("\xEF\xBB\xBF");
        } else if (options.encoding.compare(QLatin1String("qrUTF8NoBOM"), Qt::CaseInsensitive) == 0 ||
                   (qr && !ascii)) {
            symbol->input_mode = DATA_MODE;
        }
        // Human-readable text of 2-D codes is drawn by the painter from the data.
        symbol->show_hrt = 0;
    } else if (options.checksum) {
        // Only these symbologies get the check-digit option; for other 1-D codes options.checksum
        // has no effect, and 2-D codes never reach this branch.
        switch (symbology->zint) {
        case BARCODE_CODE39:
        case BARCODE_EXCODE39:
        case BARCODE_C25INTER:
        case BARCODE_C25IND:
        case BARCODE_C25STANDARD:
            symbol->option_2 = 1;
            break;
        default:
            break;
        }
    }
    if (symbology->zint == BARCODE_GS1_128) {
        // This replaces any input mode set above. Data written with parenthesised application
        // identifiers, such as "(01)09501101530003", also turns on GS1PARENS_MODE.
        symbol->input_mode = GS1_MODE | (bytes.contains('(') ? GS1PARENS_MODE : 0);
    }

    const int encoded = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()));
    // Results below ZINT_ERROR are warnings and still produce a graphic.
    if (encoded >= ZINT_ERROR) {
        result.error = QStringLiteral("Der Wert \"%1\" kann nicht als Barcode \"%2\" dargestellt werden: %3")
                           .arg(data, type, QString::fromLatin1(symbol->errtxt));
        return result;
    }
    // Renders to vector primitives with no rotation; a missing vector counts as a failure as well.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        result.error = QStringLiteral("Der Barcode \"%1\" kann nicht gezeichnet werden: %2")
                           .arg(type, QString::fromLatin1(symbol->errtxt));
        return result;
    }

    auto graphic = std::make_shared<BarcodeGraphic>();
    graphic->twoDimensional = symbology->twoD;
    // At scale 0.5 one vector unit is one module.
    const zint_vector *vector = symbol->vector;
    graphic->size = QSizeF(vector->width, vector->height);
    double barsBottom = 0.0;
    for (const zint_vector_rect *r = vector->rectangles; r; r = r->next) {
        if (r->colour == 8)
            continue; // white
        graphic->bars.append(QRectF(r->x, r->y, r->width, r->height));
        // Tracks the lowest edge of any dark bar, e.g. bars at y 0 with height 50 give 50, which
        // excludes zint's text area below the bars.
        barsBottom = std::max(barsBottom, double(r->y + r->height));
    }
    for (const zint_vector_hexagon *h = vector->hexagons; h; h = h->next)
        graphic->hexagons.append({QPointF(h->x, h->y), h->diameter});
    for (const zint_vector_circle *c = vector->circles; c; c = c->next)
        graphic->circles.append({QPointF(c->x, c->y), c->diameter, c->width, c->colour != 0});
    for (const zint_vector_string *s = vector->strings; s; s = s->next) {
        // zint alignments 1 and 2 are kept and any other value becomes 0.
        const int align = s->halign == 1 ? 1 : (s->halign == 2 ? 2 : 0);
        graphic->labels.append(
            {s->x, align, QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)});
    }
    if (symbology->twoD && options.showText)
        graphic->labels.append({graphic->size.width() / 2.0, 0, data});
    // 1-D graphics are cut to the bottom of the bars, e.g. a vector 60 high with bars ending at 50
    // gets size and barsHeight 50; 2-D graphics keep zint's full height.
    graphic->barsHeight = symbology->twoD ? graphic->size.height() : barsBottom;
    if (!symbology->twoD)
        graphic->size.setHeight(barsBottom);
    result.graphic = graphic;
    return result;
}
