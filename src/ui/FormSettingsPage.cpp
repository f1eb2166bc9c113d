/*
 * Builds the form-settings page in three columns: the department list with its commands, one group
 * of printer, form, copies and further controls for each kind from 1 to kKindCount, and a hint
 * panel with the save button. loadFromService fills the printer and template lists and the
 * department list, then loadSettings shows the stored settings of the current department; a change
 * of row or a department command loads again. saveAll reads every group back through settingsShown
 * and stores it through FormSettingsStore. Database work and modal boxes run inside
 * EventGuard::run with the service's dialogs.
 */
#include "ui/FormSettingsPage.h"

#include "jobs/JobKind.h"
#include "platform/TextCase.h"
#include "reportjobs/FormFolders.h"
#include "service/DepartmentCommands.h"
#include "service/FormSettingsStore.h"
#include "service/Service.h"
#include "sql/EventGuard.h"
#include "sql/ParamTable.h"
#include "ui/Icons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The service query used by both loadSettings and saveAll.
const QString kSettingsQuery = QStringLiteral("qrySklave");
// The printer's real name is kept as item data under this role, apart from the shown text, which
// may carry unavailableSuffix.
constexpr int kPrinterRole = Qt::UserRole;

QFont segoe(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString numbered(const char *prefix, int kind)
{
    // The kind gets two digits: ("grpFormular", 3) gives "grpFormular_03", and kind 12 gives
    // "grpFormular_12".
    return QString::fromLatin1(prefix) + QStringLiteral("_%1").arg(kind, 2, 10, QLatin1Char('0'));
}

QToolButton *commandButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setIcon(Icons::themed(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

OptionalSpinBox::OptionalSpinBox(int minimum, int maximum, QWidget *parent) : QSpinBox(parent)
{
    // One value below the range stands for an empty field: OptionalSpinBox(0, 9) runs from -1 to
    // 9, and -1 shows blank.
    setRange(minimum - 1, maximum);
    // The value below the range reads as empty (a blank, since an empty special text means none).
    setSpecialValueText(QStringLiteral(" "));
}

QString OptionalSpinBox::storedText() const
{
    // minimum() is the empty value here, so its stored text is empty, and any other value is
    // stored as its number.
    return value() == minimum() ? QString() : QString::number(value());
}

void OptionalSpinBox::setStoredText(const QString &text)
{
    bool ok = false;
    // Text that is no number empties the box; a number is clamped into the real range. For 0 to 9,
    // "3" gives 3, "12" gives 9, "-5" gives 0 and "x" gives blank.
    const int number = TextCase::trimControls(text).toInt(&ok);
    if (!ok) {
        setValue(minimum());
        return;
    }
    setValue(qBound(minimum() + 1, number, maximum()));
}

FormSettingsPage::FormSettingsPage(Service &service, QWidget *parent)
    : QWidget(parent), m_service(service),
      m_printerSource([] { return QPrinterInfo::availablePrinterNames(); }), m_designer(service)
{
    setObjectName(QStringLiteral("tsDruckJobs"));
    setAccessibleName(QStringLiteral("Formular-Einstellungen"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Only the middle column stretches; both side panels have fixed widths.
    row->addWidget(buildDepartmentPanel());
    row->addWidget(buildGroups(), 1);
    row->addWidget(buildHintPanel());
}

QWidget *FormSettingsPage::buildDepartmentPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panAbteilungen"));
    panel->setFixedWidth(231);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);

    auto *header = new QWidget(panel);
    header->setObjectName(QStringLiteral("panAbteilungenKopf"));
    auto *strip = new QVBoxLayout(header);
    strip->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Abteilungen:"), header);
    title->setObjectName(QStringLiteral("lblAbteilungen"));
    title->setFont(segoe(16));
    strip->addWidget(title);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    QToolButton *create = commandButton(QStringLiteral("btnAbteilungNeu"), QStringLiteral("Neu"),
                                        QStringLiteral("list-add"), header);
    QToolButton *rename = commandButton(QStringLiteral("btnAbteilungBearb"), QStringLiteral("Bearbeiten"),
                                        QStringLiteral("document-edit"), header);
    QToolButton *remove = commandButton(QStringLiteral("btnAbteilungLoeschen"), QStringLiteral("Löschen"),
                                        QStringLiteral("edit-delete"), header);
    for (QToolButton *button : {create, rename, remove})
        buttons->addWidget(button);
    buttons->addStretch(1);
    strip->addLayout(buttons);
    column->addWidget(header);
    // Queued: the commands open modal boxes, and the press of an accessibility tool must get its
    // answer before that (it would wait for the box to close otherwise).
    connect(
        create, &QToolButton::clicked, this, [this] { runCommand(&DepartmentCommands::create); },
        Qt::QueuedConnection);
    connect(
        rename, &QToolButton::clicked, this, [this] { runCommand(&DepartmentCommands::rename); },
        Qt::QueuedConnection);
    connect(
        remove, &QToolButton::clicked, this, [this] { runCommand(&DepartmentCommands::remove); },
        Qt::QueuedConnection);

    // One column, no editing, a single whole row selected: the row number is the index into the
    // service's department list.
    m_departments = new QTableWidget(0, 1, panel);
    m_departments->setObjectName(QStringLiteral("grdAbteilungen"));
    m_departments->setAccessibleName(QStringLiteral("Abteilungen"));
    m_departments->setFont(segoe(16));
    m_departments->setHorizontalHeaderLabels({QStringLiteral("Abteilungsname")});
    m_departments->horizontalHeader()->setStretchLastSection(true);
    m_departments->verticalHeader()->setVisible(true);
    m_departments->verticalHeader()->setDefaultSectionSize(24);
    m_departments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_departments->setSelectionMode(QAbstractItemView::SingleSelection);
    m_departments->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_departments->setTabKeyNavigation(false);
    // Only a change of row loads settings; moves within a row are ignored.
    connect(m_departments, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                if (row != previousRow)
                    onDepartmentRowChanged(row);
            });
    column->addWidget(m_departments, 1);
    return panel;
}

QWidget *FormSettingsPage::buildGroups()
{
    auto *area = new QWidget(this);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(8, 6, 8, 6);
    auto *title = new QLabel(QStringLiteral("Formular-Einstellungen zu der ausgewählten Abteilung:"), area);
    title->setObjectName(QStringLiteral("lblFormularEinstellungen"));
    title->setFont(segoe(16, true));
    column->addWidget(title);

    m_scroll = new QScrollArea(area);
    m_scroll->setObjectName(QStringLiteral("sbFormulare"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("panFormulare"));
    auto *groups = new QVBoxLayout(content);
    groups->setContentsMargins(0, 0, 12, 0);
    // Groups are built in kind order, and m_kinds[kind - 1] holds each kind's controls.
    for (int kind = 1; kind <= kKindCount; ++kind)
        groups->addWidget(buildGroup(kind, content));
    groups->addStretch(1);
    m_scroll->setWidget(content);
    // Wheel events on the viewport go through eventFilter, which scrolls by a fixed step.
    m_scroll->viewport()->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    return area;
}

QGroupBox *FormSettingsPage::buildGroup(int kind, QWidget *parent)
{
    KindControls &controls = m_kinds[kind - 1];
    const QString caption = FormSettingsStore::caption(kind);
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(numbered("grpFormular", kind));
    group->setAccessibleName(caption);
    controls.group = group;
    auto *grid = new QGridLayout(group);
    // Column 2 takes the spare width, so the designer button in it stays at the left beside the
    // form list.
    grid->setColumnStretch(2, 1);
    const auto labelled = [&](const QString &label, QWidget *control, int row, int column) {
        auto *text = new QLabel(label, group);
        text->setBuddy(control);
        grid->addWidget(text, row, column);
        grid->addWidget(control, row, column + 1);
        // Eight groups carry the same labels: the name read out says which kind.
        control->setAccessibleName(caption + QStringLiteral(": ") + QString(label).remove(u':'));
    };

    controls.printer = new QComboBox(group);
    controls.printer->setObjectName(numbered("cboDruckertyp", kind));
    controls.printer->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controls.printer->setMinimumContentsLength(40);
    labelled(QStringLiteral("Drucker:"), controls.printer, 0, 0);
    controls.form = new QComboBox(group);
    controls.form->setObjectName(numbered("cboDruForm", kind));
    // Editable so that a name not yet in the folder can be typed; NoInsert keeps a typed name out
    // of the list.
    controls.form->setEditable(true);
    controls.form->setInsertPolicy(QComboBox::NoInsert);
    controls.form->setMaxVisibleItems(10);
    controls.form->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    controls.form->setMinimumContentsLength(40);
    labelled(QStringLiteral("Formular:"), controls.form, 1, 0);
    if (kind == JobKind::InspectionSlip || kind == JobKind::BarcodeLabel) {
        auto *designer = new QPushButton(QStringLiteral("Designer..."), group);
        designer->setObjectName(kind == JobKind::BarcodeLabel ? QStringLiteral("btnEditReportEtikett")
                                                              : QStringLiteral("btnEditReportPruefzettel"));
        designer->setToolTip(designerHint());
        designer->setAccessibleName(caption + QStringLiteral(": Designer..."));
        designer->setAccessibleDescription(designerHint());
        grid->addWidget(designer, 1, 2, Qt::AlignLeft);
        // Queued: the designer is modal, and an accessibility tool's press must get its answer
        // before it opens.
        connect(
            designer, &QPushButton::clicked, this, [this, kind] { openDesigner(kind); },
            Qt::QueuedConnection);
    }

    auto *numbers = new QHBoxLayout;
    controls.copies = new OptionalSpinBox(0, 9, group);
    controls.copies->setObjectName(numbered("editAnzKopien", kind));
    // Copies start at 1 and the tray at 0 until a department's settings are loaded.
    controls.copies->setValue(1);
    controls.copies->setAccessibleName(caption + QStringLiteral(": Kopien"));
    auto *copiesLabel = new QLabel(QStringLiteral("Kopien:"), group);
    copiesLabel->setBuddy(controls.copies);
    numbers->addWidget(copiesLabel);
    numbers->addWidget(controls.copies);
    // Only kinds 1 to 6 get a tray, orientation and PDF options; for higher kinds these pointers
    // stay null, and showSettings and settingsShown check for that.
    if (kind <= 6) {
        controls.tray = new OptionalSpinBox(0, 999, group);
        controls.tray->setObjectName(numbered("editSchacht1", kind));
        controls.tray->setValue(0);
        controls.tray->setAccessibleName(caption + QStringLiteral(": Auf Schacht"));
        auto *trayLabel = new QLabel(QStringLiteral("Auf Schacht:"), group);
        trayLabel->setBuddy(controls.tray);
        numbers->addSpacing(16);
        numbers->addWidget(trayLabel);
        numbers->addWidget(controls.tray);
    }
    numbers->addStretch(1);
    grid->addLayout(numbers, 2, 1);

    if (kind <= 6) {
        auto *options = new QHBoxLayout;
        const auto box = [&](const QString &name, const QString &text) {
            auto *check = new QCheckBox(text, group);
            check->setObjectName(name);
            check->setAccessibleName(caption + QStringLiteral(": ") + text);
            return check;
        };
        controls.landscape = box(numbered("chkQuerformat", kind), QStringLiteral("Querformat"));
        controls.keepPdf =
            box(numbered("chkMakeDok", kind), QStringLiteral("Bei drucken Dokument als PDF speichern"));
        options->addWidget(controls.landscape);
        options->addWidget(controls.keepPdf);
        options->addStretch(1);
        grid->addLayout(options, 3, 1);
        if (kind == 6) {
            auto *link = new QHBoxLayout;
            controls.linkPdf = box(QStringLiteral("chkMakeDok_06Link"),
                                   QStringLiteral("PDF-Dokument mit Artikel-Dokumenten verknüpfen"));
            // Linking starts checked; settingsShown also reports true for kinds that have no such
            // box.
            controls.linkPdf->setChecked(true);
            link->addWidget(controls.linkPdf);
            link->addStretch(1);
            grid->addLayout(link, 4, 1);
        }
    }
    return group;
}

QWidget *FormSettingsPage::buildHintPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("panHinweis"));
    panel->setFixedWidth(240);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    const auto text = [&](const QString &name, const QString &content, bool bold = false) {
        auto *label = new QLabel(content, panel);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setFont(segoe(13, bold));
        column->addWidget(label);
    };
    text(QStringLiteral("lblHinweis"), QStringLiteral("Hinweis:"), true);
    text(QStringLiteral("lblHinweis1"),
         QStringLiteral("Wählen Sie links zuerst eine Abteilung an oder legen Sie eine neue an."));
    text(QStringLiteral("lblHinweis2"),
         QStringLiteral("Dann legen Sie für jede Formular-Art den Drucker, das Formular usw. fest."));
    text(QStringLiteral("lblHinweis3"),
         QStringLiteral("Wenn es keine Abteilungen gibt, lassen Sie diese Angabe leer!"));
    column->addSpacing(12);
    text(QStringLiteral("lblHinweis4"), QStringLiteral("Speichern Sie die Angaben hiermit:"));
    auto *save = new QToolButton(panel);
    save->setObjectName(QStringLiteral("btnSpeichernAlles"));
    save->setText(QStringLiteral("Speichern"));
    save->setAccessibleName(QStringLiteral("Speichern"));
    save->setIcon(Icons::themed(QStringLiteral("document-save")));
    save->setIconSize(QSize(24, 24));
    save->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    save->setMinimumSize(148, 45);
    save->setFont(segoe(16));
    connect(save, &QToolButton::clicked, this, [this] {
        // saved goes out only when saveAll returns true, not when there is no parameter table or
        // the guarded run returns false.
        if (saveAll())
            emit saved();
    });
    column->addWidget(save);
    column->addStretch(1);
    return panel;
}

QString FormSettingsPage::unavailableSuffix()
{
    return QStringLiteral(" (nicht verfügbar)");
}

void FormSettingsPage::loadFromService()
{
    fillLists();
    showDepartments();
    // The selected department's settings, or those kept without departments; not while the
    // start still waits for the database (the window calls again when it has come).
    if (m_service.gateway() && !m_service.waitingForDatabase() && m_service.gateway()->isConnected())
        loadSettings();
    // The sixth group, at index 5, is hidden when the operator settings' programFamily is 1.
    m_kinds[5].group->setVisible(m_service.operatorSettings().programFamily != 1);
}

void FormSettingsPage::fillLists()
{
    // Without a printer source the list is empty, so a stored printer can only show as
    // unavailable.
    m_printers = m_printerSource ? m_printerSource() : QStringList();
    for (int kind = 1; kind <= kKindCount; ++kind) {
        KindControls &controls = m_kinds[kind - 1];
        {
            // Signals are blocked while the list is rebuilt, and no entry is selected until a
            // department's settings choose one.
            const QSignalBlocker block(controls.printer);
            controls.printer->clear();
            for (const QString &printer : m_printers)
                controls.printer->addItem(printer, printer);
            controls.printer->setCurrentIndex(-1);
        }
        fillFormList(kind);
    }
}

void FormSettingsPage::fillFormList(int kind)
{
    QComboBox *form = m_kinds[kind - 1].form;
    // Folders were created (or the operator told) at start; a folder that is still missing
    // leaves its list empty, and the rest of the page works.
    const QString folder = FormFolders::folder(m_service.config().formPath, kind);
    const QStringList forms =
        QDir(folder).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const QSignalBlocker block(form);
    const QString shown = form->currentText();
    form->clear();
    form->addItems(forms);
    // The entry of that name stays chosen while its file exists; a typed name stays as typed.
    form->setCurrentIndex(form->findText(shown));
    // The edit text is set again after the index, so a typed name that is not in the list survives
    // the refill.
    form->setEditText(shown);
    form->setToolTip(folder);
    form->setProperty("folder", folder);
}

QString FormSettingsPage::designerHint()
{
    return QStringLiteral("Designer öffnen, ausgewählten Report ändern");
}

void FormSettingsPage::openDesigner(int kind)
{
    const KindControls &controls = m_kinds[kind - 1];
    DesignerLauncher::Request request;
    request.kind = kind;
    request.formText = controls.form->currentText();
    // Tells the launcher whether the text names a listed template; for inspection slips only then
    // is the text used.
    request.formIsEntry = controls.form->findText(request.formText) >= 0;
    request.printerSource = m_printerSource;
    // The printer passed on is the one selected on the page now, unsaved changes included.
    request.printer = settingsShown(kind).printerName;
    request.parent = this;
    bool opened = false;
    // opened starts false, and only a completed open sets it.
    EventGuard::run(m_service.dialogs(), [&] { opened = m_designer.open(request); });
    if (!opened)
        return;
    // A template saved under a new name is in the lists at once; the QR-code labels share the
    // label folder.
    for (int listed = 1; listed <= kKindCount; ++listed) {
        if (FormFolders::subfolder(listed) == FormFolders::subfolder(kind))
            fillFormList(listed);
    }
}

void FormSettingsPage::showDepartments()
{
    const DepartmentList &list = m_service.departments();
    // The flag makes onDepartmentRowChanged ignore the row changes that clearing, filling and
    // selecting emit, so rebuilding neither reloads settings nor moves the service's current
    // department.
    m_showingDepartments = true;
    m_departments->setUpdatesEnabled(false);
    // Zero rows first drops every old item before the new count is set.
    m_departments->setRowCount(0);
    m_departments->setRowCount(list.count());
    for (int row = 0; row < list.count(); ++row)
        m_departments->setItem(row, 0, new QTableWidgetItem(list.departments().at(row).variant));
    // With no current department, no row is selected.
    if (list.currentIndex() >= 0)
        m_departments->setCurrentCell(list.currentIndex(), 0);
    m_departments->setUpdatesEnabled(true);
    m_showingDepartments = false;
}

void FormSettingsPage::onDepartmentRowChanged(int row)
{
    // A negative row comes when the selection is cleared; it changes nothing.
    if (m_showingDepartments || row < 0)
        return;
    m_service.departments().setCurrentIndex(row);
    const Department *current = m_service.departments().current();
    // The row becomes the service's current department first; settings load only when its variant
    // is not empty.
    if (current && !current->variant.isEmpty())
        loadSettings();
}

void FormSettingsPage::runCommand(bool (DepartmentCommands::*command)())
{
    bool changed = false;
    EventGuard::run(m_service.dialogs(), [&] {
        DepartmentCommands commands(m_service);
        // command is a member of DepartmentCommands, so one method serves create, rename and
        // remove, each on a fresh object.
        changed = (commands.*command)();
    });
    // Nothing is redrawn or announced when the command reports no change.
    if (!changed)
        return;
    showDepartments();
    emit departmentsChanged();
    // The re-read list's current row is the one to show (also when it stayed the same row).
    const Department *current = m_service.departments().current();
    if (current && !current->variant.isEmpty())
        loadSettings();
}

QString FormSettingsPage::currentDepartment() const
{
    const Department *current = m_service.departments().current();
    // Without a current department, the empty name is used for loading and saving.
    return current ? current->name : QString();
}

void FormSettingsPage::showPrinter(QComboBox *list, const QString &stored)
{
    // Entries added for printers the system no longer lists belong to the department shown last.
    for (int i = list->count() - 1; i >= m_printers.size(); --i)
        list->removeItem(i);
    // An empty stored name selects nothing.
    if (stored.isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    // Names are compared after upper-casing ASCII letters, so a stored "office 2" matches a listed
    // "OFFICE 2".
    const QString wanted = TextCase::toUpperAscii(stored);
    for (int i = 0; i < m_printers.size(); ++i) {
        if (TextCase::toUpperAscii(m_printers.at(i)) == wanted) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // A stored printer the system does not list is kept: it shows with the suffix, and its data
    // holds the stored name, so saving writes that name back unchanged.
    list->addItem(stored + unavailableSuffix(), stored);
    list->setCurrentIndex(list->count() - 1);
}

void FormSettingsPage::showSettings(int kind, const DepartmentFormSettings &settings)
{
    KindControls &controls = m_kinds[kind - 1];
    showPrinter(controls.printer, settings.printerName);
    // The form name is set as edit text, whether or not it is a listed entry.
    controls.form->setEditText(settings.formName);
    controls.copies->setStoredText(settings.copyCount);
    if (controls.tray)
        controls.tray->setStoredText(settings.paperTray);
    const auto check = [](QCheckBox *box, bool on) {
        if (!box)
            return;
        // Blocked so that showing stored settings emits no toggled signal.
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    check(controls.landscape, settings.landscapeOrientation);
    check(controls.keepPdf, settings.keepPdf);
    check(controls.linkPdf, settings.linkPdf);
}

void FormSettingsPage::loadSettings()
{
    ParamTable *params = m_service.params();
    // Without a parameter table the controls keep what they show.
    if (!params)
        return;
    // The department is read once before the guarded run, so every kind loads for the same one.
    const QString department = currentDepartment();
    EventGuard::run(m_service.dialogs(), [&] {
        SqlQuery &query = m_service.queries().query(kSettingsQuery);
        for (int kind = 1; kind <= kKindCount; ++kind)
            showSettings(kind, FormSettingsStore::load(*params, query, kind, department));
    });
}

DepartmentFormSettings FormSettingsPage::settingsShown(int kind) const
{
    const KindControls &controls = m_kinds[kind - 1];
    DepartmentFormSettings settings;
    // A typed text that is no entry is not stored: only a selected entry counts.
    settings.printerName = controls.printer->currentIndex() < 0
                               ? QString()
                               : controls.printer->currentData(kPrinterRole).toString();
    // The form name is the combo box text, typed or chosen.
    settings.formName = controls.form->currentText();
    settings.copyCount = controls.copies->storedText();
    settings.paperTray = controls.tray ? controls.tray->storedText() : QString();
    settings.landscapeOrientation = controls.landscape && controls.landscape->isChecked();
    settings.keepPdf = controls.keepPdf && controls.keepPdf->isChecked();
    // Kinds without the link box store true, matching its checked default.
    settings.linkPdf = controls.linkPdf ? controls.linkPdf->isChecked() : true;
    return settings;
}

bool FormSettingsPage::saveAll()
{
    ParamTable *params = m_service.params();
    if (!params)
        return false;
    const QString department = currentDepartment();
    return EventGuard::run(m_service.dialogs(), [&] {
        SqlQuery &query = m_service.queries().query(kSettingsQuery);
        // Every kind is saved in turn with the same query and department.
        for (int kind = 1; kind <= kKindCount; ++kind)
            FormSettingsStore::save(*params, query, kind, department, settingsShown(kind));
    });
}

bool FormSettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        // A fixed step per notch (120 eighths of a degree), whatever the desktop's line setting;
        // fine-grained wheels add up.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y() * kWheelStep + m_wheelRemainder;
        m_wheelRemainder = delta % 120;
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // A positive delta, the wheel turned away from the user, moves the bar toward smaller
        // values, that is up.
        bar->setValue(bar->value() - delta / 120);
        // Consumed, so the viewport does not scroll a second time by the desktop's own step.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
