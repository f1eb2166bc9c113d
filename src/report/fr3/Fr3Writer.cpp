/*
 * Serializes a ReportTemplate into .fr3 XML text, collected as one QString in Output and encoded
 * as UTF-8 at the end. write emits the XML declaration, the report element with its attributes,
 * the Datasets and Variables lists, the report's kept raw children and then each page. writePage,
 * writeBand and writeObject recurse downward with depth + 1, and each level indents by two more
 * spaces. Output::attributes merges kept raw values, values computed from the schema's properties
 * and extra attributes, in read order first. writeFile passes the bytes through QSaveFile, so the
 * target is replaced only on a successful commit.
 */
#include "report/fr3/Fr3Writer.h"

#include "report/fr3/Fr3Schema.h"

#include <QSaveFile>
#include <QSet>

namespace {

// Attribute text with the character references the format's own writer uses: quotes, angle
// brackets, ampersands and control characters (line breaks inside texts) become &#n;.
QString escape(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (QChar c : value) {
        const ushort u = c.unicode();
        // Each matching UTF-16 unit becomes its decimal reference. A quote becomes &#34; and a
        // line feed becomes &#10;, so multi-line texts stay on one attribute line.
        if (u == '"' || u == '<' || u == '>' || u == '&' || u < 0x20)
            out += QStringLiteral("&#%1;").arg(u);
        else
            out += c;
    }
    return out;
}

class Output
{
public:
    // Every line break other than exactly "\n" is normalised to "\r\n", including an empty one.
    // The decimal separator is kept in the context that each property's write function receives.
    Output(const ReportTemplate &report) : m_lineBreak(report.lineBreak)
    {
        m_context.decimalSeparator = report.decimalSeparator;
        if (m_lineBreak != QLatin1String("\n"))
            m_lineBreak = QStringLiteral("\r\n");
    }

    // The start tag is left open so that attribute() calls can append to it. Every open must be
    // followed by endOpen. Depth 2, for example, gives four spaces of indentation.
    void open(int depth, const QString &tag)
    {
        m_text += QString(depth * 2, QLatin1Char(' ')) + QLatin1Char('<') + tag;
    }
    void attribute(const QString &name, const QString &value)
    {
        m_text += QLatin1Char(' ') + name + QStringLiteral("=\"") + escape(value) + QLatin1Char('"');
    }
    // With false the element self-closes and no close() may follow. With true the caller must
    // later call close() with the same depth and tag.
    void endOpen(bool hasChildren)
    {
        m_text += (hasChildren ? QStringLiteral(">") : QStringLiteral("/>")) + m_lineBreak;
    }
    void close(int depth, const QString &tag)
    {
        m_text += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("</") + tag + QLatin1Char('>') +
                  m_lineBreak;
    }
    void line(const QString &text) { m_text += text + m_lineBreak; }

    // Works in three passes. First, names in raw.order are written in the order they were read: a
    // kept raw value wins, otherwise a matching property writes the model's value, and names known
    // to neither are dropped. Next, properties not yet written are added when they differ from
    // their default, or when there is no read order (raw.order empty) and the property has
    // alwaysWrite. Last come extras not yet written. For example, order [Name, Left] with only
    // Name kept writes Name raw, then Left from the model, then any non-default Top.
    template <typename T>
    void attributes(const T &target, const QList<Fr3Property<T>> &properties, const RawAttributes &raw)
    {
        QSet<QString> written;
        for (const auto &name : raw.order) {
            if (written.contains(name))
                continue;
            if (raw.contains(name)) {
                attribute(name, raw.value(name));
            } else {
                const Fr3Property<T> *property = find(properties, name);
                if (!property)
                    continue;
                attribute(name, property->write(target, m_context));
                // An alias writes the same value under another name, so its target is marked as
                // written and is not emitted a second time.
                if (!property->aliasOf.isEmpty())
                    written.insert(property->aliasOf);
            }
            written.insert(name);
        }
        const bool created = raw.order.isEmpty();
        for (const auto &p : properties) {
            // Alias properties are skipped here and are written only where their name appears in
            // the read order.
            if (written.contains(p.name) || !p.aliasOf.isEmpty())
                continue;
            if (!p.isDefault(target) || (created && p.alwaysWrite)) {
                attribute(p.name, p.write(target, m_context));
                written.insert(p.name);
            }
        }
        for (const auto &extra : raw.extras) {
            if (!written.contains(extra.first)) {
                attribute(extra.first, extra.second);
                written.insert(extra.first);
            }
        }
    }

    // Writes a kept element as it was read: its attributes in stored order, and text-only content
    // inline on one line. An element with neither text nor children self-closes. When an element
    // has children, its text is not written.
    void raw(const RawElement &element, int depth)
    {
        open(depth, element.tag);
        for (const auto &a : element.attributes)
            attribute(a.first, a.second);
        if (!element.text.isEmpty() && element.children.isEmpty()) {
            m_text += QLatin1Char('>') + escape(element.text) + QStringLiteral("</") + element.tag +
                      QLatin1Char('>') + m_lineBreak;
            return;
        }
        endOpen(!element.children.isEmpty());
        if (element.children.isEmpty())
            return;
        for (const auto &child : element.children)
            raw(child, depth + 1);
        close(depth, element.tag);
    }

    const QString &text() const { return m_text; }

private:
    // Linear search that returns the first property with exactly this name, or nullptr.
    template <typename T>
    static const Fr3Property<T> *find(const QList<Fr3Property<T>> &properties, const QString &name)
    {
        for (const auto &p : properties)
            if (p.name == name)
                return &p;
        return nullptr;
    }

    QString m_text;
    QString m_lineBreak;
    Fr3Context m_context;
};

// Objects of Unknown kind are written solely from their kept raw element, so their tag and
// attributes come back unchanged. Other objects get their tag and properties from the schema,
// followed by their kept raw children.
void writeObject(Output &out, const ReportObject &object, int depth)
{
    if (object.kind == ReportObject::Kind::Unknown) {
        out.raw(object.raw, depth);
        return;
    }
    const QString tag = Fr3Schema::objectTag(object);
    out.open(depth, tag);
    out.attributes(object, Fr3Schema::objectProperties(object.kind), object.attributes);
    out.endOpen(!object.rawChildren.isEmpty());
    if (object.rawChildren.isEmpty())
        return;
    for (const auto &child : object.rawChildren)
        out.raw(child, depth + 1);
    out.close(depth, tag);
}

void writeBand(Output &out, const ReportBand &band, int depth)
{
    const QString tag = Fr3Schema::bandTag(band.kind);
    out.open(depth, tag);
    out.attributes(band, Fr3Schema::bandProperties(), band.attributes);
    // The band is self-closing only when it has neither objects nor kept raw children. Objects are
    // written before the raw children.
    const bool children = !band.objects.isEmpty() || !band.rawChildren.isEmpty();
    out.endOpen(children);
    if (!children)
        return;
    for (const auto &object : band.objects)
        writeObject(out, object, depth + 1);
    for (const auto &child : band.rawChildren)
        out.raw(child, depth + 1);
    out.close(depth, tag);
}

void writePage(Output &out, const ReportPage &page, int depth)
{
    const QString tag = Fr3Schema::pageTag();
    out.open(depth, tag);
    out.attributes(page, Fr3Schema::pageProperties(), page.attributes);
    // Children are written in a fixed order: bands first, then objects placed directly on the
    // page, then kept raw elements.
    const bool children = !page.bands.isEmpty() || !page.objects.isEmpty() || !page.rawChildren.isEmpty();
    out.endOpen(children);
    if (!children)
        return;
    for (const auto &band : page.bands)
        writeBand(out, band, depth + 1);
    for (const auto &object : page.objects)
        writeObject(out, object, depth + 1);
    for (const auto &child : page.rawChildren)
        out.raw(child, depth + 1);
    out.close(depth, tag);
}

} // namespace

QByteArray Fr3Writer::write(const ReportTemplate &report) const
{
    Output out(report);
    out.line(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"));
    out.open(0, Fr3Schema::reportTag());
    out.attributes(report, Fr3Schema::reportProperties(), report.attributes);
    // The report element is always opened with children, so the close at the end always matches
    // it.
    out.endOpen(true);
    // The Datasets and Variables wrappers appear only when their lists are non-empty. Each entry
    // is a self-closing item element.
    if (!report.dataSets.isEmpty()) {
        out.open(1, QStringLiteral("Datasets"));
        out.endOpen(true);
        for (const auto &ref : report.dataSets) {
            out.open(2, QStringLiteral("item"));
            out.attributes(ref, Fr3Schema::dataSetReferenceProperties(), ref.attributes);
            out.endOpen(false);
        }
        out.close(1, QStringLiteral("Datasets"));
    }
    if (!report.variables.isEmpty()) {
        out.open(1, QStringLiteral("Variables"));
        out.endOpen(true);
        for (const auto &variable : report.variables) {
            out.open(2, QStringLiteral("item"));
            out.attributes(variable, Fr3Schema::variableProperties(), variable.attributes);
            out.endOpen(false);
        }
        out.close(1, QStringLiteral("Variables"));
    }
    for (const auto &child : report.rawChildren)
        out.raw(child, 1);
    for (const auto &page : report.pages)
        writePage(out, page, 1);
    out.close(0, Fr3Schema::reportTag());
    return out.text().toUtf8();
}

ReportResult Fr3Writer::writeFile(const ReportTemplate &report, const QString &path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // write also makes commit() fail, so both failure paths report the path together with the
    // device's error text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ReportResult::failure(QStringLiteral("Die Vorlage \"%1\" kann nicht gespeichert werden: %2")
                                         .arg(path, file.errorString()));
    file.write(write(report));
    if (!file.commit())
        return ReportResult::failure(QStringLiteral("Die Vorlage \"%1\" kann nicht gespeichert werden: %2")
                                         .arg(path, file.errorString()));
    return ReportResult::success();
}
