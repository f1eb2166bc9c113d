/*
 * Fills a two-column tree with one top-level item for each enabled data set and one child for each
 * of its fields, showing the value that field has in the set's first row. Each field item stores
 * its bracketed expression under ExpressionRole. Activating a field item emits that expression
 * through fieldActivated, and dragging it packs the expression as plain text. Data set headings
 * carry no expression, so they do neither. setDataSets moves every enabled data set to its first
 * row as a side effect.
 */
#include "designer/FieldTree.h"

#include "report/data/ReportDataSet.h"

#include <QDateTime>
#include <QHeaderView>
#include <QMimeData>

namespace {

// A custom item-data role for a field's expression. Only field items get this role; headings leave
// it empty, and the empty value is how every check below tells a field from a heading.
constexpr int ExpressionRole = Qt::UserRole + 1;

// A value as the sample row shows it: dates and times in German notation, empty for NULL.
QString sampleText(const QVariant &value)
{
    // An invalid QVariant and a typed null both give an empty cell.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        // simplified() collapses line breaks and runs of whitespace into single spaces, so a
        // multi-line value fits in one row. For example, "A\n  B" is shown as "A B".
        return value.toString().simplified();
    }
}

} // namespace

FieldTree::FieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("fieldTree"));
    setAccessibleName(QStringLiteral("Datenfelder mit Beispielwerten"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Feld"), QStringLiteral("Beispielwert")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    // itemActivated fires on a double click or on Enter. Headings have no ExpressionRole data, so
    // the empty check keeps them from emitting.
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const QString expression = item->data(0, ExpressionRole).toString();
        if (!expression.isEmpty())
            emit fieldActivated(expression);
    });
}

QString FieldTree::fieldExpression(const QString &dataSet, const QString &field)
{
    // For example, data set Einzelartikel and field INVENTARNR give [Einzelartikel."INVENTARNR"].
    return QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
}

void FieldTree::setDataSets(const QList<ReportDataSet *> &dataSets)
{
    // clear() removes the previous items, so repeated calls replace the tree instead of adding to
    // it.
    clear();
    for (ReportDataSet *dataSet : dataSets) {
        if (!dataSet || !dataSet->isEnabled())
            continue;
        auto *top = new QTreeWidgetItem(this, {dataSet->name()});
        // A heading is enabled but neither selectable nor draggable. Its empty ExpressionRole also
        // makes currentExpression return an empty string for it.
        top->setFlags(Qt::ItemIsEnabled);
        // first() reports whether the set has a row and positions the set on it; value() below
        // reads from that row. Without a row, every field's sample cell stays empty and the
        // heading shows the note instead.
        const bool hasRow = dataSet->first();
        if (!hasRow)
            top->setText(1, QStringLiteral("(keine Beispieldaten)"));
        for (const QString &field : dataSet->fieldNames()) {
            auto *item =
                new QTreeWidgetItem(top, {field, hasRow ? sampleText(dataSet->value(field)) : QString()});
            item->setData(0, ExpressionRole, fieldExpression(dataSet->name(), field));
            item->setToolTip(0, fieldExpression(dataSet->name(), field));
            // The tooltip repeats the sample, so a long value that the column cuts off can still
            // be read.
            item->setToolTip(1, item->text(1));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
        top->setExpanded(true);
    }
}

QString FieldTree::currentExpression() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->data(0, ExpressionRole).toString() : QString();
}

QStringList FieldTree::mimeTypes() const
{
    // Drags offer only text/plain, which is the one format mimeData fills.
    return {QStringLiteral("text/plain")};
}

QMimeData *FieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    QStringList expressions;
    for (const QTreeWidgetItem *item : items) {
        const QString expression = item->data(0, ExpressionRole).toString();
        if (!expression.isEmpty())
            expressions << expression;
    }
    // When no dragged item has an expression, for example only a heading, no data is made. A null
    // result means no drag is started.
    if (expressions.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Several expressions would be joined by spaces, but single selection mode leaves just one
    // dragged item.
    data->setText(expressions.join(QLatin1Char(' ')));
    return data;
}
