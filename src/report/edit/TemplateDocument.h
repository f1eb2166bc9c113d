#pragma once

#include "report/edit/ObjectRef.h"
#include "report/model/ReportResult.h"
#include "report/model/ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QUndoStack>

// A template being edited. All changes go through the undo stack's commands (below); the
// document tells its views what changed so they update only that. Positions are in template
// pixels (1/96 inch), like the model.
//
//     TemplateDocument doc(reportTemplate, path);
//     doc.moveObjects({ref}, QPointF(ReportUnits::mmToPixels(1), 0));
//     doc.undoStack()->undo();
//     doc.save();
class TemplateDocument : public QObject
{
    Q_OBJECT

public:
    explicit TemplateDocument(ReportTemplate reportTemplate = ReportTemplate::blank(),
                              QString path = QString(), QObject *parent = nullptr);

    const ReportTemplate &reportTemplate() const { return m_template; }
    QUndoStack *undoStack() { return &m_undoStack; }

    // The file the document was loaded from or last saved to; empty for a new template.
    const QString &path() const { return m_path; }
    bool isModified() const { return !m_undoStack.isClean(); }

    // Writes the template as .fr3 (through a temporary file: a failed save keeps the old file).
    // Marks the document unmodified and remembers the path on success.
    ReportResult save();
    ReportResult saveAs(const QString &path);

    // Reading. Null for a reference that does not address an object.
    const ReportObject *object(const ObjectRef &ref) const;
    const QList<ReportObject> *objects(const ContainerRef &container) const;
    const ReportBand *band(int page, int band) const;
    QList<ObjectRef> allObjects() const;
    // A name no object of the template has yet: `prefix` followed by the smallest free number
    // ("Memo1", "Memo2", ...), as the objects' names must be unique within a template.
    QString uniqueObjectName(const QString &prefix) const;
    // The container whose area holds `pagePoint` (template pixels from the printable area's
    // top-left corner): the band under it on the first page's design surface, else the page.
    ContainerRef containerAt(int page, const QPointF &pagePoint) const;

    // Edits, one undo step each. `mergeKey` lets consecutive steps of one gesture (arrow-key
    // nudges, typing in a property field) collapse into one undo step: steps with the same
    // non-zero key on the same objects merge.
    void changeObjects(const QList<ObjectRef> &refs, const QList<ReportObject> &after, const QString &text,
                       int mergeKey = 0);
    void moveObjects(const QList<ObjectRef> &refs, const QPointF &delta, int mergeKey = 0);
    void setGeometry(const ObjectRef &ref, const QRectF &geometry, int mergeKey = 0);
    // Appends the objects to `container`; names already taken are replaced by free ones. Returns
    // the new objects' references.
    QList<ObjectRef> insertObjects(const ContainerRef &container, QList<ReportObject> objects,
                                   const QString &text);
    void removeObjects(const QList<ObjectRef> &refs);
    // Moves objects into another container (an object dragged from one band into another), each
    // with its new geometry in the target's coordinates; one undo step. Names stay as they are.
    // Returns the objects' new references.
    QList<ObjectRef> moveObjectsTo(const QList<ObjectRef> &refs, const ContainerRef &target,
                                   const QList<QRectF> &geometries);
    void changeBand(int page, int band, const ReportBand &after);
    // Adds a band below the page's last one (its `top` is set there; a taken or empty name is
    // replaced by a free one from the kind) and returns its index; -1 for a page that does not exist.
    int insertBand(int page, ReportBand band);
    // Removes a band with its objects; undo puts both back.
    void removeBand(int page, int band);
    // Page settings (paper, margins, orientation); the page's bands and objects are not touched.
    void changePageSettings(int page, const ReportPage &after);

    // Gives the commands write access; not for views.
    ReportObject *mutableObject(const ObjectRef &ref);
    QList<ReportObject> *mutableObjects(const ContainerRef &container);
    ReportTemplate &mutableTemplate() { return m_template; }

signals:
    // Properties (geometry included) of these objects changed.
    void objectsChanged(const QList<ObjectRef> &refs);
    // Objects were inserted or removed, or a band or page changed: references may have moved.
    void structureChanged();
    // Any change, for previews.
    void templateChanged();

public:
    // For the commands: announce a change after applying it.
    void notifyObjectsChanged(const QList<ObjectRef> &refs);
    void notifyStructureChanged();

private:
    QSet<QString> takenNames() const;

    ReportTemplate m_template;
    QString m_path;
    QUndoStack m_undoStack;
};
