/*
 * Loads a report template from a file or from bytes into a ReportTemplate. readFile checks the
 * path and size, and readData parses the bytes into a generic RawElement tree under depth, element
 * and attribute bounds, checks the root tag, then maps the tree onto pages, bands, objects, data
 * set references and variables. readAttributes feeds each attribute to the schema's property
 * readers; attributes that cannot be read are kept as extras and elements that are not recognised
 * are kept raw, so their content survives in the model. Problems that do not stop reading go
 * through note, which passes each distinct key to the protocol sink once per readData call.
 */
#include "report/fr3/Fr3Reader.h"

#include "report/fr3/Fr3Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// Templates are files from anywhere. Real ones nest six levels and hold a few thousand elements;
// these bounds keep a crafted file from exhausting the stack (the tree is copied, compared and
// destroyed recursively) or the memory.
constexpr qsizetype maxTemplateBytes = 64 * 1024 * 1024;
constexpr qsizetype maxElementDepth = 64;
constexpr qint64 maxElements = 200000;
constexpr qint64 maxAttributes = 1000000;

// Parses the whole document into a generic tree first; the model is built from that tree.
bool parseTree(const QByteArray &data, RawElement &root, QString &error)
{
    // `stack` points at the elements still open. A parent's child list only grows after its open
    // child has been closed and popped, so the pointer to `children.last()` stays valid while that
    // child is on top.
    QXmlStreamReader xml(data);
    QList<RawElement *> stack;
    bool haveRoot = false;
    qint64 elements = 0, attributes = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Checked before pushing, so at most 64 elements are ever open at once.
            if (stack.size() >= maxElementDepth) {
                error = QStringLiteral("Elemente sind tiefer als %1 Ebenen verschachtelt (Zeile %2)")
                            .arg(maxElementDepth)
                            .arg(xml.lineNumber());
                return false;
            }
            attributes += xml.attributes().size();
            // Counts are running totals over the whole file, and the check happens before the
            // element is built, so the limit is hit before its memory is spent.
            if (++elements > maxElements || attributes > maxAttributes) {
                error = QStringLiteral("mehr als %1 Elemente oder %2 Attribute")
                            .arg(maxElements)
                            .arg(maxAttributes);
                return false;
            }
            RawElement element;
            element.tag = xml.name().toString();
            for (const auto &a : xml.attributes())
                element.attributes.append({a.qualifiedName().toString(), a.value().toString()});
            if (stack.isEmpty()) {
                // A second top-level element is rejected here, after the first one has closed.
                if (haveRoot) {
                    error = QStringLiteral("mehr als ein Wurzelelement");
                    return false;
                }
                root = element;
                haveRoot = true;
                // The stack points into the caller's `root`, not the local copy, so children are
                // appended directly into the returned tree.
                stack.append(&root);
            } else {
                stack.last()->children.append(element);
                stack.append(&stack.last()->children.last());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            stack.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Whitespace-only text is dropped, and text split by comments or entities is joined
            // into one string on the element.
            if (!stack.isEmpty() && !xml.isWhitespace())
                stack.last()->text += xml.text();
            break;
        default:
            break;
        }
    }
    // The reader stops at its first error with atEnd true, so the error is checked after the loop
    // and reported with its position.
    if (xml.hasError()) {
        error = QStringLiteral("%1 (Zeile %2, Spalte %3)")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber())
                    .arg(xml.columnNumber());
        return false;
    }
    if (!haveRoot) {
        error = QStringLiteral("die Datei enthält kein XML-Element");
        return false;
    }
    return true;
}

// The decimal separator the file was written with: the first fractional size found.
QChar detectDecimalSeparator(const RawElement &element)
{
    // Searched depth-first, each element's own attributes in file order before its children. Only
    // these size and position attributes are looked at, and the first one holding ',' or '.'
    // decides: Left="1,5" gives ','. A file with only whole numbers gives a null QChar.
    static const QStringList numeric = {QStringLiteral("Left"),       QStringLiteral("Top"),
                                        QStringLiteral("Width"),      QStringLiteral("Height"),
                                        QStringLiteral("PaperWidth"), QStringLiteral("PaperHeight"),
                                        QStringLiteral("LeftMargin"), QStringLiteral("TopMargin")};
    for (const auto &a : element.attributes) {
        if (!numeric.contains(a.first))
            continue;
        if (a.second.contains(QLatin1Char(',')))
            return QLatin1Char(',');
        if (a.second.contains(QLatin1Char('.')))
            return QLatin1Char('.');
    }
    for (const auto &child : element.children) {
        const QChar c = detectDecimalSeparator(child);
        if (!c.isNull())
            return c;
    }
    return QChar();
}

bool isTrivialScript(const QString &script)
{
    // Case, line breaks and spaces are removed before comparing, so "Begin\n\nEnd." and an empty
    // script both count as trivial.
    QString s = script.simplified().toLower();
    s.remove(QLatin1Char(' '));
    return s.isEmpty() || s == QLatin1String("beginend.");
}

} // namespace

Fr3Reader::Fr3Reader(ReportProtocolSink protocol) : m_protocol(std::move(protocol)) {}

ReportResult Fr3Reader::readFile(const QString &path, ReportTemplate &result)
{
    const QFileInfo info(path);
    // The checks run in order: missing path, directory, not a regular file, then size, each with
    // its own message.
    if (path.isEmpty() || !info.exists())
        return ReportResult::failure(QStringLiteral("Die Vorlage \"%1\" wurde nicht gefunden!").arg(path));
    if (info.isDir())
        return ReportResult::failure(
            QStringLiteral("Die Vorlage \"%1\" ist ein Verzeichnis und keine Berichtsvorlage!").arg(path));
    // A pipe or device would block the read or never end.
    if (!info.isFile())
        return ReportResult::failure(
            QStringLiteral("Die Vorlage \"%1\" ist keine gewöhnliche Datei und keine Berichtsvorlage!")
                .arg(path));
    if (info.size() > maxTemplateBytes)
        return ReportResult::failure(
            QStringLiteral(
                "Die Vorlage \"%1\" ist mit %2 Bytes zu groß für eine Berichtsvorlage (höchstens %3).")
                .arg(path)
                .arg(info.size())
                .arg(maxTemplateBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReportResult::failure(
            QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden: %2").arg(path, file.errorString()));
    // Read no more than the limit even if the file grew after the check.
    const QByteArray data = file.read(maxTemplateBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return ReportResult::failure(
            QStringLiteral("Die Vorlage \"%1\" kann nicht gelesen werden: %2").arg(path, file.errorString()));
    return readData(data, path, result);
}

ReportResult Fr3Reader::readData(const QByteArray &data, const QString &source, ReportTemplate &result)
{
    // The source name and the set of reported keys are reset on each call, so each read reports
    // its own problems once.
    m_source = source;
    m_reported.clear();
    if (data.size() > maxTemplateBytes)
        return ReportResult::failure(
            QStringLiteral("Die Vorlage \"%1\" ist zu groß für eine Berichtsvorlage (höchstens %2 Bytes).")
                .arg(source)
                .arg(maxTemplateBytes));
    if (data.trimmed().isEmpty())
        return ReportResult::failure(
            QStringLiteral("Die Datei \"%1\" ist leer und keine Berichtsvorlage!").arg(source));

    // The tree is built and validated before `result` is touched; on any failure `result` keeps
    // its previous content.
    RawElement root;
    QString error;
    if (!parseTree(data, root, error))
        return ReportResult::failure(
            QStringLiteral("Die Datei \"%1\" ist keine lesbare Berichtsvorlage: %2").arg(source, error));
    if (root.tag != Fr3Schema::reportTag())
        return ReportResult::failure(
            QStringLiteral("Die Datei \"%1\" ist keine Berichtsvorlage (Wurzelelement \"%2\" statt \"%3\")!")
                .arg(source, root.tag, Fr3Schema::reportTag()));

    ReportTemplate t;
    const QChar separator = detectDecimalSeparator(root);
    // A null separator keeps the ReportTemplate default.
    if (!separator.isNull())
        t.decimalSeparator = separator;
    // A single CRLF anywhere in the data makes CRLF the line break for the whole template.
    t.lineBreak = data.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    readAttributes(t, Fr3Schema::reportProperties(), root, t.attributes);
    // The script text is read from the root attribute; a non-trivial script gets only a notice,
    // under the fixed key "script", so it is shown once per read.
    if (!isTrivialScript(root.attribute(QStringLiteral("ScriptText.Text"))))
        note(QStringLiteral("script"),
             QStringLiteral("Vorlage \"%1\": Das Skript der Vorlage wird nicht ausgeführt.").arg(m_source));

    // Each top-level child is put into its own list by tag; passive and unknown elements go into
    // rawChildren, and only unknown ones are reported.
    for (const auto &child : root.children) {
        if (child.tag == Fr3Schema::pageTag()) {
            t.pages.append(readPage(child));
        } else if (child.tag == QLatin1String("Datasets")) {
            for (const auto &item : child.children) {
                ReportDataSetReference ref;
                readAttributes(ref, Fr3Schema::dataSetReferenceProperties(), item, ref.attributes);
                t.dataSets.append(ref);
            }
        } else if (child.tag == QLatin1String("Variables")) {
            for (const auto &item : child.children) {
                ReportVariable variable;
                readAttributes(variable, Fr3Schema::variableProperties(), item, variable.attributes);
                t.variables.append(variable);
            }
        } else {
            if (!Fr3Schema::isPassiveElement(child.tag))
                reportUnknownElement(child);
            t.rawChildren.append(child);
        }
    }
    result = std::move(t);
    return ReportResult::success();
}

// Every attribute name is appended to `order`, handled or not. The first property with the same
// name reads the value; an unknown name, or a value the reader rejects, keeps the attribute with
// its original text in `extras`. An invalid value is keyed with the value itself, an unknown
// property by element and name only, and passive attributes are kept without a notice.
template <typename T, typename Properties>
void Fr3Reader::readAttributes(T &target, const Properties &properties, const RawElement &element,
                               RawAttributes &attributes)
{
    for (const auto &a : element.attributes) {
        attributes.order.append(a.first);
        bool handled = false;
        bool known = false;
        for (const auto &p : properties) {
            if (p.name == a.first) {
                known = true;
                handled = p.read(target, a.second);
                break;
            }
        }
        if (handled)
            continue;
        attributes.extras.append(a);
        if (known) {
            note(element.tag + QLatin1Char('/') + a.first + QLatin1Char('=') + a.second,
                 QStringLiteral(
                     "Vorlage \"%1\": Der Wert \"%2\" von \"%3\" in \"%4\" ist ungültig und wird übergangen.")
                     .arg(m_source, a.second, a.first, element.tag));
        } else if (!Fr3Schema::isPassiveAttribute(a.first)) {
            note(element.tag + QLatin1Char('/') + a.first,
                 QStringLiteral(
                     "Vorlage \"%1\": Die Eigenschaft \"%2\" von \"%3\" ist unbekannt und wird übergangen.")
                     .arg(m_source, a.first, element.tag));
        }
    }
}

ReportPage Fr3Reader::readPage(const RawElement &element)
{
    ReportPage page;
    readAttributes(page, Fr3Schema::pageProperties(), element, page.attributes);
    for (const auto &child : element.children) {
        // Band tags are tested before object tags; anything neither band, object nor passive goes
        // through readObject, which stores it raw as an Unknown object and reports it.
        if (const auto kind = Fr3Schema::bandKind(child.tag)) {
            page.bands.append(readBand(child, *kind));
        } else if (Fr3Schema::objectKind(child.tag)) {
            page.objects.append(readObject(child));
        } else if (Fr3Schema::isPassiveElement(child.tag)) {
            page.rawChildren.append(child);
        } else {
            // Unknown page content may be a band or an object; keep it in place among the objects.
            page.objects.append(readObject(child));
        }
    }
    return page;
}

ReportBand Fr3Reader::readBand(const RawElement &element, ReportBand::Kind kind)
{
    ReportBand band;
    band.kind = kind;
    readAttributes(band, Fr3Schema::bandProperties(), element, band.attributes);
    for (const auto &child : element.children) {
        if (Fr3Schema::isPassiveElement(child.tag))
            band.rawChildren.append(child);
        else
            band.objects.append(readObject(child));
    }
    return band;
}

ReportObject Fr3Reader::readObject(const RawElement &element)
{
    ReportObject object;
    const auto kind = Fr3Schema::objectKind(element.tag);
    // An unrecognised tag keeps the whole element, children included, in `raw`, with only its Name
    // taken out.
    if (!kind) {
        object.kind = ReportObject::Kind::Unknown;
        object.raw = element;
        object.name = element.attribute(QStringLiteral("Name"));
        reportUnknownElement(element);
        return object;
    }
    object.kind = *kind;
    object.typeName = element.tag;
    readAttributes(object, Fr3Schema::objectProperties(*kind), element, object.attributes);
    // Children of an object are never interpreted: all are kept raw, and only the non-passive ones
    // are reported.
    for (const auto &child : element.children) {
        if (!Fr3Schema::isPassiveElement(child.tag))
            reportUnknownElement(child);
        object.rawChildren.append(child);
    }
    return object;
}

void Fr3Reader::reportUnknownElement(const RawElement &element)
{
    // The key holds only the tag, so each unknown tag is reported once per read wherever it
    // appears.
    note(QStringLiteral("<") + element.tag,
         QStringLiteral("Vorlage \"%1\": Das Element \"%2\" ist unbekannt und wird nicht gedruckt.")
             .arg(m_source, element.tag));
}

void Fr3Reader::note(const QString &key, const QString &line)
{
    // The key is recorded even without a sink, so deduplication behaves the same whether or not a
    // protocol is attached.
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    if (m_protocol)
        m_protocol(line);
}
