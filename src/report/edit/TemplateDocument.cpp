/*
 * Holds one editable template and applies every edit through commands on its undo stack. Public
 * edit methods check ObjectRef and ContainerRef positions, build a command with before and after
 * values, and push it; the push runs redo at once. Commands write through mutableObject,
 * mutableObjects and mutableTemplate. They end with notifyObjectsChanged for value edits or
 * notifyStructureChanged when object or band lists change, and both also emit templateChanged.
 * Object and band names stay unique without regard to case through takenNames and claimFreeName.
 */
#include "report/edit/TemplateDocument.h"

#include "report/fr3/Fr3Writer.h"
#include "report/model/ReportUnits.h"

#include <QRegularExpression>
#include <QSet>
#include <QUndoCommand>

#include <algorithm>
#include <numeric>

namespace {

// `wanted` when it is free (names compare without case), else its stem without trailing digits
// (or `fallbackStem`) with the smallest free number; the name returned is added to `taken`.
QString claimFreeName(const QString &wanted, const QString &fallbackStem, QSet<QString> &taken)
{
    if (!wanted.isEmpty() && !taken.contains(wanted.toLower())) {
        taken.insert(wanted.toLower());
        return wanted;
    }
    // Example: with "text3" taken, "Text3" becomes "Text1" if that is free, else "Text2" and so
    // on. An empty or all-digit wanted name uses the fallback stem, so "" with stem "Objekt" gives
    // "Objekt1" or the next free number.
    static const QRegularExpression trailingDigits(QStringLiteral("\\d+$"));
    QString stem = wanted;
    stem.remove(trailingDigits);
    if (stem.isEmpty())
        stem = fallbackStem;
    // Ends because taken holds finitely many names.
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!taken.contains(candidate.toLower())) {
            taken.insert(candidate.toLower());
            return candidate;
        }
    }
}

// Replaces whole object values; undo puts the earlier values back. Covers every property edit,
// moves and resizes alike, since objects are plain values.
class ChangeObjectsCommand : public QUndoCommand
{
public:
    ChangeObjectsCommand(TemplateDocument &document, QList<ObjectRef> refs, QList<ReportObject> before,
                         QList<ReportObject> after, const QString &text, int mergeKey)
        : QUndoCommand(text), m_document(document), m_refs(std::move(refs)), m_before(std::move(before)),
          m_after(std::move(after)), m_mergeKey(mergeKey)
    {
    }

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }
    // A positive mergeKey becomes the command id, and QUndoStack then offers a following command
    // with the same id to mergeWith. Returning -1 means the command never merges.
    int id() const override { return m_mergeKey > 0 ? m_mergeKey : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // In this file only this class returns positive ids, and the cast relies on that.
        const auto *next = static_cast<const ChangeObjectsCommand *>(other);
        if (next->m_refs != m_refs)
            return false;
        // Keeping m_before and taking the newer m_after turns a run of edits on the same objects
        // into one undo step. Example: moves by 2, 3 and 1 units become one step that undoes all 6
        // units.
        m_after = next->m_after;
        return true;
    }

private:
    void apply(const QList<ReportObject> &values)
    {
        for (qsizetype i = 0; i < m_refs.size(); ++i) {
            // References that no longer resolve are skipped.
            if (ReportObject *object = m_document.mutableObject(m_refs.at(i)))
                *object = values.at(i);
        }
        m_document.notifyObjectsChanged(m_refs);
    }

    TemplateDocument &m_document;
    QList<ObjectRef> m_refs;
    QList<ReportObject> m_before;
    QList<ReportObject> m_after;
    int m_mergeKey;
};

// Appends objects to one container; undo removes them from its end again.
class InsertObjectsCommand : public QUndoCommand
{
public:
    InsertObjectsCommand(TemplateDocument &document, ContainerRef container, QList<ReportObject> objects,
                         const QString &text)
        : QUndoCommand(text), m_document(document), m_container(container), m_objects(std::move(objects))
    {
    }

    void redo() override
    {
        if (QList<ReportObject> *list = m_document.mutableObjects(m_container))
            list->append(m_objects);
        m_document.notifyStructureChanged();
    }

    void undo() override
    {
        // Cuts as many objects from the end as redo appended. This is correct because later
        // commands are undone first, so nothing else sits after them. The size is clamped at zero.
        if (QList<ReportObject> *list = m_document.mutableObjects(m_container))
            list->resize(std::max<qsizetype>(0, list->size() - m_objects.size()));
        m_document.notifyStructureChanged();
    }

private:
    TemplateDocument &m_document;
    ContainerRef m_container;
    QList<ReportObject> m_objects;
};

// Removes objects from anywhere in the template; undo puts each back at its old index.
class RemoveObjectsCommand : public QUndoCommand
{
public:
    RemoveObjectsCommand(TemplateDocument &document, QList<ObjectRef> refs, const QString &text)
        : QUndoCommand(text), m_document(document), m_refs(std::move(refs))
    {
        // Ascending order: reinserting in this order restores every index.
        std::sort(m_refs.begin(), m_refs.end());
        // Duplicates are removed, so one object is neither removed nor reinserted twice.
        m_refs.erase(std::unique(m_refs.begin(), m_refs.end()), m_refs.end());
        // The objects are captured now, so every ref must resolve; removeObjects filters out
        // invalid refs before building the command.
        for (const ObjectRef &ref : m_refs)
            m_objects.append(*m_document.object(ref));
    }

    void redo() override
    {
        // Removing in descending order keeps the indices still to be processed valid. Refs 2 and 5
        // in one list remove 5, then 2; undo reinserts 2, then 5, at their old places.
        for (qsizetype i = m_refs.size() - 1; i >= 0; --i) {
            const ObjectRef &ref = m_refs.at(i);
            if (QList<ReportObject> *list = m_document.mutableObjects({ref.page, ref.band}))
                list->removeAt(ref.object);
        }
        m_document.notifyStructureChanged();
    }

    void undo() override
    {
        for (qsizetype i = 0; i < m_refs.size(); ++i) {
            const ObjectRef &ref = m_refs.at(i);
            if (QList<ReportObject> *list = m_document.mutableObjects({ref.page, ref.band}))
                list->insert(ref.object, m_objects.at(i));
        }
        m_document.notifyStructureChanged();
    }

private:
    TemplateDocument &m_document;
    QList<ObjectRef> m_refs;
    QList<ReportObject> m_objects;
};

// Takes objects out of their containers and appends them to another one with new geometries;
// undo puts each back at its old index. One structure change each way, so views can follow the
// objects by name.
class MoveToContainerCommand : public QUndoCommand
{
public:
    MoveToContainerCommand(TemplateDocument &document, const QList<ObjectRef> &refs,
                           const QList<QRectF> &geometries, ContainerRef target)
        : QUndoCommand(QStringLiteral("In anderes Band verschieben")), m_document(document), m_target(target)
    {
        // A permutation is sorted instead of the refs, so each geometry stays with its object.
        QList<qsizetype> order(refs.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](qsizetype a, qsizetype b) { return refs.at(a) < refs.at(b); });
        for (qsizetype i : order) {
            m_sources.append(refs.at(i));
            m_before.append(*document.object(refs.at(i)));
            // The after value copies the object and replaces only its geometry.
            m_after.append(m_before.last());
            m_after.last().geometry = geometries.at(i);
        }
        // Where the objects land: after what stays of the target once they are taken out.
        qsizetype remaining = document.objects(target)->size();
        // Example: a target holding 4 objects, one of which is moved, keeps 3, so the moved
        // objects land at 3, 4 and so on.
        for (const ObjectRef &ref : std::as_const(m_sources))
            remaining -= (ref.page == target.page && ref.band == target.band) ? 1 : 0;
        for (qsizetype i = 0; i < m_after.size(); ++i)
            m_moved.append({target.page, target.band, int(remaining + i)});
    }

    const QList<ObjectRef> &movedRefs() const { return m_moved; }

    void redo() override
    {
        // Sources come out from the highest ref down, then all are appended to the target in
        // ascending order.
        for (qsizetype i = m_sources.size() - 1; i >= 0; --i)
            m_document.mutableObjects({m_sources.at(i).page, m_sources.at(i).band})
                ->removeAt(m_sources.at(i).object);
        m_document.mutableObjects(m_target)->append(m_after);
        m_document.notifyStructureChanged();
    }

    void undo() override
    {
        QList<ReportObject> *target = m_document.mutableObjects(m_target);
        // The appended objects are cut off first and sources are reinserted in ascending order, so
        // objects taken from the target itself regain their old indices.
        target->resize(target->size() - m_after.size());
        for (qsizetype i = 0; i < m_sources.size(); ++i)
            m_document.mutableObjects({m_sources.at(i).page, m_sources.at(i).band})
                ->insert(m_sources.at(i).object, m_before.at(i));
        m_document.notifyStructureChanged();
    }

private:
    TemplateDocument &m_document;
    ContainerRef m_target;
    QList<ObjectRef> m_sources; // ascending
    QList<ReportObject> m_before;
    QList<ReportObject> m_after;
    QList<ObjectRef> m_moved;
};

// Inserts or removes one band (with its objects) at an index; undo does the opposite.
class BandPresenceCommand : public QUndoCommand
{
public:
    // The band value carries its objects, so removing and reinserting it restores them too.
    BandPresenceCommand(TemplateDocument &document, int page, int index, ReportBand band, bool insert)
        : QUndoCommand(insert ? QStringLiteral("Band einfügen") : QStringLiteral("Band löschen")),
          m_document(document), m_page(page), m_index(index), m_band(std::move(band)), m_insert(insert)
    {
    }

    void redo() override { apply(m_insert); }
    void undo() override { apply(!m_insert); }

private:
    void apply(bool insert)
    {
        // insertBand and removeBand check page and index before building the command.
        QList<ReportBand> &bands = m_document.mutableTemplate().pages[m_page].bands;
        if (insert)
            bands.insert(m_index, m_band);
        else
            bands.removeAt(m_index);
        m_document.notifyStructureChanged();
    }

    TemplateDocument &m_document;
    int m_page;
    int m_index;
    ReportBand m_band;
    bool m_insert;
};

// Replaces a band's own properties (kind, height, data set, ...); its objects stay as they are.
class ChangeBandCommand : public QUndoCommand
{
public:
    ChangeBandCommand(TemplateDocument &document, int page, int band, ReportBand before, ReportBand after)
        : QUndoCommand(QStringLiteral("Band ändern")), m_document(document), m_page(page), m_band(band),
          m_before(std::move(before)), m_after(std::move(after))
    {
        // Objects are dropped from the stored values, so undo and redo leave the band's current
        // objects alone, including edits later commands made to them.
        m_before.objects.clear();
        m_after.objects.clear();
    }

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const ReportBand &value)
    {
        ReportBand &band = m_document.mutableTemplate().pages[m_page].bands[m_band];
        // The live objects are moved out and put back around the assignment.
        QList<ReportObject> objects = std::move(band.objects);
        band = value;
        band.objects = std::move(objects);
        m_document.notifyStructureChanged();
    }

    TemplateDocument &m_document;
    int m_page;
    int m_band;
    ReportBand m_before;
    ReportBand m_after;
};

// Replaces a page's settings; bands and objects stay as they are.
class ChangePageCommand : public QUndoCommand
{
public:
    ChangePageCommand(TemplateDocument &document, int page, ReportPage before, ReportPage after)
        : QUndoCommand(QStringLiteral("Seite einrichten")), m_document(document), m_page(page),
          m_before(std::move(before)), m_after(std::move(after))
    {
        // As for bands: bands and objects are excluded, so only the page's own settings switch.
        m_before.bands.clear();
        m_before.objects.clear();
        m_after.bands.clear();
        m_after.objects.clear();
    }

    void redo() override { apply(m_after); }
    void undo() override { apply(m_before); }

private:
    void apply(const ReportPage &value)
    {
        ReportPage &page = m_document.mutableTemplate().pages[m_page];
        QList<ReportBand> bands = std::move(page.bands);
        QList<ReportObject> objects = std::move(page.objects);
        page = value;
        page.bands = std::move(bands);
        page.objects = std::move(objects);
        m_document.notifyStructureChanged();
    }

    TemplateDocument &m_document;
    int m_page;
    ReportPage m_before;
    ReportPage m_after;
};

} // namespace

// A template without pages gets the blank template's first page, so page 0 always exists.
TemplateDocument::TemplateDocument(ReportTemplate reportTemplate, QString path, QObject *parent)
    : QObject(parent), m_template(std::move(reportTemplate)), m_path(std::move(path))
{
    if (m_template.pages.isEmpty())
        m_template.pages.append(ReportTemplate::blank().pages.first());
}

ReportResult TemplateDocument::save()
{
    return saveAs(m_path);
}

ReportResult TemplateDocument::saveAs(const QString &path)
{
    if (path.isEmpty())
        return ReportResult::failure(QStringLiteral("Die Vorlage hat noch keinen Dateinamen."));
    // Only a successful write adopts the path and marks the undo stack clean; a failure changes
    // neither.
    const ReportResult result = Fr3Writer().writeFile(m_template, path);
    if (result) {
        m_path = path;
        m_undoStack.setClean();
    }
    return result;
}

const ReportObject *TemplateDocument::object(const ObjectRef &ref) const
{
    const QList<ReportObject> *list = objects({ref.page, ref.band});
    if (!list || ref.object < 0 || ref.object >= list->size())
        return nullptr;
    return &list->at(ref.object);
}

const QList<ReportObject> *TemplateDocument::objects(const ContainerRef &container) const
{
    if (container.page < 0 || container.page >= m_template.pages.size())
        return nullptr;
    const ReportPage &page = m_template.pages.at(container.page);
    // Any negative band means the page's own objects.
    if (container.band < 0)
        return &page.objects;
    if (container.band >= page.bands.size())
        return nullptr;
    return &page.bands.at(container.band).objects;
}

const ReportBand *TemplateDocument::band(int page, int band) const
{
    if (page < 0 || page >= m_template.pages.size() || band < 0 ||
        band >= m_template.pages.at(page).bands.size())
        return nullptr;
    return &m_template.pages.at(page).bands.at(band);
}

// Order: each page's own objects, then its bands' objects in band order.
QList<ObjectRef> TemplateDocument::allObjects() const
{
    QList<ObjectRef> refs;
    for (int p = 0; p < m_template.pages.size(); ++p) {
        const ReportPage &page = m_template.pages.at(p);
        for (int o = 0; o < page.objects.size(); ++o)
            refs.append({p, -1, o});
        for (int b = 0; b < page.bands.size(); ++b) {
            for (int o = 0; o < page.bands.at(b).objects.size(); ++o)
                refs.append({p, b, o});
        }
    }
    return refs;
}

QSet<QString> TemplateDocument::takenNames() const
{
    // Objects and bands share one name space in a template.
    QSet<QString> taken;
    for (const ReportPage &page : m_template.pages) {
        for (const ReportObject &o : page.objects)
            taken.insert(o.name.toLower());
        for (const ReportBand &band : page.bands) {
            // Band names are included, so an object cannot take a band's name or the other way
            // round.
            taken.insert(band.name.toLower());
            for (const ReportObject &o : band.objects)
                taken.insert(o.name.toLower());
        }
    }
    return taken;
}

QString TemplateDocument::uniqueObjectName(const QString &prefix) const
{
    QSet<QString> taken = takenNames();
    // An empty wanted name forces a numbered name: prefix "Text" gives "Text1" or the next free
    // number.
    return claimFreeName(QString(), prefix, taken);
}

ContainerRef TemplateDocument::containerAt(int page, const QPointF &pagePoint) const
{
    if (page < 0 || page >= m_template.pages.size())
        return {0, -1};
    const ReportPage &p = m_template.pages.at(page);
    for (int b = 0; b < p.bands.size(); ++b) {
        const ReportBand &band = p.bands.at(b);
        // Only y is compared. The first band whose half-open range from top to top + height
        // contains it wins. With no match the page itself is returned, and an invalid page yields
        // page 0.
        if (pagePoint.y() >= band.top && pagePoint.y() < band.top + band.height)
            return {page, b};
    }
    return {page, -1};
}

void TemplateDocument::changeObjects(const QList<ObjectRef> &refs, const QList<ReportObject> &after,
                                     const QString &text, int mergeKey)
{
    QList<ObjectRef> changedRefs;
    QList<ReportObject> before;
    QList<ReportObject> changedValues;
    // The lists are paired up to the shorter one. Refs that do not resolve and values equal to the
    // current ones are dropped, and nothing is pushed when none remain.
    for (qsizetype i = 0; i < refs.size() && i < after.size(); ++i) {
        const ReportObject *current = object(refs.at(i));
        if (!current || *current == after.at(i))
            continue;
        changedRefs.append(refs.at(i));
        before.append(*current);
        changedValues.append(after.at(i));
    }
    if (changedRefs.isEmpty())
        return;
    m_undoStack.push(new ChangeObjectsCommand(*this, changedRefs, before, changedValues, text, mergeKey));
}

void TemplateDocument::moveObjects(const QList<ObjectRef> &refs, const QPointF &delta, int mergeKey)
{
    QList<ReportObject> after;
    QList<ObjectRef> valid;
    for (const ObjectRef &ref : refs) {
        if (const ReportObject *current = object(ref)) {
            ReportObject moved = *current;
            moved.geometry.translate(delta);
            valid.append(ref);
            after.append(moved);
        }
    }
    // All valid refs share one command, and mergeKey lets the successive steps of one drag merge.
    changeObjects(valid, after, QStringLiteral("Verschieben"), mergeKey);
}

void TemplateDocument::setGeometry(const ObjectRef &ref, const QRectF &geometry, int mergeKey)
{
    const ReportObject *current = object(ref);
    if (!current)
        return;
    ReportObject changed = *current;
    changed.geometry = geometry;
    changeObjects({ref}, {changed}, QStringLiteral("Größe ändern"), mergeKey);
}

QList<ObjectRef> TemplateDocument::insertObjects(const ContainerRef &container,
                                                 QList<ReportObject> newObjects, const QString &text)
{
    const QList<ReportObject> *list = objects(container);
    if (!list || newObjects.isEmpty())
        return {};
    // Names must stay unique: a pasted or new object with a taken (or no) name gets a free one.
    QSet<QString> taken = takenNames();
    for (ReportObject &o : newObjects)
        o.name = claimFreeName(o.name, QStringLiteral("Objekt"), taken);
    QList<ObjectRef> refs;
    // Refs are computed before the push, because the push runs redo and appends the objects after
    // the list's old end. A list of 3 gives refs 3, 4 and so on.
    const int first = int(list->size());
    for (int i = 0; i < newObjects.size(); ++i)
        refs.append({container.page, container.band, first + i});
    m_undoStack.push(new InsertObjectsCommand(*this, container, std::move(newObjects), text));
    return refs;
}

void TemplateDocument::removeObjects(const QList<ObjectRef> &refs)
{
    QList<ObjectRef> valid;
    for (const ObjectRef &ref : refs) {
        if (object(ref))
            valid.append(ref);
    }
    if (valid.isEmpty())
        return;
    m_undoStack.push(new RemoveObjectsCommand(*this, valid, QStringLiteral("Löschen")));
}

QList<ObjectRef> TemplateDocument::moveObjectsTo(const QList<ObjectRef> &refs, const ContainerRef &target,
                                                 const QList<QRectF> &geometries)
{
    if (!objects(target))
        return {};
    QList<ObjectRef> valid;
    QList<QRectF> validGeometries;
    for (qsizetype i = 0; i < refs.size() && i < geometries.size(); ++i) {
        // Invalid and repeated refs are dropped together with their geometries, so the pairing
        // stays intact.
        if (!object(refs.at(i)) || valid.contains(refs.at(i)))
            continue;
        valid.append(refs.at(i));
        validGeometries.append(geometries.at(i));
    }
    if (valid.isEmpty())
        return {};
    auto *command = new MoveToContainerCommand(*this, valid, validGeometries, target);
    m_undoStack.push(command);
    // These refs describe the positions after redo, which the push has already run.
    return command->movedRefs();
}

void TemplateDocument::changeBand(int page, int bandIndex, const ReportBand &after)
{
    const ReportBand *current = band(page, bandIndex);
    if (!current)
        return;
    ReportBand compareBefore = *current;
    compareBefore.objects.clear();
    ReportBand compareAfter = after;
    compareAfter.objects.clear();
    // Equal apart from objects means nothing changed, so nothing is pushed.
    if (compareBefore == compareAfter)
        return;
    m_undoStack.push(new ChangeBandCommand(*this, page, bandIndex, *current, after));
}

int TemplateDocument::insertBand(int page, ReportBand band)
{
    if (page < 0 || page >= m_template.pages.size())
        return -1;
    const ReportPage &p = m_template.pages.at(page);
    QSet<QString> taken = takenNames();
    double bottom = 0;
    // bottom is the lowest band end. Bands ending at 100 and 250 put the new band at 250 plus 5 mm
    // in pixels; with no bands it starts at 0.
    for (const ReportBand &existing : p.bands)
        bottom = std::max(bottom, existing.top + existing.height);
    band.name = claimFreeName(band.name, QStringLiteral("Band"), taken);
    // A gap like the designer's band captions leave between bands.
    band.top = p.bands.isEmpty() ? 0.0 : bottom + ReportUnits::mmToPixels(5);
    // Always appended, so its index is the old band count.
    const int index = int(p.bands.size());
    m_undoStack.push(new BandPresenceCommand(*this, page, index, std::move(band), true));
    return index;
}

void TemplateDocument::removeBand(int page, int bandIndex)
{
    const ReportBand *existing = band(page, bandIndex);
    if (!existing)
        return;
    // The band is captured with its objects, so undo restores them too.
    m_undoStack.push(new BandPresenceCommand(*this, page, bandIndex, *existing, false));
}

void TemplateDocument::changePageSettings(int page, const ReportPage &after)
{
    if (page < 0 || page >= m_template.pages.size())
        return;
    const ReportPage &current = m_template.pages.at(page);
    ReportPage compareBefore = current;
    compareBefore.bands.clear();
    compareBefore.objects.clear();
    ReportPage compareAfter = after;
    compareAfter.bands.clear();
    compareAfter.objects.clear();
    // Only settings are compared; bands and objects are ignored.
    if (compareBefore == compareAfter)
        return;
    m_undoStack.push(new ChangePageCommand(*this, page, current, after));
}

ReportObject *TemplateDocument::mutableObject(const ObjectRef &ref)
{
    // Reuses the bounds checks of the const lookups; the document itself is non-const here.
    return const_cast<ReportObject *>(object(ref));
}

QList<ReportObject> *TemplateDocument::mutableObjects(const ContainerRef &container)
{
    return const_cast<QList<ReportObject> *>(objects(container));
}

void TemplateDocument::notifyObjectsChanged(const QList<ObjectRef> &refs)
{
    // objectsChanged carries the refs so views can update just those objects.
    emit objectsChanged(refs);
    emit templateChanged();
}

void TemplateDocument::notifyStructureChanged()
{
    emit structureChanged();
    emit templateChanged();
}
