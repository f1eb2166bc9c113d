#pragma once

#include "report/barcode/BarcodeEncoder.h"
#include "report/paint/PreparedItem.h"

#include <QString>

class ReportFont;
class ReportObject;

// Turning one template object into a prepared item: the parts the layout and the designer's
// canvas share, so that an object looks on the design surface as it prints.
namespace ObjectItem {

// The encoder options a barcode object asks for.
BarcodeEncoder::Options barcodeOptions(const ReportObject &object);

// Chooses the module size at which the encoded code in `item.barcode` stays inside `item.rect`
// and stores it in `item.moduleWidth`. False, with a German `error`, when the modules would be
// smaller than a scanner reads.
bool fitBarcode(const ReportObject &object, PreparedItem &item, QString *error);

// A value the symbology `barType` accepts, shown on the design surface for codes whose value
// only comes with the data (a field or an expression). Empty for an unknown type.
QString sampleBarcodeValue(const QString &barType);

// The item that shows `object` on the design surface, without data: memo text as it stands
// (its [expressions] literally), barcodes with their literal value or a sample value valid for
// their symbology, pictures with their stored image, lines and shapes as they print. Its rect is
// the object's geometry (relative to its band). An object that cannot be drawn as printed (a
// value the symbology rejects, a code too small for its box, an element the engine does not
// know) becomes a Placeholder item whose text says why. `inheritedFont` is the band's or page's
// font for objects that take it. The item points to `object` and to the font it uses: both must
// outlive it.
PreparedItem forDesign(const ReportObject &object, const ReportFont &inheritedFont);

} // namespace ObjectItem
