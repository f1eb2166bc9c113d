#pragma once

#include "report/fr3/Fr3Property.h"
#include "report/model/ReportBand.h"
#include "report/model/ReportObject.h"
#include "report/model/ReportPage.h"
#include "report/model/ReportTemplate.h"

#include <QList>
#include <QString>

#include <optional>

// The part of the .fr3 vocabulary this engine understands: element names of bands and objects,
// the attributes mapped onto the model, and the attributes and elements that are known but have
// no effect on printing (kept silently). Shared by Fr3Reader and Fr3Writer.
class Fr3Schema
{
public:
    static QString reportTag() { return QStringLiteral("TfrxReport"); }
    static QString pageTag() { return QStringLiteral("TfrxReportPage"); }

    static std::optional<ReportBand::Kind> bandKind(const QString &tag);
    static QString bandTag(ReportBand::Kind kind);
    static std::optional<ReportObject::Kind> objectKind(const QString &tag);
    static QString objectTag(const ReportObject &object);

    static const QList<Fr3Property<ReportTemplate>> &reportProperties();
    static const QList<Fr3Property<ReportDataSetReference>> &dataSetReferenceProperties();
    static const QList<Fr3Property<ReportVariable>> &variableProperties();
    static const QList<Fr3Property<ReportPage>> &pageProperties();
    static const QList<Fr3Property<ReportBand>> &bandProperties();
    static const QList<Fr3Property<ReportObject>> &objectProperties(ReportObject::Kind kind);

    // Attributes known to have no effect on printing (designer guides, script hooks, preview
    // options); kept and written back without a protocol line.
    static bool isPassiveAttribute(const QString &name);
    // Elements known and kept without being interpreted (the data page, format lists).
    static bool isPassiveElement(const QString &tag);
};
