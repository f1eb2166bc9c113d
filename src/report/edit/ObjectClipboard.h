#pragma once

#include "report/model/ReportObject.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Objects on the clipboard travel as a small .fr3 template (one page holding them), so what is
// copied keeps everything the file format keeps, and a copy pasted into a text editor is readable.
namespace ObjectClipboard {

// The clipboard's format name for copied objects.
QString mimeType();
QByteArray toFr3(const QList<ReportObject> &objects);
// The objects of every page and band of `data`, or an empty list when it is not a template.
QList<ReportObject> fromFr3(const QByteArray &data);

} // namespace ObjectClipboard
