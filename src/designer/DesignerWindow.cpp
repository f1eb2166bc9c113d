/*
 * The template designer's main window: it loads a template file into a TemplateDocument, shows it
 * on a DesignCanvas in the centre and adds docks for data fields, properties and a live preview.
 * Menus, toolbars and the status bar are wired to these parts. Edits such as inserting, pasting,
 * cutting and adding or removing bands go through the document, and its undo stack's clean state
 * drives the title's modified marker. The canvas's selectionChanged signal feeds the property
 * panel and enables cut, copy and delete. The constructor must create the document before the
 * canvas, and both before buildDocks and buildActions, because those read m_document, m_canvas and
 * m_session.
 */
#include "designer/DesignerWindow.h"

#include "designer/CanvasItems.h"
#include "designer/DesignCanvas.h"
#include "designer/FieldTree.h"
#include "designer/PreviewPane.h"
#include "designer/PropertyPanel.h"
#include "report/Report.h"
#include "report/data/ReportDataSet.h"
#include "report/edit/ObjectClipboard.h"
#include "report/edit/TemplateDocument.h"
#include "report/fr3/Fr3Reader.h"
#include "report/model/PictureData.h"
#include "report/model/ReportUnits.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QUndoStack>

namespace {

using ReportUnits::mmToPixels;

// Uses the desktop icon theme's icon of that name when there is one, else the bundled SVG under
// the designer resource prefix; the constructor registers those resources before buildActions asks
// for any icon.
QIcon designerIcon(const QString &name)
{
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/designer/icons/") + name + QStringLiteral(".svg")));
}

// Offset of each further paste of the same objects, so copies do not hide each other.
constexpr double kPasteOffsetMm = 2.0;

// A missing or empty path means a new template and yields the blank one with *error untouched;
// only a failed read sets *error, and the blank template is then returned instead of the one read.
// `error` must not be null when the path names a file.
ReportTemplate loadTemplate(const QString &path, QString *error)
{
    ReportTemplate reportTemplate = ReportTemplate::blank();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return reportTemplate;
    // Reading into a separate object keeps half-read data from a failed read out of what is
    // returned.
    ReportTemplate read;
    if (const ReportResult result = Fr3Reader().readFile(path, read); !result) {
        *error = result.message();
        return reportTemplate;
    }
    return read;
}

} // namespace

DesignerWindow::DesignerWindow(const DesignerSession &session, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_session(session)
{
    // Registers the designer's compiled-in resource file, so the ":/designer/icons/" fallbacks
    // resolve when the actions are built below.
    Q_INIT_RESOURCE(designer);
    setObjectName(QStringLiteral("designerWindow"));
    setAccessibleName(QStringLiteral("Vorlagen-Designer"));
    // Closing does not delete the window: closeEvent only accepts and emits closed(), and the
    // owner decides when the window goes away.
    setAttribute(Qt::WA_DeleteOnClose, false);

    ReportTemplate reportTemplate = loadTemplate(session.templatePath, &m_loadError);
    // A file that could not be read is never overwritten by the empty report shown instead: the
    // document then has no path, and saving asks for one.
    const QString path = m_loadError.isEmpty() ? session.templatePath : QString();
    // The document owns the template from here on; the canvas, panels and preview all work on this
    // one instance.
    m_document = std::make_unique<TemplateDocument>(std::move(reportTemplate), path);

    // The canvas must exist before buildDocks and buildActions, whose actions and lambdas use
    // m_canvas.
    m_canvas = new DesignCanvas(*m_document, this);
    setCentralWidget(m_canvas);
    buildDocks();
    buildActions();

    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("designerPosition"));
    m_position->setAccessibleName(QStringLiteral("Mausposition"));
    m_zoomLabel = new QLabel(this);
    m_zoomLabel->setObjectName(QStringLiteral("designerZoom"));
    m_zoomLabel->setAccessibleName(QStringLiteral("Vergrößerung"));
    statusBar()->addPermanentWidget(m_position);
    statusBar()->addPermanentWidget(m_zoomLabel);
    // Positions come from the canvas in template pixels and are shown in millimetres with one
    // decimal in the default locale's number format.
    connect(m_canvas, &DesignCanvas::cursorMoved, this, [this](const QPointF &point) {
        m_position->setText(QStringLiteral("X %1 mm  Y %2 mm")
                                .arg(QLocale().toString(ReportUnits::pixelsToMm(point.x()), 'f', 1),
                                     QLocale().toString(ReportUnits::pixelsToMm(point.y()), 'f', 1)));
    });
    // Shows the zoom as a whole percentage, e.g. 1.25 becomes "125 %".
    connect(m_canvas, &DesignCanvas::zoomChanged, this,
            [this](double zoom) { m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(zoom * 100))); });
    // On each selection change the property panel is given the shown page and the selected
    // objects, and cut, copy and delete are enabled to match.
    connect(m_canvas, &DesignCanvas::selectionChanged, this, [this] {
        m_properties->setSelection(m_canvas->currentPage(), m_canvas->selection());
        updateActions();
    });
    connect(m_canvas, &DesignCanvas::objectInserted, this,
            [this](const ObjectRef &ref) { m_canvas->setSelection({ref}); });
    // The title is refreshed when the undo stack reaches or leaves its clean state, so undoing
    // back to the saved state removes the modified marker.
    connect(m_document->undoStack(), &QUndoStack::cleanChanged, this, &DesignerWindow::updateTitle);
    // Activating a field in the field tree goes through insertText: it is appended to a single
    // selected memo, otherwise it becomes a new memo.
    connect(m_fields, &FieldTree::fieldActivated, this, &DesignerWindow::insertText);

    updateTitle();
    updateActions();
    // No selection signal has fired yet, so the panel starts empty for page 0.
    m_properties->setSelection(0, {});

    // Without a screen a 1280×900 area is assumed. The window takes 85 % of it, e.g. 1920×1040
    // available gives 1632×884.
    const QRect available = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 900);
    resize(available.size() * 0.85);
    // The page keeps most of the width; the preview gets the larger share of the right-hand side
    // (the properties scroll, the printed page should not).
    auto *fieldsDock = findChild<QDockWidget *>(QStringLiteral("dockFields"));
    auto *propertiesDock = findChild<QDockWidget *>(QStringLiteral("dockProperties"));
    auto *previewDock = findChild<QDockWidget *>(QStringLiteral("dockPreview"));
    // For a width of 1632 this asks for 326 px of fields and 408 px of properties. For a height of
    // 884 it asks for 397 px of properties and 442 px of preview.
    resizeDocks({fieldsDock, propertiesDock}, {width() / 5, width() / 4}, Qt::Horizontal);
    resizeDocks({propertiesDock, previewDock}, {height() * 45 / 100, height() / 2}, Qt::Vertical);
    // The whole page in view at first (the canvas repeats the fit once it has its size).
    m_canvas->zoomToFit();
    // The label is set here from the zoom just fitted, so it shows a value before any zoomChanged
    // arrives.
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(m_canvas->zoom() * 100)));
    // Focus on the canvas lets the canvas-scoped shortcuts (cut, copy, paste, select all) and its
    // arrow keys work at once.
    m_canvas->setFocus();
}

DesignerWindow::~DesignerWindow() = default;

// Creates an action owned by the window. Only an action with a shortcut gets a tooltip, built from
// the text without the '&' mnemonic and the ellipsis plus the shortcut in native form, e.g.
// "Speichern &unter…" becomes "Speichern unter (Ctrl+Shift+S)" or the platform's equivalent key
// names.
QAction *DesignerWindow::action(const char *objectName, const QString &text, const QIcon &icon,
                                const QKeySequence &shortcut)
{
    auto *a = new QAction(icon, text, this);
    a->setObjectName(QLatin1String(objectName));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setToolTip(
            QStringLiteral("%1 (%2)").arg(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("…")),
                                          shortcut.toString(QKeySequence::NativeText)));
    }
    return a;
}

// Builds three docks that can be moved and floated but not closed, so none of them can be lost.
// The object names set here are what the constructor's findChild looks for.
void DesignerWindow::buildDocks()
{
    m_fields = new FieldTree(this);
    m_fields->setDataSets(m_session.dataSets);
    auto *fieldsDock = new QDockWidget(QStringLiteral("Datenfelder"), this);
    fieldsDock->setObjectName(QStringLiteral("dockFields"));
    fieldsDock->setWidget(m_fields);
    fieldsDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::LeftDockWidgetArea, fieldsDock);

    m_properties = new PropertyPanel(*m_document, this);
    // The property panel sits in a resizable scroll area, so a long panel scrolls inside its dock
    // instead of stretching it.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("propertyScroll"));
    scroll->setAccessibleName(QStringLiteral("Eigenschaften"));
    scroll->setWidget(m_properties);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *propertiesDock = new QDockWidget(QStringLiteral("Eigenschaften"), this);
    propertiesDock->setObjectName(QStringLiteral("dockProperties"));
    propertiesDock->setWidget(scroll);
    propertiesDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, propertiesDock);

    // The preview renders the same document with the session's data sets.
    m_preview = new PreviewPane(*m_document, m_session.dataSets, this);
    auto *previewDock = new QDockWidget(QStringLiteral("Vorschau"), this);
    previewDock->setObjectName(QStringLiteral("dockPreview"));
    previewDock->setWidget(m_preview);
    previewDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    addDockWidget(Qt::RightDockWidgetArea, previewDock);
    // Stacks the preview below the properties in the right-hand area instead of tabbing them.
    splitDockWidget(propertiesDock, previewDock, Qt::Vertical);
}

// Creates every action, menu and toolbar. It also adds the page chooser when the template has more
// than one page.
void DesignerWindow::buildActions()
{
    QUndoStack *undo = m_document->undoStack();

    QAction *save = action("actSave", QStringLiteral("&Speichern"),
                           designerIcon(QStringLiteral("document-save")), QKeySequence::Save);
    connect(save, &QAction::triggered, this, &DesignerWindow::save);
    QAction *saveAs = action("actSaveAs", QStringLiteral("Speichern &unter…"),
                             designerIcon(QStringLiteral("document-save-as")), QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, &DesignerWindow::saveAs);
    QAction *print = action("actPrint", QStringLiteral("&Drucken…"),
                            designerIcon(QStringLiteral("document-print")), QKeySequence::Print);
    connect(print, &QAction::triggered, this, &DesignerWindow::print);
    QAction *close = action("actClose", QStringLiteral("S&chließen"),
                            designerIcon(QStringLiteral("window-close")), QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(close, &QAction::triggered, this, &QWidget::close);

    // QUndoStack keeps these actions enabled and labelled from its own state, adding each
    // command's text after the prefix given here.
    QAction *undoAction = undo->createUndoAction(this, QStringLiteral("&Rückgängig:"));
    undoAction->setObjectName(QStringLiteral("actUndo"));
    undoAction->setIcon(designerIcon(QStringLiteral("edit-undo")));
    undoAction->setShortcut(QKeySequence::Undo);
    QAction *redoAction = undo->createRedoAction(this, QStringLiteral("&Wiederholen:"));
    redoAction->setObjectName(QStringLiteral("actRedo"));
    redoAction->setIcon(designerIcon(QStringLiteral("edit-redo")));
    // Redo answers to the platform's standard key and also to Ctrl+Y.
    redoAction->setShortcuts({QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_cut = action("actCut", QStringLiteral("&Ausschneiden"), designerIcon(QStringLiteral("edit-cut")),
                   QKeySequence::Cut);
    connect(m_cut, &QAction::triggered, this, &DesignerWindow::cutSelection);
    m_copy = action("actCopy", QStringLiteral("&Kopieren"), designerIcon(QStringLiteral("edit-copy")),
                    QKeySequence::Copy);
    connect(m_copy, &QAction::triggered, this, &DesignerWindow::copySelection);
    QAction *pasteAction = action("actPaste", QStringLiteral("E&infügen"),
                                  designerIcon(QStringLiteral("edit-paste")), QKeySequence::Paste);
    connect(pasteAction, &QAction::triggered, this, &DesignerWindow::paste);
    // Delete has no shortcut here, because the canvas handles the Delete key itself.
    m_delete = action("actDelete", QStringLiteral("&Löschen"), designerIcon(QStringLiteral("edit-delete")));
    connect(m_delete, &QAction::triggered, this,
            [this] { m_document->removeObjects(m_canvas->selection()); });
    QAction *selectAll = action("actSelectAll", QStringLiteral("&Alles auswählen"),
                                designerIcon(QStringLiteral("select-all")), QKeySequence::SelectAll);
    // Select All takes only objects on the shown page, because the canvas shows and selects one
    // page at a time.
    connect(selectAll, &QAction::triggered, this, [this] {
        QList<ObjectRef> refs;
        for (const ObjectRef &ref : m_document->allObjects()) {
            if (ref.page == m_canvas->currentPage())
                refs.append(ref);
        }
        m_canvas->setSelection(refs);
    });
    // Cut, copy and paste act on objects only while the canvas has the focus; in a text field the
    // field's own shortcuts apply.
    for (QAction *a : {m_cut, m_copy, pasteAction, selectAll})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Adding the actions to the canvas makes the canvas the widget whose focus scopes their
    // shortcuts; clicking them in the menu or toolbar still works from anywhere.
    m_canvas->addActions({m_cut, m_copy, pasteAction, selectAll});

    // Makes one insert action per object kind. When triggered it builds a prototype and arms the
    // canvas, so the next click on the page places the object. For a picture a file is chosen and
    // decoded first; a cancelled dialog or an unreadable image returns without arming anything.
    const auto insertAction = [this](const char *objectName, const QString &text, const QString &icon,
                                     ReportObject::Kind kind, const QString &barType = QString()) {
        QAction *a = action(objectName, text, designerIcon(icon));
        a->setStatusTip(QStringLiteral("Klicken Sie auf die Seite, um das Objekt einzufügen; "
                                       "mit gedrückter Maustaste ziehen Sie seine Größe auf."));
        connect(a, &QAction::triggered, this, [this, kind, barType] {
            // The prototype is built when the action is triggered, not when it is created, so its
            // unique name reflects the document's objects at that moment.
            ReportObject o = prototype(kind, barType);
            if (kind == ReportObject::Kind::Picture) {
                const QString file =
                    QFileDialog::getOpenFileName(this, QStringLiteral("Bild einfügen"), QString(),
                                                 QStringLiteral("Bilder (*.png *.jpg *.jpeg *.bmp *.gif)"));
                if (file.isEmpty())
                    return;
                QImageReader reader(file);
                const QImage image = reader.read();
                if (image.isNull()) {
                    QMessageBox::warning(this, windowTitle(),
                                         QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden: %2")
                                             .arg(QDir::toNativeSeparators(file), reader.errorString()));
                    return;
                }
                // Whatever format was read, the image is stored in the object as PNG data.
                o.pictureData = PictureData::encodePng(image);
            }
            m_canvas->armInsert(o);
            // The canvas gets focus so that Escape, which the canvas handles, can cancel the armed
            // insertion.
            m_canvas->setFocus();
        });
        return a;
    };
    QAction *insertMemo = insertAction("actInsertText", QStringLiteral("&Text"),
                                       QStringLiteral("insert-text"), ReportObject::Kind::Memo);
    QAction *insertBarcode =
        insertAction("actInsertBarcode", QStringLiteral("&Barcode"), QStringLiteral("insert-barcode"),
                     ReportObject::Kind::Barcode, QStringLiteral("bcCode128"));
    QAction *insertQr =
        insertAction("actInsertQrCode", QStringLiteral("&QR-Code"), QStringLiteral("insert-qrcode"),
                     ReportObject::Kind::Barcode2D, QStringLiteral("bcCodeQR"));
    QAction *insertDataMatrix = insertAction(
        "actInsertDataMatrix", QStringLiteral("&DataMatrix"), QStringLiteral("insert-datamatrix"),
        ReportObject::Kind::Barcode2D, QStringLiteral("bcCodeDataMatrix"));
    QAction *insertPicture = insertAction("actInsertPicture", QStringLiteral("B&ild…"),
                                          QStringLiteral("insert-image"), ReportObject::Kind::Picture);
    QAction *insertLine = insertAction("actInsertLine", QStringLiteral("&Linie"), QStringLiteral("draw-line"),
                                       ReportObject::Kind::Line);
    QAction *insertRect = insertAction("actInsertRectangle", QStringLiteral("&Rechteck"),
                                       QStringLiteral("draw-rectangle"), ReportObject::Kind::Shape);
    QAction *insertField =
        action("actInsertField", QStringLiteral("&Feld einfügen"),
               designerIcon(QStringLiteral("insert-text")), QKeySequence(Qt::CTRL | Qt::Key_E));
    insertField->setStatusTip(QStringLiteral("Fügt das in der Liste der Datenfelder gewählte Feld ein."));
    // With no field chosen in the tree, currentExpression is empty and Ctrl+E does nothing.
    connect(insertField, &QAction::triggered, this, [this] {
        const QString expression = m_fields->currentExpression();
        if (!expression.isEmpty())
            insertText(expression);
    });

    QAction *zoomFit =
        action("actZoomFit", QStringLiteral("&Ganze Seite"), designerIcon(QStringLiteral("zoom-fit-best")),
               QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(zoomFit, &QAction::triggered, m_canvas, &DesignCanvas::zoomToFit);
    QAction *zoomActual =
        action("actZoom100", QStringLiteral("&100 %"), designerIcon(QStringLiteral("zoom-original")),
               QKeySequence(Qt::CTRL | Qt::Key_1));
    connect(zoomActual, &QAction::triggered, this, [this] { m_canvas->setZoom(1.0); });
    QAction *zoomIn = action("actZoomIn", QStringLiteral("Ver&größern"),
                             designerIcon(QStringLiteral("zoom-in")), QKeySequence::ZoomIn);
    // Zoom in and out step by a factor of 1.25, e.g. 100 % → 125 % → 156 %; zooming out divides by
    // the same factor.
    connect(zoomIn, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    QAction *zoomOut = action("actZoomOut", QStringLiteral("Ver&kleinern"),
                              designerIcon(QStringLiteral("zoom-out")), QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    m_snap =
        action("actSnap", QStringLiteral("Am &Raster ausrichten"), designerIcon(QStringLiteral("view-grid")));
    m_snap->setCheckable(true);
    // The check state is taken from the canvas before connecting, so this initial setChecked does
    // not feed back into setSnapToGrid.
    m_snap->setChecked(m_canvas->snapToGrid());
    connect(m_snap, &QAction::toggled, m_canvas, &DesignCanvas::setSnapToGrid);

    QAction *help = action("actHelp", QStringLiteral("&Hilfe"), designerIcon(QStringLiteral("help-contents")),
                           QKeySequence::HelpContents);
    // Help is enabled only when the session supplies a callback; the lambda checks it again before
    // calling.
    help->setEnabled(bool(m_session.openHelp));
    connect(help, &QAction::triggered, this, [this] {
        if (m_session.openHelp)
            m_session.openHelp();
    });

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addActions({save, saveAs});
    file->addSeparator();
    file->addAction(print);
    file->addSeparator();
    file->addAction(close);
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
    editMenu->addActions({undoAction, redoAction});
    editMenu->addSeparator();
    editMenu->addActions({m_cut, m_copy, pasteAction, m_delete});
    editMenu->addSeparator();
    editMenu->addAction(selectAll);
    QMenu *insertMenu = menuBar()->addMenu(QStringLiteral("&Einfügen"));
    insertMenu->addActions({insertMemo, insertField});
    insertMenu->addSeparator();
    insertMenu->addActions({insertBarcode, insertQr, insertDataMatrix});
    insertMenu->addSeparator();
    insertMenu->addActions({insertPicture, insertLine, insertRect});
    insertMenu->addSeparator();
    QMenu *bandMenu = insertMenu->addMenu(QStringLiteral("B&and"));
    bandMenu->setObjectName(QStringLiteral("menuInsertBand"));
    // Offers five band kinds. Each action's object name ends with the kind's integer value, e.g.
    // "actInsertBand" followed by int(kind).
    for (const ReportBand::Kind kind :
         {ReportBand::Kind::ReportTitle, ReportBand::Kind::PageHeader, ReportBand::Kind::MasterData,
          ReportBand::Kind::PageFooter, ReportBand::Kind::ReportSummary}) {
        QAction *a = bandMenu->addAction(CanvasBandItem::kindName(kind));
        a->setObjectName(QStringLiteral("actInsertBand%1").arg(int(kind)));
        connect(a, &QAction::triggered, this, [this, kind] { insertBand(kind); });
    }
    // Lists the current page's bands when opened, one entry each.
    QMenu *removeBandMenu = editMenu->addMenu(QStringLiteral("Band l&öschen"));
    removeBandMenu->setObjectName(QStringLiteral("menuRemoveBand"));
    // The list is rebuilt each time the menu opens, so it reflects bands added, removed or
    // restored by undo since it was last shown. A page without bands gets a single disabled
    // placeholder.
    connect(removeBandMenu, &QMenu::aboutToShow, this, [this, removeBandMenu] {
        removeBandMenu->clear();
        const int page = m_canvas->currentPage();
        const QList<ReportBand> &bands = m_document->reportTemplate().pages.at(page).bands;
        for (int b = 0; b < bands.size(); ++b) {
            QAction *a = removeBandMenu->addAction(
                QStringLiteral("%1: %2").arg(CanvasBandItem::kindName(bands.at(b).kind), bands.at(b).name));
            // Each entry captures the page and band index as they were when the menu opened.
            connect(a, &QAction::triggered, this, [this, page, b] { m_document->removeBand(page, b); });
        }
        if (bands.isEmpty())
            removeBandMenu->addAction(QStringLiteral("(keine Bänder)"))->setEnabled(false);
    });
    QMenu *view = menuBar()->addMenu(QStringLiteral("&Ansicht"));
    view->addActions({zoomFit, zoomActual, zoomIn, zoomOut});
    view->addSeparator();
    view->addAction(m_snap);
    menuBar()->addMenu(QStringLiteral("&Hilfe"))->addAction(help);

    QToolBar *main = addToolBar(QStringLiteral("Datei und Bearbeiten"));
    main->setObjectName(QStringLiteral("toolBarMain"));
    main->addActions({save, print});
    main->addSeparator();
    main->addActions({undoAction, redoAction});
    main->addSeparator();
    main->addActions({m_cut, m_copy, pasteAction, m_delete});
    QToolBar *objects = addToolBar(QStringLiteral("Objekte"));
    objects->setObjectName(QStringLiteral("toolBarObjects"));
    objects->addActions(
        {insertMemo, insertBarcode, insertQr, insertDataMatrix, insertPicture, insertLine, insertRect});
    QToolBar *zoom = addToolBar(QStringLiteral("Ansicht"));
    zoom->setObjectName(QStringLiteral("toolBarView"));
    zoom->addActions({zoomFit, zoomActual, zoomIn, zoomOut, m_snap});
    // Templates with more than one page (a receipt's front and back): which one the canvas shows.
    const QList<ReportPage> &pages = m_document->reportTemplate().pages;
    // The page chooser appears only for templates with more than one page; a single page needs no
    // choice.
    if (pages.size() > 1) {
        auto *pageList = new QComboBox(zoom);
        pageList->setObjectName(QStringLiteral("cboDesignerPage"));
        pageList->setAccessibleName(QStringLiteral("Seite"));
        pageList->setToolTip(QStringLiteral("Seite der Vorlage"));
        for (int i = 0; i < pages.size(); ++i)
            pageList->addItem(QStringLiteral("Seite %1: %2").arg(i + 1).arg(pages.at(i).name));
        zoom->addSeparator();
        zoom->addWidget(pageList);
        // Changing the page fits the new page into view and gives the property panel that page
        // with no selection.
        connect(pageList, &QComboBox::currentIndexChanged, this, [this](int page) {
            m_canvas->setCurrentPage(page);
            m_canvas->zoomToFit();
            m_properties->setSelection(page, {});
        });
    }
    // Toolbar buttons get accessible names from their action texts without '&' and ellipsis, e.g.
    // "B&ild…" becomes "Bild".
    for (QToolBar *bar : {main, objects, zoom}) {
        for (QAction *a : bar->actions()) {
            if (QWidget *button = bar->widgetForAction(a))
                button->setAccessibleName(a->text().remove(QLatin1Char('&')).remove(QStringLiteral("…")));
        }
    }
}

// Adds a band to the shown page through the document and returns what the document's insertBand
// returns. A MasterData band starts 20 mm high and any other kind 10 mm. A data band is bound to
// the first non-null, enabled data set; with none, its data set name stays empty.
int DesignerWindow::insertBand(ReportBand::Kind kind)
{
    ReportBand band;
    band.kind = kind;
    band.name = QStringLiteral("Band");
    band.height = ReportUnits::mmToPixels(kind == ReportBand::Kind::MasterData ? 20 : 10);
    if (band.isDataBand()) {
        // Repeated for each row of the data set offered in the field list.
        band.name = QStringLiteral("MasterData");
        for (const ReportDataSet *dataSet : std::as_const(m_session.dataSets)) {
            if (dataSet && dataSet->isEnabled()) {
                band.dataSetName = dataSet->name();
                break;
            }
        }
    }
    return m_document->insertBand(m_canvas->currentPage(), band);
}

// Builds the default object of a kind, with a name the document reports as free for that prefix.
// Its geometry sits at (0, 0) with the kind's size in millimetres converted to template pixels, so
// callers only move it. A line is 50 mm wide and 0 high with only its top frame side set, so it
// shows as a horizontal stroke. An Unknown kind gets a 0×0 size.
ReportObject DesignerWindow::prototype(ReportObject::Kind kind, const QString &barType) const
{
    ReportObject o;
    o.kind = kind;
    QString prefix;
    QSizeF sizeMm;
    switch (kind) {
    case ReportObject::Kind::Memo:
        prefix = QStringLiteral("Memo");
        sizeMm = {50, 6};
        o.text = QStringLiteral("Text");
        o.parentFont = false;
        break;
    case ReportObject::Kind::Barcode:
        prefix = QStringLiteral("Barcode");
        sizeMm = {60, 15};
        o.barType = barType;
        o.text = QStringLiteral("12345678");
        o.parentFont = false;
        break;
    case ReportObject::Kind::Barcode2D:
        // Barcode2D shares one kind for both symbologies; only the bar type "bcCodeQR" gets the
        // "QRCode" prefix, any other gets "DataMatrix".
        prefix =
            barType == QStringLiteral("bcCodeQR") ? QStringLiteral("QRCode") : QStringLiteral("DataMatrix");
        sizeMm = {20, 20};
        o.barType = barType;
        o.text = QStringLiteral("12345678");
        o.showText = false;
        break;
    case ReportObject::Kind::Picture:
        prefix = QStringLiteral("Picture");
        sizeMm = {30, 30};
        break;
    case ReportObject::Kind::Line:
        prefix = QStringLiteral("Line");
        sizeMm = {50, 0};
        o.frame.sides = ReportFrame::Top;
        break;
    case ReportObject::Kind::Shape:
        prefix = QStringLiteral("Shape");
        sizeMm = {40, 20};
        o.shape = ReportObject::ShapeKind::Rectangle;
        break;
    case ReportObject::Kind::Unknown:
        prefix = QStringLiteral("Objekt");
        break;
    }
    o.name = m_document->uniqueObjectName(prefix);
    o.geometry = QRectF(0, 0, mmToPixels(sizeMm.width()), mmToPixels(sizeMm.height()));
    return o;
}

// When exactly one memo is selected, the text is appended to it as a single undoable change named
// "Feld einfügen". Otherwise a new memo holding the text is inserted, placed at x = 0 below the
// lowest object of its container, and then selected.
void DesignerWindow::insertText(const QString &text)
{
    const QList<ObjectRef> selection = m_canvas->selection();
    if (selection.size() == 1) {
        const ReportObject *selected = m_document->object(selection.first());
        if (selected && selected->kind == ReportObject::Kind::Memo) {
            ReportObject changed = *selected;
            changed.text += text;
            m_document->changeObjects(selection, {changed}, QStringLiteral("Feld einfügen"));
            return;
        }
    }
    // A new text object below the objects already on the page's first band (or at the page's top).
    ReportObject o = prototype(ReportObject::Kind::Memo);
    o.text = text;
    const int page = m_canvas->currentPage();
    const ReportPage &p = m_document->reportTemplate().pages.at(page);
    // The container is the first data band when the page has one, else its first band, else band
    // index -1 when the page has no bands.
    ContainerRef container{page, p.bands.isEmpty() ? -1 : 0};
    for (int b = 0; b < p.bands.size(); ++b) {
        if (p.bands.at(b).isDataBand()) {
            container.band = b;
            break;
        }
    }
    // Bottom is the largest bottom edge among the container's objects; e.g. objects ending at 40
    // and 75 px put the new memo's top at 75 px, and an empty container puts it at 0.
    double bottom = 0;
    for (const ReportObject &existing : *m_document->objects(container))
        bottom = std::max(bottom, existing.geometry.bottom());
    o.geometry.moveTopLeft({0, bottom});
    const QList<ObjectRef> refs = m_document->insertObjects(container, {o}, QStringLiteral("Feld einfügen"));
    m_canvas->setSelection(refs);
}

// Copies the selected objects that still resolve in the document. With none, the clipboard and the
// paste count are left as they were.
void DesignerWindow::copySelection()
{
    QList<ReportObject> objects;
    for (const ObjectRef &ref : m_canvas->selection()) {
        if (const ReportObject *o = m_document->object(ref))
            objects.append(*o);
    }
    if (objects.isEmpty())
        return;
    const QByteArray fr3 = ObjectClipboard::toFr3(objects);
    auto *data = new QMimeData;
    // The fr3 data goes under the custom MIME type and also as plain text, so other applications
    // receive readable text, and paste accepts such text again because it starts with '<'.
    data->setData(ObjectClipboard::mimeType(), fr3);
    data->setText(QString::fromUtf8(fr3));
    // The clipboard takes ownership of the QMimeData.
    QGuiApplication::clipboard()->setMimeData(data);
    // Resetting the count makes the first paste after a copy land 2 mm from the originals instead
    // of further away.
    m_pasteCount = 0;
}

// The copy is made before removal, since removeObjects changes the selection's objects. Only the
// removal is an undoable document command.
void DesignerWindow::cutSelection()
{
    copySelection();
    m_document->removeObjects(m_canvas->selection());
}

// The custom MIME type is tried first, then text that starts with '<' parsed as fr3. If neither
// yields objects, any non-empty text becomes a memo through insertText.
void DesignerWindow::paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    QList<ReportObject> objects;
    if (data->hasFormat(ObjectClipboard::mimeType()))
        objects = ObjectClipboard::fromFr3(data->data(ObjectClipboard::mimeType()));
    else if (data->hasText() && data->text().trimmed().startsWith(QLatin1Char('<')))
        objects = ObjectClipboard::fromFr3(data->text().toUtf8());
    if (objects.isEmpty()) {
        // Plain text becomes a text object.
        if (data->hasText() && !data->text().isEmpty())
            insertText(data->text());
        return;
    }
    // Each paste since the last copy moves further, e.g. the third paste is shifted by 3 ×
    // mmToPixels(2), that is 6 mm right and down.
    ++m_pasteCount;
    const double offset = mmToPixels(kPasteOffsetMm) * m_pasteCount;
    for (ReportObject &o : objects)
        o.geometry.translate(offset, offset);
    const int page = m_canvas->currentPage();
    ContainerRef container{page, -1};
    const QList<ObjectRef> selection = m_canvas->selection();
    // Pasted objects go into the container of the first selected object, on that object's page.
    // With nothing selected they go into the shown page's first band, or band -1 when the page has
    // no bands. They become the selection.
    if (!selection.isEmpty())
        container = {selection.first().page, selection.first().band};
    else if (!m_document->reportTemplate().pages.at(page).bands.isEmpty())
        container = {page, 0};
    m_canvas->setSelection(m_document->insertObjects(container, objects, QStringLiteral("Einfügen")));
}

// On failure the error is shown and false returned, leaving the recorded path and the title
// unchanged. On success the document's new path is recorded, shown in the status bar for five
// seconds, and the title refreshed.
bool DesignerWindow::writeTo(const QString &path)
{
    const ReportResult result = m_document->saveAs(path);
    if (!result) {
        QMessageBox::critical(this, windowTitle(), result.message());
        return false;
    }
    m_savedPath = m_document->path();
    statusBar()->showMessage(QStringLiteral("Gespeichert: %1").arg(QDir::toNativeSeparators(m_savedPath)),
                             5000);
    updateTitle();
    return true;
}

// A document without a path, either new or one whose file could not be read, goes to Save As.
// closeEvent relies on the returned result to decide whether closing may go on.
bool DesignerWindow::save()
{
    if (m_document->path().isEmpty())
        return saveAs();
    return writeTo(m_document->path());
}

// Asks for a file name and appends ".fr3" unless it already ends that way in any case, e.g.
// "Beleg" becomes "Beleg.fr3" and "BELEG.FR3" stays as it is. A cancelled dialog returns false.
bool DesignerWindow::saveAs()
{
    // Offered: the saved file's folder, else the name the designer was opened on (a new
    // template), else the kind's template folder.
    QString folder =
        m_document->path().isEmpty() ? m_session.templatePath : QFileInfo(m_document->path()).path();
    if (folder.isEmpty())
        folder = m_session.templateFolder;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Vorlage speichern unter"), folder,
                                                QStringLiteral("Vorlagen (*.fr3)"));
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive))
        path += QStringLiteral(".fr3");
    return writeTo(path);
}

void DesignerWindow::print()
{
    // The dialog lives on the stack, so its widgets stay readable after exec() returns until the
    // function ends.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgDesignerPrint"));
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    auto *form = new QFormLayout(&dialog);
    auto *printers = new QComboBox(&dialog);
    printers->setObjectName(QStringLiteral("cboDesignerPrinter"));
    printers->setAccessibleName(QStringLiteral("Drucker"));
    // Printers come from the session's callback; without one the list is empty.
    printers->addItems(m_session.printerSource ? m_session.printerSource() : QStringList());
    if (!m_session.defaultPrinter.isEmpty()) {
        // The session's default printer is preselected only if it appears in the list; otherwise
        // the first entry stays current.
        const int index = printers->findText(m_session.defaultPrinter);
        if (index >= 0)
            printers->setCurrentIndex(index);
    }
    auto *copies = new QSpinBox(&dialog);
    copies->setObjectName(QStringLiteral("spnDesignerCopies"));
    copies->setAccessibleName(QStringLiteral("Anzahl Kopien"));
    copies->setRange(1, 999);
    form->addRow(QStringLiteral("&Drucker:"), printers);
    form->addRow(QStringLiteral("&Kopien:"), copies);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Drucken"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // With no printer the Print button stays disabled and a notice is put above the form.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(printers->count() > 0);
    form->addRow(buttons);
    if (printers->count() == 0)
        form->insertRow(0, new QLabel(QStringLiteral("Es ist kein Drucker eingerichtet."), &dialog));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;

    if (const ReportResult result = printTo(printers->currentText(), copies->value()); !result) {
        QMessageBox::critical(this, QStringLiteral("Drucken"), result.message());
        return;
    }
    statusBar()->showMessage(QStringLiteral("An %1 gesendet.").arg(printers->currentText()), 5000);
}

// Builds a new Report from the document's current template, unsaved edits included, together with
// its path and the session's data sets. A failed prepare is returned without printing.
ReportResult DesignerWindow::printTo(const QString &printer, int copies)
{
    Report report(m_session.protocol);
    report.setTemplate(m_document->reportTemplate(), m_document->path());
    report.setDataSets(m_session.dataSets);
    if (const ReportResult result = report.prepare(); !result)
        return result;
    // The job title is the file name without its last suffix, e.g. "Beleg.v2" for "Beleg.v2.fr3",
    // or "Neue Vorlage" for a template without a path.
    const QString title = m_document->path().isEmpty() ? QStringLiteral("Neue Vorlage")
                                                       : QFileInfo(m_document->path()).completeBaseName();
    return report.print(printer, copies, title);
}

void DesignerWindow::updateTitle()
{
    const QString name = m_document->path().isEmpty() ? QStringLiteral("Neue Vorlage")
                                                      : QFileInfo(m_document->path()).fileName();
    // Qt shows the "[*]" placeholder as a marker only while the window is flagged modified, and
    // hides it otherwise.
    setWindowTitle(QStringLiteral("%1[*] – Vorlagen-Designer").arg(name));
    setWindowModified(m_document->isModified());
}

// Only the selection-dependent actions are toggled here; paste and select all stay enabled at all
// times.
void DesignerWindow::updateActions()
{
    const bool any = !m_canvas->selection().isEmpty();
    m_cut->setEnabled(any);
    m_copy->setEnabled(any);
    m_delete->setEnabled(any);
}

void DesignerWindow::closeEvent(QCloseEvent *event)
{
    // An unmodified document closes without asking. Otherwise the answer comes from
    // m_closeQuestion when it is set, else from a Save/Discard/Cancel box; any box result other
    // than Save or Discard, such as closing the box itself, counts as Cancel.
    if (m_document->isModified()) {
        CloseAnswer answer = CloseAnswer::Cancel;
        if (m_closeQuestion) {
            answer = m_closeQuestion();
        } else {
            QMessageBox box(QMessageBox::Question, windowTitle(),
                            QStringLiteral("Die Vorlage wurde geändert. Änderungen speichern?"),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
            box.button(QMessageBox::Save)->setText(QStringLiteral("Speichern"));
            box.button(QMessageBox::Discard)->setText(QStringLiteral("Verwerfen"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
            box.setDefaultButton(QMessageBox::Save);
            const int result = box.exec();
            answer = result == QMessageBox::Save      ? CloseAnswer::Save
                     : result == QMessageBox::Discard ? CloseAnswer::Discard
                                                      : CloseAnswer::Cancel;
        }
        // Cancel, or a Save whose save() fails or whose Save As dialog is cancelled, keeps the
        // window open; Discard closes it without saving.
        if (answer == CloseAnswer::Cancel || (answer == CloseAnswer::Save && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // closed() is emitted only after the close has been accepted.
    emit closed();
}
