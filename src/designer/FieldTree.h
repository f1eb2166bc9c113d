#pragma once

#include <QList>
#include <QTreeWidget>

class ReportDataSet;

// The fields of the enabled data sets with the sample row's values. A field is dragged onto the
// page (as text, e.g. [Einzelartikel."INVENTARNR"]) or activated (double click, Enter) to insert it.
class FieldTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit FieldTree(QWidget *parent = nullptr);

    // Shows the fields of the enabled data sets, each positioned on its first row.
    void setDataSets(const QList<ReportDataSet *> &dataSets);

    // The text that puts `field` of `dataSet` into a memo.
    static QString fieldExpression(const QString &dataSet, const QString &field);
    // The expression of the current item; empty when it is not a field.
    QString currentExpression() const;

signals:
    void fieldActivated(const QString &expression);

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};
