#pragma once

#include "report/model/RawElement.h"
#include "report/model/ReportResult.h"
#include "report/model/ReportTemplate.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// Reads templates in the .fr3 XML vocabulary into the model. What the model does not interpret is
// kept (attributes as raw text, elements whole) so that saving gives it back; each unknown
// element or attribute name is reported once per read on the protocol sink, never fatal.
class Fr3Reader
{
public:
    explicit Fr3Reader(ReportProtocolSink protocol = {});

    // Reads the file at `path`. A missing or unreadable file, or one that is not a template,
    // gives a failure naming the file; `result` is then left as it was.
    ReportResult readFile(const QString &path, ReportTemplate &result);
    // Reads template text; `source` names it in messages (usually the file name).
    ReportResult readData(const QByteArray &data, const QString &source, ReportTemplate &result);

private:
    template <typename T, typename Properties>
    void readAttributes(T &target, const Properties &properties, const RawElement &element,
                        RawAttributes &attributes);
    ReportPage readPage(const RawElement &element);
    ReportBand readBand(const RawElement &element, ReportBand::Kind kind);
    ReportObject readObject(const RawElement &element);
    void reportUnknownElement(const RawElement &element);
    void note(const QString &key, const QString &line);

    ReportProtocolSink m_protocol;
    QString m_source;
    QSet<QString> m_reported;
};
