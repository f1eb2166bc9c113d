#pragma once

#include "jobs/PrintJob.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>

// The job grid's rows: the queue query's result, one row per job in query order, with the
// overview's columns, titles, texts and text colours.
//
// setJobs() updates the rows in place, matched by job ID: rows that went are removed, new rows are
// inserted, changed rows report dataChanged, and an unchanged result reports nothing. The view's
// selection, current row and scroll position therefore survive the refresh of every polling tick.
class JobTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Status,
        Department,
        Number,
        Kind,
        EnteredBy,
        EnteredAt,
        PrintedBy,
        PrintedAt,
        PrintedTime,
        Printer,
        Form,
        Note,
        InventoryNumber,
        Copies,
        Branch,
        Id,
        ColumnCount
    };

    enum Role
    {
        SortRole = Qt::UserRole + 1, // the raw value: numbers, date-times, texts
        JobIdRole,
        NoteRole,
    };

    explicit JobTableModel(QObject *parent = nullptr);

    static QString columnTitle(int column);
    // The queue column a grid column shows, e.g. "PRINTSTATUS".
    static QString columnField(int column);
    // The column's width in average characters of the grid font.
    static int columnWidthInCharacters(int column);
    // "Ungedruckt", "Gedruckt", "Fehler"; empty for other values.
    static QString statusText(int status);
    // The kind's name, "QR-Etikett" for kind 8; empty outside 1..8.
    static QString kindText(int kind);
    // Day.month.year, with the time when it is not midnight; empty for no date.
    static QString dateText(const QDateTime &at);
    // Gray for printed, red for failed jobs; invalid (the grid's own colour) otherwise.
    static QColor statusColour(int status);

    // The text a cell shows.
    static QString cellText(const PrintJob &job, int column);
    // Whether any cell of the row shows `needle` (case-insensitive); the search field's test.
    bool rowContains(int row, const QString &needle) const;

    void setJobs(const QList<PrintJob> &jobs);
    const QList<PrintJob> &jobs() const { return m_jobs; }
    const PrintJob *jobAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reorderRemaining(const QHash<int, int> &newPosition);
    void emitChanged(int first, int last);

    QList<PrintJob> m_jobs;
};

bool sameJobContent(const PrintJob &a, const PrintJob &b);
