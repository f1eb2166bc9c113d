/*
 * Builds the overview page: a strip of filter controls (start date, department, document kinds,
 * options), a search field and the job grid. Each control writes its value straight into the
 * service's operator settings as soon as the user changes it. loadFromSettings copies those
 * settings back into the controls under signal blockers, so the reload does not write them out
 * again. The grid shows a JobTableModel through a JobFilterProxy, which takes the search text and
 * cycles the sort on header clicks. refreshFromService refills the model from the service's jobs
 * and brings the department list up to date.
 */
#include "ui/OverviewPage.h"

#include "config/OperatorSettings.h"
#include "platform/Clock.h"
#include "service/Service.h"
#include "ui/Icons.h"
#include "ui/JobFilterProxy.h"
#include "ui/JobGridDelegate.h"
#include "ui/JobTableModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One document-kind check box: its object name, caption and kind number; the kind is 1-based and
// selects the m_kinds slot at kind - 1.
struct KindBox
{
    const char *name;
    const char *caption;
    int kind;
};

// In the order the group shows them.
const KindBox kKindBoxes[] = {
    {"checkBoxLieferschein", "Lieferscheine", 1},  {"checkBoxLadeliste", "Ladelisten", 2},
    {"checkBoxRueckschein", "Rückscheine", 3},     {"checkBoxLadeschein", "Fahrzeug-Ladescheine", 4},
    {"checkBoxPackzettel", "Packzettel", 5},       {"checkBoxPruefzettel", "Prüfzettel", 6},
    {"checkBoxEtiketten", "Barcode-Etiketten", 7}, {"checkBoxQrEtiketten", "QR-Ccode-Etiketten", 8},
};

// Creates a named check box whose accessible name is the caption without its '&' mnemonic markers,
// so "&Suchen" would be read as "Suchen".
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(QString(caption).remove(u'&'));
    return box;
}

// The same text goes to the tooltip and to the status bar tip.
void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

} // namespace

OverviewPage::OverviewPage(Service &service, QWidget *parent) : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("tsDruckJobsUebersicht"));
    setAccessibleName(QStringLiteral("Druck-Jobs Übersicht"));
    // The page's own vertical layout, which buildFilters and buildGrid reach through layout() and
    // cast back. buildFilters must run first, because buildGrid connects to m_search, which
    // buildFilters creates.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(6);
    buildFilters();
    buildGrid();
}

void OverviewPage::buildFilters()
{
    auto *strip = new QHBoxLayout;
    strip->setSpacing(8);

    // Date and department, one above the other.
    auto *left = new QVBoxLayout;
    auto *dateGroup = new QGroupBox(QStringLiteral("Anzeige ab (Eingangsdatum):"), this);
    dateGroup->setObjectName(QStringLiteral("grpDatumVon"));
    m_date = new QDateEdit(dateGroup);
    m_date->setObjectName(QStringLiteral("DatumVon"));
    m_date->setAccessibleName(QStringLiteral("Anzeige ab (Eingangsdatum):"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Today is only the first value; loadFromSettings replaces it with the stored date.
    m_date->setDate(m_service.clock().today());
    m_date->setAutoFillBackground(true);
    setHint(m_date, QStringLiteral("Termin-Datum (mit Doppelklick aktuelles Datum)"));
    // A double click lands on the inner line edit rather than the date edit, so both get the
    // filter; eventFilter turns a double click on either into today's date.
    if (QLineEdit *edit = m_date->findChild<QLineEdit *>())
        edit->installEventFilter(this);
    m_date->installEventFilter(this);
    // Every date change is stored at once and recolours the field, whether it comes from the user
    // or from the double click.
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) {
        m_service.operatorSettings().dateFrom = date;
        updateDateColour();
    });
    (new QVBoxLayout(dateGroup))->addWidget(m_date);
    left->addWidget(dateGroup);

    auto *departmentGroup = new QGroupBox(QStringLiteral("Abteilung:"), this);
    departmentGroup->setObjectName(QStringLiteral("grpDruckFilterAbteilung"));
    m_department = new QComboBox(departmentGroup);
    m_department->setObjectName(QStringLiteral("cboDruckFilterAbteilung"));
    m_department->setAccessibleName(QStringLiteral("Abteilung:"));
    m_department->setEditable(false);
    m_department->setMinimumWidth(160);
    setHint(m_department, QStringLiteral("Abteilung, deren Druckjobs angezeigt und gedruckt werden. "
                                         "Leer: die Druckjobs aller Abteilungen"));
    // Stores the index, not the text; loadDepartmentEntries maps it back and leaves the box empty
    // (-1) when the index is out of range.
    connect(m_department, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_service.operatorSettings().departmentFilter = index; });
    (new QVBoxLayout(departmentGroup))->addWidget(m_department);
    left->addWidget(departmentGroup);
    strip->addLayout(left);

    auto *kindGroup = new QGroupBox(QStringLiteral("Druckjobs drucken für: "), this);
    kindGroup->setObjectName(QStringLiteral("grpDruckjobsFuer"));
    auto *kinds = new QGridLayout(kindGroup);
    kinds->setHorizontalSpacing(16);
    int position = 0;
    // Eight entries fill positions 0 to 7, giving rows 0 to 2 in columns 0 to 2. Prüfzettel at
    // position 5 lands in row 2, column 1, so row 3 of that column is free for the indented box
    // below it.
    for (const KindBox &entry : kKindBoxes) {
        QCheckBox *box =
            checkBox(QString::fromLatin1(entry.name), QString::fromUtf8(entry.caption), kindGroup);
        // Indexed by kind - 1, so kind 6 (Prüfzettel) sits in m_kinds[5], the slot
        // loadFromSettings hides.
        m_kinds[entry.kind - 1] = box;
        const int kind = entry.kind;
        connect(box, &QCheckBox::toggled, this,
                [this, kind](bool on) { m_service.operatorSettings().setKindSelected(kind, on); });
        // Three columns of boxes; "Ohne Dok.verknüpfung" goes below "Prüfzettel".
        kinds->addWidget(box, position % 3, position / 3);
        ++position;
    }
    m_withoutDocumentLink = checkBox(QStringLiteral("checkBoxPruefzettelOhneDokVerkn"),
                                     QStringLiteral("Ohne Dok.verknüpfung"), kindGroup);
    setHint(m_withoutDocumentLink,
            QStringLiteral("Prüfzettel drucken, ohne das PDF in die Artikeldokumente einzutragen"));
    connect(m_withoutDocumentLink, &QCheckBox::toggled, this,
            [this](bool on) { m_service.operatorSettings().inspectionSlipWithoutDocumentLink = on; });
    auto *indented = new QHBoxLayout;
    indented->setContentsMargins(20, 0, 0, 0);
    indented->addWidget(m_withoutDocumentLink);
    // "Prüfzettel" is the sixth box: third row of the second column.
    kinds->addLayout(indented, 3, 1);
    strip->addWidget(kindGroup);

    auto *optionsGroup = new QGroupBox(QStringLiteral("Optionen:"), this);
    optionsGroup->setObjectName(QStringLiteral("grpOptionen"));
    auto *options = new QVBoxLayout(optionsGroup);
    m_deletePrinted = checkBox(QStringLiteral("chkDruckJobDelete"),
                               QStringLiteral("Druckjob nach drucken löschen"), optionsGroup);
    setHint(m_deletePrinted,
            QStringLiteral("Gedruckte Druckjobs löschen statt sie als gedruckt zu markieren"));
    connect(m_deletePrinted, &QCheckBox::toggled, this,
            [this](bool on) { m_service.operatorSettings().deletePrintedJobs = on; });
    m_alwaysToday =
        checkBox(QStringLiteral("chkImmerHeutigesDatum"),
                 QStringLiteral("Anzeige ab: Immer heutiges Datum beim öffnen des Forumulars"), optionsGroup);
    setHint(m_alwaysToday,
            QStringLiteral("Beim öffnen des Formulars wird immer heutiges Datum voreingestellt"));
    connect(m_alwaysToday, &QCheckBox::toggled, this,
            [this](bool on) { m_service.operatorSettings().alwaysToday = on; });
    options->addWidget(m_deletePrinted);
    options->addWidget(m_alwaysToday);
    options->addStretch(1);
    strip->addWidget(optionsGroup);
    strip->addStretch(1);

    // Relies on layout() being the QVBoxLayout created in the constructor.
    static_cast<QVBoxLayout *>(layout())->addLayout(strip);

    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("&Suchen:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("editSuche"));
    m_search->setAccessibleName(QStringLiteral("Suchen"));
    m_search->setPlaceholderText(QStringLiteral("Text in einer beliebigen Spalte"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::themed(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    m_search->setMaximumWidth(360);
    setHint(m_search, QStringLiteral("Zeigt nur die Jobs, in deren Spalten dieser Text vorkommt. "
                                     "Was gedruckt wird, ändert sich dadurch nicht."));
    searchLabel->setBuddy(m_search);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search);
    searchRow->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(searchRow);
}

void OverviewPage::buildGrid()
{
    m_model = new JobTableModel(this);
    m_proxy = new JobFilterProxy(this);
    m_proxy->setSourceModel(m_model);
    // The search text goes only to the proxy and changes which rows are shown, not the model's
    // jobs.
    connect(m_search, &QLineEdit::textChanged, m_proxy, &JobFilterProxy::setSearchText);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdMain"));
    m_grid->setAccessibleName(QStringLiteral("Druck-Jobs"));
    m_grid->setModel(m_proxy);
    // The delegate is parented to the grid and is deleted with it.
    m_grid->setItemDelegate(new JobGridDelegate(m_grid));
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt's own sorting stays off; header clicks sort through the proxy's cycleSort instead.
    m_grid->setSortingEnabled(false);
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, QColor(251, 251, 251));
    // A light selection keeps the status colours readable on the selected row.
    palette.setColor(QPalette::Highlight, QColor(204, 228, 247));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(220, 230, 240));
    m_grid->setPalette(palette);

    QHeaderView *header = m_grid->horizontalHeader();
    QFont titleFont(QStringLiteral("Segoe UI"));
    titleFont.setPixelSize(13);
    header->setFont(titleFont);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    // A character is the font's average width, at least that of a digit, plus the cell margins.
    const QFontMetrics metrics = m_grid->fontMetrics();
    // The wider of the two wins. With an average width of 7 and a digit width of 8, a column of 10
    // characters gets 10 * 8 + 12 = 92 pixels.
    const int characterWidth = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(u'0'));
    for (int column = 0; column < JobTableModel::ColumnCount; ++column)
        m_grid->setColumnWidth(column, JobTableModel::columnWidthInCharacters(column) * characterWidth + 12);
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        // A negative result means the proxy is now unsorted, so the indicator is hidden; otherwise
        // it shows the proxy's column and order.
        const int sorted = m_proxy->cycleSort(column);
        header->setSortIndicatorShown(sorted >= 0);
        if (sorted >= 0)
            header->setSortIndicator(sorted, m_proxy->sortedOrder());
    });

    QHeaderView *rows = m_grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels, so every row is the same height.
    rows->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    rows->setFixedWidth(14);

    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        // A right click on a row makes that row current first, so actions that read currentJobId
        // work on the clicked row. On empty space the current row is kept and the menu is still
        // requested.
        const QModelIndex index = m_grid->indexAt(position);
        if (index.isValid())
            m_grid->setCurrentIndex(index);
        emit gridContextMenuRequested(m_grid->viewport()->mapToGlobal(position));
    });

    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);
}

void OverviewPage::loadFromSettings()
{
    const OperatorSettings &settings = m_service.operatorSettings();
    // The blockers keep setChecked from firing toggled, which would write the values back into the
    // settings they were just read from.
    for (int kind = 1; kind <= OperatorSettings::kKindCount; ++kind) {
        const QSignalBlocker blocker(m_kinds[kind - 1]);
        m_kinds[kind - 1]->setChecked(settings.kindSelected(kind));
    }
    {
        const QSignalBlocker blocker(m_withoutDocumentLink);
        m_withoutDocumentLink->setChecked(settings.inspectionSlipWithoutDocumentLink);
    }
    {
        const QSignalBlocker blocker(m_deletePrinted);
        m_deletePrinted->setChecked(settings.deletePrintedJobs);
    }
    {
        const QSignalBlocker blocker(m_alwaysToday);
        m_alwaysToday->setChecked(settings.alwaysToday);
    }
    {
        const QSignalBlocker blocker(m_date);
        // With no valid stored date the field falls back to today. Because signals are blocked
        // here, dateChanged does not recolour the field, so updateDateColour is called explicitly
        // afterwards.
        m_date->setDate(settings.dateFrom.isValid() ? settings.dateFrom : m_service.clock().today());
    }
    updateDateColour();
    // Clearing the cached list makes loadDepartmentEntries rebuild the combo box even when the
    // entries have not changed.
    m_departmentEntries.clear();
    loadDepartmentEntries();

    // TARMO-Professional has no inspection slips: the boxes go, their stored state still counts.
    const bool inspectionSlips = settings.programFamily != 1;
    // m_kinds[5] is kind 6, the Prüfzettel box.
    m_kinds[5]->setVisible(inspectionSlips);
    m_withoutDocumentLink->setVisible(inspectionSlips);
}

void OverviewPage::loadDepartmentEntries()
{
    const QStringList entries = m_service.departments().filterEntries();
    const int position = m_service.operatorSettings().departmentFilter;
    // The combo box is refilled only when the list differs, so a periodic refresh keeps the
    // current choice.
    if (entries != m_departmentEntries) {
        m_departmentEntries = entries;
        const QSignalBlocker blocker(m_department);
        m_department->clear();
        m_department->addItems(entries);
    }
    // An out-of-range stored index shows an empty combo box: with 3 entries, a stored 4 gives -1.
    // The blocker keeps that -1 out of the settings.
    if (m_department->currentIndex() != position) {
        const QSignalBlocker blocker(m_department);
        m_department->setCurrentIndex(position >= 0 && position < entries.size() ? position : -1);
    }
}

void OverviewPage::refreshFromService()
{
    // Replaces the grid's rows with the service's current jobs, then updates the department
    // entries.
    m_model->setJobs(m_service.jobs());
    loadDepartmentEntries();
}

void OverviewPage::updateDateColour()
{
    QPalette palette = m_date->palette();
    // The field gets todayColour() only while the date equals today; otherwise it goes back to the
    // application's normal base colour for a date edit.
    const bool today = m_date->date() == m_service.clock().today();
    palette.setColor(QPalette::Base,
                     today ? todayColour() : QApplication::palette(m_date).color(QPalette::Base));
    m_date->setPalette(palette);
}

int OverviewPage::currentJobId() const
{
    const QModelIndex current = m_grid->currentIndex();
    // Returns 0 when no row is current.
    return current.isValid() ? current.data(JobTableModel::JobIdRole).toInt() : 0;
}

QString OverviewPage::currentJobNote() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.data(JobTableModel::NoteRole).toString() : QString();
}

void OverviewPage::makeFirstRowCurrent()
{
    // Row 0 of the proxy, which is the first row as filtered and sorted, not the model's first
    // job.
    if (m_proxy->rowCount() > 0)
        m_grid->setCurrentIndex(m_proxy->index(0, 0));
    else
        m_grid->setCurrentIndex({});
}

bool OverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double click, so neither the date edit nor its line edit handles
    // it further.
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_date || watched == m_date->findChild<QLineEdit *>())) {
        m_date->setDate(m_service.clock().today());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
