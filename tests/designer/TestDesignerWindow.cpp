/*
 * Qt Test cases drive the designer window on a copy of the barcode label template, with a one-row
 * in-memory article data set and an empty, disabled inspection-slip data set as the sample data.
 * init gives every test a fresh temporary folder, a fresh copy of the label and fresh data sets,
 * and session bundles these with a template path into the DesignerSession each window is built
 * from. The tests act through the canvas, property panel, field tree, named actions and the
 * TemplateDocument. They then check the model, the undo stack, a prepared Report, the preview
 * image, the file written back through Fr3Reader and Fr3Writer, or a PDF from a print queue.
 */
#include "common/TestEnv.h"
#include "designer/DesignCanvas.h"
#include "designer/DesignerWindow.h"
#include "designer/FieldTree.h"
#include "designer/PreviewPane.h"
#include "designer/PropertyPanel.h"
#include "report/Report.h"
#include "report/ReportTestSupport.h"
#include "report/data/MemoryDataSet.h"
#include "report/data/StandardDataSets.h"
#include "report/edit/TemplateDocument.h"
#include "report/fr3/Fr3Reader.h"
#include "report/fr3/Fr3Writer.h"
#include "report/model/ReportUnits.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using ReportUnits::mmToPixels;

// The designer window as an operator uses it: a label template opened with a sample article,
// edited with keys, mouse, property panel and field tree, undone, redone, saved and read again.
class TestDesignerWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void editSaveAndReload();
    void missingTemplateOpensEmptyReport();
    void unreadableTemplateIsNeverOverwritten();
    void newTemplateShowsSampleValues();
    void dataBandRepeatsOverSampleRow();
    void everyControlHasAName();
    void secondPageIsReachable();
    void fieldTreeShowsSampleValues();
    void previewFollowsEdits();
    void copyPasteKeepsNamesUnique();
    void printsWhatIsOnScreen();
    // Supplies one row per .fr3 file found, so everyTemplateSavesBackWhole runs once for each
    // template.
    void everyTemplateSavesBackWhole_data();
    void everyTemplateSavesBackWhole();

private:
    // The window receives raw pointers to the data sets owned by m_article and m_slip, and init
    // replaces these before each test, so a window must not outlive its test.
    DesignerSession session(const QString &templatePath);
    // Searches the window's children by object name; the warning names the missing action before
    // the caller uses the result.
    QAction *action(DesignerWindow &window, const char *name);

    // Recreated in init, so files written by one test never reach the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // One row with only InventarNr and Bezeichnung set.
    std::unique_ptr<MemoryDataSet> m_article;
    // Has no rows and is disabled, so only the article data set is offered to the designer.
    std::unique_ptr<MemoryDataSet> m_slip;
    QString m_label;
};

void TestDesignerWindow::initTestCase()
{
    TestEnv::exportToEnvironment();
}

void TestDesignerWindow::init()
{
    // Assigning a new directory destroys the previous one and, with it, the last test's files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_label = m_dir->filePath(QStringLiteral("Barcode-Etikett.fr3"));
    QVERIFY(
        QFile::copy(QStringLiteral(SPOOLEX_SOURCE_DIR "/templates/Etiketten/Barcode-Etikett.fr3"), m_label));
    // Owner read and write are set so the tests can save over the copy, whatever permissions the
    // source file has.
    QFile::setPermissions(m_label, QFile::ReadOwner | QFile::WriteOwner);

    QVariantList row;
    // Values are appended in the order of articleFields, so each value lines up with its column;
    // every other field is null.
    for (const QString &field : StandardDataSets::articleFields()) {
        if (field == QStringLiteral("InventarNr"))
            row << QStringLiteral("INV 0001");
        else if (field == QStringLiteral("Bezeichnung"))
            row << QStringLiteral("Scheinwerfer 1000 W");
        else
            row << QVariant();
    }
    m_article = std::make_unique<MemoryDataSet>(StandardDataSets::articleName(),
                                                StandardDataSets::articleFields(), QList<QVariantList>{row});
    m_slip = std::make_unique<MemoryDataSet>(StandardDataSets::inspectionSlipName(),
                                             StandardDataSets::inspectionSlipFields(), QList<QVariantList>{},
                                             StandardDataSets::inspectionSlipHiddenFields());
    // Disabled, so the field tree lists one top-level item and a new data band binds to the
    // article data set.
    m_slip->setEnabled(false);
}

DesignerSession TestDesignerWindow::session(const QString &templatePath)
{
    DesignerSession s;
    s.templatePath = templatePath;
    s.templateFolder = m_dir->path();
    s.dataSets = {m_article.get(), m_slip.get()};
    return s;
}

QAction *TestDesignerWindow::action(DesignerWindow &window, const char *name)
{
    auto *a = window.findChild<QAction *>(QLatin1String(name));
    if (!a)
        qWarning("no action %s", name);
    return a;
}

void TestDesignerWindow::editSaveAndReload()
{
    DesignerWindow window(session(m_label));
    window.resize(1600, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DesignCanvas *canvas = window.canvas();
    // Mouse positions are mapped through viewportPointFromPage, so the zoom only scales the drag
    // in screen pixels; at 2.0 a 5 mm drag spans twice as many pixels.
    canvas->setZoom(2.0);
    TemplateDocument &doc = window.document();
    // ObjectRef indexes page, band and object, matching pages[0].bands[0].objects[n] in the
    // expected model.
    const ObjectRef memo{0, 0, 0};
    const ObjectRef barcode{0, 0, 2};
    QCOMPARE(doc.object(memo)->name, QStringLiteral("MemoBezeichnung"));
    QCOMPARE(doc.object(barcode)->name, QStringLiteral("BarcodeInventarNr"));

    // What the operator does, applied to the model by hand for the expected file.
    ReportTemplate expected;
    // The expected model is read from the same file, and each edit below is applied to it by hand.
    QVERIFY(Fr3Reader().readFile(m_label, expected));
    ReportObject &expectedMemo = expected.pages[0].bands[0].objects[0];
    ReportObject &expectedBarcode = expected.pages[0].bands[0].objects[2];

    // Shift+Right twice: 2 mm to the right, one undo step.
    canvas->setFocus();
    canvas->setSelection({memo});
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    // Geometry is stored in pixels, so 2 mm is converted with mmToPixels.
    expectedMemo.geometry.translate(mmToPixels(2), 0);
    QCOMPARE(doc.object(memo)->geometry, expectedMemo.geometry);

    // Bold from the property panel.
    auto *bold = window.propertyPanel()->findChild<QCheckBox *>(QStringLiteral("propBold"));
    QVERIFY(bold && bold->isChecked()); // the template's memo is bold already
    bold->click();
    // Only the Bold bit is cleared; any other style bits stay as they were.
    expectedMemo.font.style &= ~ReportFont::Bold;
    QCOMPARE(doc.object(memo)->font.style, expectedMemo.font.style);

    // Resize the barcode by its right-hand handle, 5 mm to the left (snapped to whole mm).
    canvas->setSelection({barcode});
    const ReportBand &band = doc.reportTemplate().pages[0].bands[0];
    // Object geometry is relative to its band; adding the band's left and top gives the page
    // coordinates that viewportPointFromPage expects.
    const QRectF onPage = doc.object(barcode)->geometry.translated(band.left, band.top);
    const QPointF rightHandle(onPage.right(), onPage.center().y());
    const QPoint from = canvas->viewportPointFromPage(rightHandle);
    const QPoint to = canvas->viewportPointFromPage(rightHandle - QPointF(mmToPixels(5), 0));
    QTest::mousePress(canvas->viewport(), Qt::LeftButton, {}, from);
    // A move halfway along, before the final one, so the canvas sees the drag in progress and not
    // just a jump.
    QTest::mouseMove(canvas->viewport(), (from + to) / 2);
    QTest::mouseMove(canvas->viewport(), to);
    QTest::mouseRelease(canvas->viewport(), Qt::LeftButton, {}, to);
    const QRectF resized = doc.object(barcode)->geometry;
    QCOMPARE(resized.topLeft(), expectedBarcode.geometry.topLeft());
    QCOMPARE(resized.height(), expectedBarcode.geometry.height());
    // The width must shrink by 5 mm within 0.6 mm, which leaves room for snapping to whole
    // millimetres.
    QVERIFY2(qAbs(ReportUnits::pixelsToMm(expectedBarcode.geometry.width() - resized.width()) - 5) < 0.6,
             qPrintable(QString::number(resized.width())));
    // The exact width depends on snapping, so the expected model takes the measured geometry.
    expectedBarcode.geometry = resized;

    // A field from the tree into a new text object.
    canvas->setSelection({});
    FieldTree *fields = window.fieldTree();
    const QList<QTreeWidgetItem *> hits =
        fields->findItems(QStringLiteral("InventarNr"), Qt::MatchExactly | Qt::MatchRecursive);
    // InventarNr must appear exactly once across the whole tree.
    QCOMPARE(hits.size(), 1);
    fields->setCurrentItem(hits.first());
    action(window, "actInsertField")->trigger();
    const QList<ObjectRef> selection = canvas->selection();
    QCOMPARE(selection.size(), 1);
    const ReportObject inserted = *doc.object(selection.first());
    QCOMPARE(inserted.text, QStringLiteral("[Einzelartikel.\"InventarNr\"]"));
    // The inserted object is appended at the end of the first band's list, which is where the
    // expected file must show it.
    expected.pages[0].bands[0].objects.append(inserted);

    // Undo everything, then redo everything: the same template as before the undo.
    const ReportTemplate edited = doc.reportTemplate();
    QUndoStack *stack = doc.undoStack();
    // Four steps: the two arrow presses merged into one, bold, the resize and the insert.
    QCOMPARE(stack->count(), 4);
    while (stack->canUndo())
        action(window, "actUndo")->trigger();
    ReportTemplate original;
    QVERIFY(Fr3Reader().readFile(m_label, original));
    // After every undo the model equals the file again and the window no longer counts as
    // modified.
    QVERIFY(doc.reportTemplate() == original);
    QVERIFY(!window.isWindowModified());
    while (stack->canRedo())
        action(window, "actRedo")->trigger();
    QVERIFY(doc.reportTemplate() == edited);
    QVERIFY(window.isWindowModified());

    // Save and read back: the file is the original with exactly these changes.
    action(window, "actSave")->trigger();
    QCOMPARE(window.savedPath(), m_label);
    QVERIFY(!window.isWindowModified());
    QFile saved(m_label);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved text must match, character for character, what the writer produces from the
    // hand-edited model.
    QCOMPARE(QString::fromUtf8(saved.readAll()), QString::fromUtf8(Fr3Writer().write(expected)));
    ReportTemplate reloaded;
    QVERIFY(Fr3Reader().readFile(m_label, reloaded));
    // Positions are written with 15 significant digits: compare as written.
    QCOMPARE(Fr3Writer().write(reloaded), Fr3Writer().write(expected));
    window.close();
}

void TestDesignerWindow::missingTemplateOpensEmptyReport()
{
    const QString path = m_dir->filePath(QStringLiteral("Neu.fr3"));
    DesignerWindow window(session(path));
    // A missing file is not a load error; the window starts with one empty page.
    QVERIFY(window.loadError().isEmpty());
    const ReportTemplate &t = window.document().reportTemplate();
    QCOMPARE(t.pages.size(), 1);
    QVERIFY(window.document().allObjects().isEmpty());
    // The first save writes the new file under the chosen name.
    window.insertText(QStringLiteral("Hallo"));
    QVERIFY(window.save());
    QVERIFY(QFileInfo::exists(path));
    ReportTemplate read;
    QVERIFY(Fr3Reader().readFile(path, read));
    // With no bands, the inserted text sits directly in the page's object list.
    QCOMPARE(read.pages.first().objects.size(), 1);
    QCOMPARE(read.pages.first().objects.first().text, QStringLiteral("Hallo"));
}

void TestDesignerWindow::newTemplateShowsSampleValues()
{
    // A field inserted into a new, empty template (no bands) prints the sample row's value.
    DesignerWindow window(session(m_dir->filePath(QStringLiteral("Neu.fr3"))));
    window.insertText(
        FieldTree::fieldExpression(StandardDataSets::articleName(), QStringLiteral("InventarNr")));
    Report report;
    report.setTemplate(window.document().reportTemplate());
    report.setDataSets({m_article.get(), m_slip.get()});
    // The sample row is used for preparing, so the field's value must show up among the prepared
    // items of the only page.
    QVERIFY(report.prepare());
    QCOMPARE(report.pageCount(), 1);
    QStringList texts;
    for (const PreparedItem &item : report.prepared().pages.first().items)
        texts << item.text;
    QVERIFY2(texts.contains(QStringLiteral("INV 0001")), qPrintable(texts.join(QLatin1Char('|'))));
}

void TestDesignerWindow::dataBandRepeatsOverSampleRow()
{
    // A data band added to a new template runs over the enabled data set; a field in it prints
    // the sample value, and the canvas shows the band.
    DesignerWindow window(session(m_dir->filePath(QStringLiteral("Neu.fr3"))));
    TemplateDocument &doc = window.document();
    // The first band gets index 0 and binds to the article data set, the only enabled one.
    const int band = window.insertBand(ReportBand::Kind::MasterData);
    QCOMPARE(band, 0);
    QCOMPARE(doc.band(0, band)->dataSetName, StandardDataSets::articleName());
    window.insertText(
        FieldTree::fieldExpression(StandardDataSets::articleName(), QStringLiteral("Bezeichnung")));
    QCOMPARE(doc.band(0, band)->objects.size(), 1);
    Report report;
    report.setTemplate(doc.reportTemplate());
    report.setDataSets({m_article.get(), m_slip.get()});
    QVERIFY(report.prepare());
    QStringList texts;
    for (const PreparedItem &item : report.prepared().pages.first().items)
        texts << item.text;
    // Exactly once, because the sample data set has one row.
    QCOMPARE(texts.count(QStringLiteral("Scheinwerfer 1000 W")), 1);
    // Two undos take back the text insert and then the band insert, leaving no bands.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QVERIFY(doc.reportTemplate().pages.first().bands.isEmpty());
}

void TestDesignerWindow::everyControlHasAName()
{
    // A screen reader names every control an operator can reach, for objects and for the page.
    DesignerWindow window(session(m_label));
    window.resize(1600, 1000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Three selections, namely nothing (the page), the memo and the barcode, because each shows
    // different controls in the property panel.
    for (const QList<ObjectRef> &selection :
         {QList<ObjectRef>{}, QList<ObjectRef>{{0, 0, 0}}, QList<ObjectRef>{{0, 0, 2}}}) {
        window.canvas()->setSelection(selection);
        QStringList unnamed;
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            // Only controls the operator can reach count: focusable ones that are visible within
            // the window.
            if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(&window))
                continue;
            // The text field inside a spin box or an editable list is announced as that control.
            if (qobject_cast<QAbstractSpinBox *>(widget->parentWidget()) ||
                qobject_cast<QComboBox *>(widget->parentWidget()))
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            // A control without an accessibility interface or with a blank name is listed by
            // object name, class and parent name in the failure message.
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QStringLiteral("%1 (%2 in %3)")
                               .arg(widget->objectName(), widget->metaObject()->className(),
                                    widget->parentWidget() ? widget->parentWidget()->objectName()
                                                           : QString());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
}

void TestDesignerWindow::secondPageIsReachable()
{
    // The receipt sample has two pages; the page list switches the canvas and the page settings.
    DesignerWindow window(session(QStringLiteral(
        SPOOLEX_SOURCE_DIR "/tests/report/fixtures/receipt-80mm-extrato-sat-code128c-acbr.fr3")));
    // The page selector exists only for templates with more than one page.
    auto *pages = window.findChild<QComboBox *>(QStringLiteral("cboDesignerPage"));
    QVERIFY(pages);
    QCOMPARE(pages->count(), 2);
    pages->setCurrentIndex(1);
    QCOMPARE(window.canvas()->currentPage(), 1);
    int objectsOnSecondPage = 0;
    for (const ObjectRef &ref : window.document().allObjects())
        objectsOnSecondPage += ref.page == 1 ? 1 : 0;
    QVERIFY(objectsOnSecondPage > 0);
    // The canvas holds items only for the current page's objects, so its count must equal the
    // objects on page 1.
    QCOMPARE(window.canvas()->objectItemCount(), objectsOnSecondPage);
    // A one-page template has no page list.
    DesignerWindow label(session(m_label));
    QVERIFY(!label.findChild<QComboBox *>(QStringLiteral("cboDesignerPage")));
}

void TestDesignerWindow::unreadableTemplateIsNeverOverwritten()
{
    const QString path = m_dir->filePath(QStringLiteral("Kaputt.fr3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A truncated report with no closing tags, which the reader must reject.
    file.write("<TfrxReport><TfrxReportPage");
    file.close();
    DesignerWindow window(session(path));
    QVERIFY(!window.loadError().isEmpty());
    // The document has no path, so no save can reach the unreadable file.
    QVERIFY(window.document().path().isEmpty());
    // The close question is answered with Discard, so closing with an unsaved edit goes through
    // without a dialog.
    window.setCloseQuestion([] { return DesignerWindow::CloseAnswer::Discard; });
    window.insertText(QStringLiteral("x"));
    QVERIFY(window.close());
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    // The file keeps exactly the bytes written above.
    QCOMPARE(again.readAll(), QByteArray("<TfrxReport><TfrxReportPage"));
}

void TestDesignerWindow::fieldTreeShowsSampleValues()
{
    DesignerWindow window(session(m_label));
    FieldTree *fields = window.fieldTree();
    // Only the enabled data set is offered.
    QCOMPARE(fields->topLevelItemCount(), 1);
    QCOMPARE(fields->topLevelItem(0)->text(0), StandardDataSets::articleName());
    const QList<QTreeWidgetItem *> hits =
        fields->findItems(QStringLiteral("Bezeichnung"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(hits.size(), 1);
    // Column 1 shows the sample row's value next to the field name.
    QCOMPARE(hits.first()->text(1), QStringLiteral("Scheinwerfer 1000 W"));
}

void TestDesignerWindow::previewFollowsEdits()
{
    DesignerWindow window(session(m_label));
    PreviewPane *preview = window.preview();
    // The preview renders after construction without being asked; the spy waits up to 5 s for each
    // render.
    QSignalSpy rendered(preview, &PreviewPane::rendered);
    QVERIFY(rendered.wait(5000));
    QVERIFY2(preview->error().isEmpty(), qPrintable(preview->error()));
    const QImage before = preview->image();
    QVERIFY(!before.isNull());
    // A page of 100 × 50 mm at the preview's resolution.
    QVERIFY(qAbs(double(before.width()) / before.height() - 2.0) < 0.02);
    window.document().removeObjects({{0, 0, 2}}); // the barcode
    QVERIFY(rendered.wait(5000));
    // Removing the barcode triggers another render, which must give a different image.
    QVERIFY(preview->image() != before);
}

void TestDesignerWindow::copyPasteKeepsNamesUnique()
{
    DesignerWindow window(session(m_label));
    TemplateDocument &doc = window.document();
    const int count = int(doc.allObjects().size());
    window.canvas()->setSelection({{0, 0, 2}});
    window.copySelection();
    window.paste();
    window.paste();
    QCOMPARE(doc.allObjects().size(), count + 2);
    QStringList names;
    for (const ObjectRef &ref : doc.allObjects())
        names << doc.object(ref)->name.toLower();
    names.removeDuplicates();
    // Two pastes add two objects, and none of the count + 2 names may collide.
    QCOMPARE(names.size(), count + 2);
    // Each paste lands 2 mm further, so copies do not hide each other.
    const QRectF original = doc.object({0, 0, 2})->geometry;
    // After the second paste the selection holds the second copy, which is two steps of 2 mm, so 4
    // mm, from the original.
    const QRectF second = doc.object(window.canvas()->selection().first())->geometry;
    QVERIFY(qAbs(second.left() - original.left() - mmToPixels(4)) < 1e-6);
}

void TestDesignerWindow::printsWhatIsOnScreen()
{
    // "Drucken…" prints the unsaved edit with the sample row; the file stays as it was.
    SPOOLEX_NEED_CUPS();
    // The file's bytes before printing, to prove afterwards that printing did not save the edit.
    const QByteArray fileBefore = [&] {
        QFile f(m_label);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    DesignerWindow window(session(m_label));
    TemplateDocument &doc = window.document();
    const ObjectRef barcode{0, 0, 2};
    ReportObject changed = *doc.object(barcode);
    // The expression is cleared so the barcode prints the fixed text instead of a field value.
    changed.expression.clear();
    changed.text = QStringLiteral("DESIGN-1");
    doc.changeObjects({barcode}, {changed}, QStringLiteral("Text"));

    const QString folder = TestEnv::value("SPOOLEX_TEST_PDF_DIR");
    // A snapshot of the PDFs already in the folder, so the new one can be told apart by name.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    const QSet<QString> before(names.begin(), names.end());
    const ReportResult result = window.printTo(TestEnv::value("SPOOLEX_TEST_PDF_PRINTER"), 1);
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QString pdf;
    // Polls every 100 ms, up to 300 times, so about 30 s in all.
    for (int i = 0; i < 300 && pdf.isEmpty(); ++i) {
        QTest::qWait(100);
        for (const QString &name : QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
            if (!before.contains(name))
                pdf = QDir(folder).filePath(name);
        }
    }
    QVERIFY2(!pdf.isEmpty(), "no PDF from the cups-pdf queue");
    QTest::qWait(500); // cups-pdf writes the file in place
    // Exactly one CODE-128 code holding DESIGN-1 proves that the unsaved edit was printed.
    QCOMPARE(ReportTestSupport::decodedCodes(pdf), QStringList{QStringLiteral("CODE-128:DESIGN-1")});
    QFile after(m_label);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), fileBefore);
    // A printer the system does not know is a clear message, not a silent success.
    const ReportResult unknown = window.printTo(QStringLiteral("Gibt-es-nicht"), 1);
    QVERIFY(!unknown.ok());
    QVERIFY2(unknown.message().contains(QStringLiteral("Gibt-es-nicht")), qPrintable(unknown.message()));
}

void TestDesignerWindow::everyTemplateSavesBackWhole_data()
{
    QTest::addColumn<QString>("file");
    // Both the test fixtures and the shipped templates are searched recursively; each row is named
    // after its file name.
    for (const char *folder : {"/tests/report/fixtures", "/templates"}) {
        QDirIterator it(QStringLiteral(SPOOLEX_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.fr3")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
        }
    }
}

void TestDesignerWindow::everyTemplateSavesBackWhole()
{
    // Opened in the designer and saved under a new name, a template keeps everything it had:
    // what the engine interprets and the attributes and elements it keeps unread.
    QFETCH(QString, file);
    ReportTemplate original;
    QVERIFY(Fr3Reader().readFile(file, original));
    DesignerWindow window(session(file));
    QVERIFY(window.loadError().isEmpty());
    // The designer loads the same model that the reader gives directly.
    QVERIFY(window.document().reportTemplate() == original);
    const QString copy = m_dir->filePath(QStringLiteral("Kopie.fr3"));
    QVERIFY(window.document().saveAs(copy));
    ReportTemplate reread;
    QVERIFY(Fr3Reader().readFile(copy, reread));
    // Reading the saved copy gives an equal model, so nothing was lost on saving.
    QVERIFY(reread == original);
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The bytes must equal the writer's output for the original model, which also covers
    // attributes the engine keeps unread.
    QCOMPARE(saved.readAll(), Fr3Writer().write(original));
}

QTEST_MAIN(TestDesignerWindow)
#include "TestDesignerWindow.moc"
