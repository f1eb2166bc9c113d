#pragma once

#include "report/data/MemoryDataSet.h"
#include "report/model/ReportTemplate.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Helpers shared by the report tests: fixture paths, external readers of the output
// (pdftotext, pdftoppm, zbarimg, pdfimages, pdfinfo) and sample data for foreign templates.
namespace ReportTestSupport {

QString fixturesDir();
QString templatesDir();
// Every .fr3 file of the fixtures and of the project's templates.
QStringList allTemplateFiles();

// One data set per alias the template uses (bands and expressions), each with one row whose
// fields all hold `value` (digits, so that any barcode type accepts them).
std::vector<std::unique_ptr<MemoryDataSet>>
sampleDataFor(const ReportTemplate &report, const QString &value = QStringLiteral("1234567890"));

// Runs a tool and returns its standard output; `ok` false when it could not run or failed.
QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr, int timeoutMs = 60000);
bool haveTool(const QString &program);

// Text of a PDF (pdftotext -layout), decoded codes of its first page (zbarimg on a 300 dpi
// rendering), number of embedded images (pdfimages -list) and of pages (pdfinfo).
QString pdfText(const QString &pdf);
QStringList decodedCodes(const QString &pdf, int page = 1);
int pdfImageCount(const QString &pdf);
int pdfPageCount(const QString &pdf);

// Share of non-white pixels of an image (0..1).
double inkCoverage(const QImage &image);

} // namespace ReportTestSupport
