/*
 * Holds the queue's jobs as a flat table and turns each job into the grid's cells. Static helpers
 * give column titles, widths, status and kind names, date texts and status colours, and cellText()
 * combines them into the single text a cell shows, which both data() and the search test use.
 * data() answers display, sort, colour, alignment, job-ID and note roles from the row's PrintJob.
 * setJobs() brings the stored list into line with a new query result by job ID. It emits row
 * removals, a layout change, row insertions and dataChanged in that order, so views and persistent
 * indexes follow each step.
 */
#include "ui/JobTableModel.h"

#include "jobs/JobKind.h"

#include <QBrush>
#include <QHash>

#include <algorithm>

namespace {

// One grid column: the queue field it shows, its width in average characters, and its header
// title. kColumns is indexed by the Column enum, so its entries must stay in the enum's order.
struct ColumnInfo
{
    const char *field;
    int width; // characters
    const char *title;
};

// In the grid's order.
const ColumnInfo kColumns[JobTableModel::ColumnCount] = {
    {"PRINTSTATUS", 10, "Gedruckt ?"},     {"ABTEILUNG", 12, "Abteilung"},
    {"NUMMER", 11, "Job-Nummer"},          {"PRINTART", 13, "Job - Art"},
    {"EINGANGSUSER", 11, "Erfasst durch"}, {"EINGANGSDATUM", 9, "Erf.am"},
    {"PRINTUSER", 13, "Gedruckt durch"},   {"PRINTDATUM", 10, "Gedruckt am"},
    {"PRINTUHRZEIT", 10, "Gedruckt um"},   {"DRUCKER", 26, "Drucker"},
    {"FORMULAR", 20, "Formular"},          {"HINWEIS", 60, "Hinweis"},
    {"INVENTARNR", 20, "InventarNr"},      {"Exemplare", 10, "Exemplare"},
    {"FILIALE", 5, "Fil./Lager"},          {"ID", 10, "ID"},
};

// Guards every kColumns lookup. An out-of-range column gives an empty title and field and a width
// of 0 instead of reading past the array.
bool validColumn(int column)
{
    return column >= 0 && column < JobTableModel::ColumnCount;
}

} // namespace

// Compares every listed field of two jobs. setJobs uses the result to decide which rows report
// dataChanged, so a field not compared here is not repainted when only it changes.
bool sameJobContent(const PrintJob &a, const PrintJob &b)
{
    return a.id == b.id && a.status == b.status && a.kind == b.kind && a.number == b.number &&
           a.copies == b.copies && a.department == b.department && a.enteredBy == b.enteredBy &&
           a.enteredAt == b.enteredAt && a.printedBy == b.printedBy && a.printedAt == b.printedAt &&
           a.printedTime == b.printedTime && a.printer == b.printer && a.form == b.form && a.note == b.note &&
           a.inventoryNumber == b.inventoryNumber && a.branch == b.branch;
}

JobTableModel::JobTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QString JobTableModel::columnTitle(int column)
{
    return validColumn(column) ? QString::fromUtf8(kColumns[column].title) : QString();
}

QString JobTableModel::columnField(int column)
{
    return validColumn(column) ? QString::fromLatin1(kColumns[column].field) : QString();
}

int JobTableModel::columnWidthInCharacters(int column)
{
    return validColumn(column) ? kColumns[column].width : 0;
}

QString JobTableModel::statusText(int status)
{
    switch (status) {
    case JobStatus::NotPrinted:
        return QStringLiteral("Ungedruckt");
    case JobStatus::Printed:
        return QStringLiteral("Gedruckt");
    case JobStatus::Failed:
        return QStringLiteral("Fehler");
    }
    return {};
}

QString JobTableModel::kindText(int kind)
{
    switch (kind) {
    case JobKind::DeliveryNote:
        return QStringLiteral("Lieferschein");
    case JobKind::LoadingList:
        return QStringLiteral("Ladeliste");
    case JobKind::ReturnSlip:
        return QStringLiteral("Rückschein");
    case JobKind::VehicleLoadingSlip:
        return QStringLiteral("Fahrzeug-Ladeschein");
    case JobKind::PackingSlip:
        return QStringLiteral("Packzettel");
    case JobKind::InspectionSlip:
        return QStringLiteral("Prüfzettel");
    case JobKind::BarcodeLabel:
        return QStringLiteral("Etikett");
    case JobKind::QrCodeLabel:
        return QStringLiteral("QR-Etikett");
    }
    return {};
}

// Midnight is treated as a date-only value. A time of 00:00:00 shows only dd.MM.yyyy, while
// 14:30:05 appends " 14:30:05" after the date.
QString JobTableModel::dateText(const QDateTime &at)
{
    if (!at.isValid())
        return {};
    if (at.time() == QTime(0, 0))
        return at.toString(QStringLiteral("dd.MM.yyyy"));
    return at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Jobs that are not yet printed get an invalid colour, which data() turns into an empty variant so
// the view keeps its own text colour.
QColor JobTableModel::statusColour(int status)
{
    switch (status) {
    case JobStatus::Printed:
        return QColor(128, 128, 128);
    case JobStatus::Failed:
        return QColor(255, 0, 0);
    }
    return {};
}

// The single source of display and search text. The search field therefore matches exactly what
// the operator sees, including the status and kind names and the formatted dates rather than the
// raw numbers.
QString JobTableModel::cellText(const PrintJob &job, int column)
{
    switch (column) {
    case Status:
        return statusText(job.status);
    case Department:
        return job.department;
    case Number:
        return QString::number(job.number);
    case Kind:
        return kindText(job.kind);
    case EnteredBy:
        return job.enteredBy;
    case EnteredAt:
        return dateText(job.enteredAt);
    case PrintedBy:
        return job.printedBy;
    case PrintedAt:
        return dateText(job.printedAt);
    case PrintedTime:
        return job.printedTime;
    case Printer:
        return job.printer;
    case Form:
        return job.form;
    case Note:
        return job.note;
    case InventoryNumber:
        return job.inventoryNumber;
    case Copies:
        return QString::number(job.copies);
    case Branch:
        return job.branch;
    case Id:
        return QString::number(job.id);
    }
    return {};
}

// Stops at the first column whose text matches. A row outside the list never matches. The proxy
// passes the needle already trimmed.
bool JobTableModel::rowContains(int row, const QString &needle) const
{
    const PrintJob *job = jobAt(row);
    if (!job)
        return false;
    for (int column = 0; column < ColumnCount; ++column) {
        if (cellText(*job, column).contains(needle, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const PrintJob *JobTableModel::jobAt(int row) const
{
    return row >= 0 && row < m_jobs.size() ? &m_jobs.at(row) : nullptr;
}

int JobTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_jobs.size());
}

int JobTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JobTableModel::data(const QModelIndex &index, int role) const
{
    // An invalid index or a row outside the list yields an empty variant for every role.
    const PrintJob *job = index.isValid() ? jobAt(index.row()) : nullptr;
    if (!job)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(*job, index.column());
    // Numeric and date columns return the raw value, so job number 10 sorts after 9 instead of
    // before it as text would. The other columns fall back to the display text.
    case SortRole:
        switch (index.column()) {
        case Status:
            return job->status;
        case Number:
            return job->number;
        case Kind:
            return job->kind;
        case EnteredAt:
            return job->enteredAt;
        case PrintedAt:
            return job->printedAt;
        case Copies:
            return job->copies;
        case Id:
            return job->id;
        }
        return data(index, Qt::DisplayRole);
    // JobGridDelegate copies this brush to the highlighted text as well, so the colour also shows
    // on selected rows.
    case Qt::ForegroundRole: {
        const QColor colour = statusColour(job->status);
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    // Number, copies and ID columns are right-aligned so their digits line up. Every other column
    // is left-aligned.
    case Qt::TextAlignmentRole:
        switch (index.column()) {
        case Number:
        case Copies:
        case Id:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case JobIdRole:
        return job->id;
    case NoteRole:
        return job->note;
    }
    return {};
}

QVariant JobTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers keep the base class's default numbering.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return columnTitle(section);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags JobTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited, since the table only mirrors the query.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void JobTableModel::setJobs(const QList<PrintJob> &jobs)
{
    // The service hands over the same list while the queue did not change.
    if (m_jobs.isSharedWith(jobs))
        return;
    // Maps each new job ID to its index in `jobs`. The removal, reorder and insert passes below
    // all rely on IDs being unique.
    QHash<int, int> newPosition;
    newPosition.reserve(jobs.size());
    for (int i = 0; i < jobs.size(); ++i) {
        // A duplicate ID would make rows ambiguous to match, so the whole table is reset.
        // Selection and current row are lost in that case.
        if (newPosition.contains(jobs.at(i).id)) {
            // IDs are the table's key; without it rows cannot be matched.
            beginResetModel();
            m_jobs = jobs;
            endResetModel();
            return;
        }
        newPosition.insert(jobs.at(i).id, i);
    }

    // Rows that went, removed in blocks from the end so earlier row numbers stay valid.
    for (int row = int(m_jobs.size()) - 1; row >= 0; --row) {
        if (newPosition.contains(m_jobs.at(row).id))
            continue;
        // Finds a block of adjacent vanished rows. With old IDs [1,2,3,4] and IDs 2 and 3 gone,
        // the scan reaches row 2 (ID 3), steps back to row 1 (ID 2), and removes rows 1..2 with
        // one signal.
        const int last = row;
        while (row > 0 && !newPosition.contains(m_jobs.at(row - 1).id))
            --row;
        beginRemoveRows({}, row, last);
        m_jobs.remove(row, last - row + 1);
        endRemoveRows();
    }

    // After removal every remaining ID is in newPosition. A differing relative order must be fixed
    // before inserting, because the insert pass assumes the remaining rows already follow `jobs`.
    reorderRemaining(newPosition);

    // The remaining rows are now a subsequence of `jobs`: insert the new ones in blocks.
    int row = 0;
    // Walks `jobs` and the current rows in step. With remaining IDs [1,4] and jobs [1,5,6,4]: ID 1
    // matches, then 5 and 6 do not match row 1 (ID 4), so rows 1..2 are inserted, row becomes 3,
    // and ID 4 matches.
    for (int i = 0; i < jobs.size();) {
        if (row < m_jobs.size() && m_jobs.at(row).id == jobs.at(i).id) {
            ++row;
            ++i;
            continue;
        }
        const int first = i;
        while (i < jobs.size() && !(row < m_jobs.size() && m_jobs.at(row).id == jobs.at(i).id))
            ++i;
        beginInsertRows({}, row, row + (i - first) - 1);
        for (int k = first; k < i; ++k)
            m_jobs.insert(row + (k - first), jobs.at(k));
        endInsertRows();
        row += i - first;
    }

    // Same rows in the same order: report the changed ones.
    int changedFrom = -1;
    // Rows and `jobs` now line up one to one. Adjacent changed rows are merged into one signal:
    // changes in rows 2, 3 and 5 emit dataChanged for 2..3 and then for 5..5.
    for (int r = 0; r < m_jobs.size(); ++r) {
        const bool changed = !sameJobContent(m_jobs.at(r), jobs.at(r));
        if (changed) {
            m_jobs[r] = jobs.at(r);
            if (changedFrom < 0)
                changedFrom = r;
        } else if (changedFrom >= 0) {
            emitChanged(changedFrom, r - 1);
            changedFrom = -1;
        }
    }
    // Closes a run of changed rows that reaches the last row.
    if (changedFrom >= 0)
        emitChanged(changedFrom, int(m_jobs.size()) - 1);
    // Equal row by row now: share the caller's list, so that handing it over again costs nothing.
    m_jobs = jobs;
}

// Reorders the surviving rows only when their positions in the new result no longer ascend. The
// common unchanged case therefore costs one scan and emits nothing.
void JobTableModel::reorderRemaining(const QHash<int, int> &newPosition)
{
    bool ordered = true;
    int previous = -1;
    for (const PrintJob &job : std::as_const(m_jobs)) {
        const int position = newPosition.value(job.id);
        // New positions 0, 3, 2 for the current rows fail here at 2 < 3, so the rows are
        // reordered.
        if (position < previous) {
            ordered = false;
            break;
        }
        previous = position;
    }
    if (ordered)
        return;

    // The query's order changed (an entry date was edited): move the rows, carrying selection
    // and current row along by ID.
    emit layoutAboutToBeChanged();
    QList<PrintJob> sorted = m_jobs;
    std::stable_sort(sorted.begin(), sorted.end(), [&newPosition](const PrintJob &a, const PrintJob &b) {
        return newPosition.value(a.id) < newPosition.value(b.id);
    });
    QHash<int, int> rowOfId;
    for (int r = 0; r < sorted.size(); ++r)
        rowOfId.insert(sorted.at(r).id, r);
    // Persistent indexes (the view's selection and current row) are mapped from old row to job ID
    // to new row. This must read m_jobs before it is replaced, since it looks up the old order.
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(persistent.size());
    for (const QModelIndex &index : persistent)
        moved.append(createIndex(rowOfId.value(m_jobs.at(index.row()).id), index.column()));
    // The model's rows and the persistent indexes change between layoutAboutToBeChanged and
    // layoutChanged, so the views re-query everything once.
    m_jobs = std::move(sorted);
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
}

// A range always spans all columns, because a changed job can alter any cell's text and every
// cell's colour.
void JobTableModel::emitChanged(int first, int last)
{
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
}
