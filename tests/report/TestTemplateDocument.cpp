/*
 * Tests the editing commands of TemplateDocument on a small fixture, and the clipboard and save
 * paths around it. Each edit is checked as one undo step whose undo restores the template exactly
 * and whose redo brings the edit back. The tests also check that nudges sharing a merge key fold
 * into one step, that new object and band names stay unique, that moves between containers and
 * settings changes keep child objects, and that stale references or missing containers change
 * nothing. The last tests round-trip every known template's objects through the Fr3 clipboard,
 * check that a save rewrites only the changed line, and check that a failed save keeps the
 * document modified.
 */
#include "ReportTestSupport.h"

#include "report/edit/ObjectClipboard.h"
#include "report/edit/TemplateDocument.h"
#include "report/fr3/Fr3Reader.h"
#include "report/fr3/Fr3Writer.h"
#include "report/model/ReportUnits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sets the memo's text to its name, so each object can be told apart in names() and in template
// comparisons.
ReportObject memo(const QString &name, const QRectF &geometry)
{
    ReportObject o;
    o.kind = ReportObject::Kind::Memo;
    o.name = name;
    o.geometry = geometry;
    o.text = name;
    return o;
}

// One page with a band of three memos and one memo placed on the page.
ReportTemplate fixture()
{
    ReportTemplate t = ReportTemplate::blank();
    ReportBand band;
    band.name = QStringLiteral("MasterData1");
    band.top = 20;
    band.height = 100;
    // References below are {page, band, index}: here Memo1..Memo3 are {0,0,0}..{0,0,2}, and the
    // tests use band -1 for page objects, so Memo4 is {0,-1,0}.
    band.objects = {memo("Memo1", {0, 0, 50, 20}), memo("Memo2", {0, 30, 50, 20}),
                    memo("Memo3", {0, 60, 50, 20})};
    t.pages.first().bands.append(band);
    t.pages.first().objects.append(memo("Memo4", {100, 0, 40, 10}));
    return t;
}

// Keeps allObjects() order; for the fixture the expectations show page objects first, giving
// Memo4, Memo1, Memo2, Memo3.
QStringList names(const TemplateDocument &doc)
{
    QStringList result;
    for (const ObjectRef &ref : doc.allObjects())
        result << doc.object(ref)->name;
    return result;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the later line comparison fails instead of the
    // test crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTemplateDocument : public QObject
{
    Q_OBJECT

private slots:
    void nudgesMergeIntoOneUndoStep();
    void removeAndUndoRestoresPlaces_data();
    void removeAndUndoRestoresPlaces();
    void insertKeepsNamesUnique();
    void moveToAnotherContainerIsOneStep();
    void bandAndPageSettingsKeepObjects();
    void bandsInsertedBelowAndRemovedWithObjects();
    void clipboardKeepsEverythingTheFileKeeps();
    void saveWritesExactlyTheChange();
    void saveFailureKeepsDocumentModified();
};

void TestTemplateDocument::nudgesMergeIntoOneUndoStep()
{
    TemplateDocument doc(fixture());
    // Memo2 in band 0, starting at (0, 30).
    const ObjectRef ref{0, 0, 1};
    QSignalSpy changed(&doc, &TemplateDocument::objectsChanged);
    const double step = ReportUnits::mmToPixels(0.1);
    for (int i = 0; i < 5; ++i)
        doc.moveObjects({ref}, {step, 0}, 7);
    QCOMPARE(doc.undoStack()->count(), 1);
    QCOMPARE(changed.count(), 5);
    // Compared with a tolerance, since five added converted steps need not equal 5 * step bit for
    // bit.
    QVERIFY(qAbs(doc.object(ref)->geometry.left() - 5 * step) < 1e-9);
    QVERIFY(doc.isModified());
    // A different gesture (no merge key) is its own step.
    doc.moveObjects({ref}, {0, 10});
    QCOMPARE(doc.undoStack()->count(), 2);
    // The first undo reverts the unmerged 10-pixel move, the second the merged nudges; afterwards
    // the document must report itself unmodified again.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QCOMPARE(doc.object(ref)->geometry, QRectF(0, 30, 50, 20));
    QVERIFY(!doc.isModified());
    // Redo reapplies the merged command as a whole: left becomes 5 * step, not one step.
    doc.undoStack()->redo();
    QVERIFY(qAbs(doc.object(ref)->geometry.left() - 5 * step) < 1e-9);
    // A move by nothing is no step at all.
    const int count = doc.undoStack()->count();
    doc.moveObjects({ref}, {0, 0});
    QCOMPARE(doc.undoStack()->count(), count);
}

void TestTemplateDocument::removeAndUndoRestoresPlaces_data()
{
    QTest::addColumn<QList<ObjectRef>>("refs");
    QTest::addColumn<QStringList>("left");
    // Removes Memo2 from the middle of the band; Memo1 and Memo3 keep their order.
    QTest::newRow("middle") << QList<ObjectRef>{{0, 0, 1}} << QStringList{"Memo4", "Memo1", "Memo3"};
    // Indexes given high first must still remove both objects without shifting onto the wrong one.
    QTest::newRow("first and last, given in reverse")
        << QList<ObjectRef>{{0, 0, 2}, {0, 0, 0}} << QStringList{"Memo4", "Memo2"};
    // {0,-1,0} is Memo4 on the page, so one call removes from two containers.
    QTest::newRow("across page and band")
        << QList<ObjectRef>{{0, -1, 0}, {0, 0, 1}} << QStringList{"Memo1", "Memo3"};
    // A duplicated reference removes the object only once, leaving Memo2 where Memo1 was.
    QTest::newRow("same object twice")
        << QList<ObjectRef>{{0, 0, 0}, {0, 0, 0}} << QStringList{"Memo4", "Memo2", "Memo3"};
    // Index 9 and band 5 do not exist, so nothing is removed, and the undo and redo below must
    // leave the template as it was.
    QTest::newRow("stale reference ignored")
        << QList<ObjectRef>{{0, 0, 9}, {0, 5, 0}} << QStringList{"Memo4", "Memo1", "Memo2", "Memo3"};
}

void TestTemplateDocument::removeAndUndoRestoresPlaces()
{
    QFETCH(QList<ObjectRef>, refs);
    QFETCH(QStringList, left);
    TemplateDocument doc(fixture());
    // A full copy is taken, so undo is checked against the whole template and not only against
    // names.
    const ReportTemplate original = doc.reportTemplate();
    doc.removeObjects(refs);
    QCOMPARE(names(doc), left);
    doc.undoStack()->undo();
    // Whole-template equality means undo must put each object back at its old index, not append
    // it.
    QVERIFY(doc.reportTemplate() == original);
    doc.undoStack()->redo();
    QCOMPARE(names(doc), left);
}

void TestTemplateDocument::insertKeepsNamesUnique()
{
    TemplateDocument doc(fixture());
    QSignalSpy structure(&doc, &TemplateDocument::structureChanged);
    // Pasting copies of Memo1 and a nameless object: both get free names.
    const QList<ObjectRef> refs =
        doc.insertObjects({0, 0}, {memo("Memo1", {5, 5, 10, 10}), memo("", {})}, QStringLiteral("Einfügen"));
    QCOMPARE(refs, (QList<ObjectRef>{{0, 0, 3}, {0, 0, 4}}));
    // Memo1 to Memo4 are taken, so the copy of Memo1 becomes Memo5.
    QCOMPARE(doc.object(refs.at(0))->name, QStringLiteral("Memo5"));
    QCOMPARE(doc.object(refs.at(1))->name, QStringLiteral("Objekt1"));
    // "memo" yields memo6 because Memo1 to Memo5 already count as taken, so the name check ignores
    // case.
    QCOMPARE(doc.uniqueObjectName(QStringLiteral("memo")), QStringLiteral("memo6"));
    // One structureChanged signal for the whole two-object insert.
    QCOMPARE(structure.count(), 1);
    doc.undoStack()->undo();
    QCOMPARE(names(doc), (QStringList{"Memo4", "Memo1", "Memo2", "Memo3"}));
    // An insert into a band that does not exist does nothing.
    QVERIFY(doc.insertObjects({0, 3}, {memo("X", {})}, QString()).isEmpty());
}

void TestTemplateDocument::moveToAnotherContainerIsOneStep()
{
    TemplateDocument doc(fixture());
    // Memo2 from the band onto the page, Memo4 from the page into the band.
    const QList<ObjectRef> onPage = doc.moveObjectsTo({{0, 0, 1}}, {0, -1}, {QRectF(7, 8, 50, 20)});
    // Memo2 is appended after Memo4 on the page, so its index is 1.
    QCOMPARE(onPage, (QList<ObjectRef>{{0, -1, 1}}));
    QCOMPARE(doc.object(onPage.first())->name, QStringLiteral("Memo2")); // names stay
    QCOMPARE(doc.object(onPage.first())->geometry, QRectF(7, 8, 50, 20));
    // The page now holds Memo4 and Memo2; the band keeps Memo1 and Memo3.
    QCOMPARE(names(doc), (QStringList{"Memo4", "Memo2", "Memo1", "Memo3"}));
    QCOMPARE(doc.undoStack()->count(), 1);
    // Memo4 goes after Memo1 and Memo3 in the band, so its index is 2.
    const QList<ObjectRef> inBand = doc.moveObjectsTo({{0, -1, 0}}, {0, 0}, {QRectF(1, 2, 40, 10)});
    QCOMPARE(inBand, (QList<ObjectRef>{{0, 0, 2}}));
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    // Two undos restore the fixture exactly, so each move, removal and insertion together, is a
    // single step.
    QVERIFY(doc.reportTemplate() == fixture());
    doc.undoStack()->redo();
    QCOMPARE(names(doc), (QStringList{"Memo4", "Memo2", "Memo1", "Memo3"}));
    // Into a band that does not exist: nothing happens.
    QVERIFY(doc.moveObjectsTo({{0, 0, 0}}, {0, 7}, {QRectF()}).isEmpty());
    // After one redo the index is 1; a pushed command would have raised it, so the failed move
    // left the stack untouched.
    QCOMPARE(doc.undoStack()->index(), 1);
}

void TestTemplateDocument::bandAndPageSettingsKeepObjects()
{
    TemplateDocument doc(fixture());
    ReportBand band = *doc.band(0, 0);
    band.height = 150;
    band.objects.clear(); // a band value without objects must not drop the band's objects
    // changeBand applies the new height but keeps the three memos the document holds.
    doc.changeBand(0, 0, band);
    QCOMPARE(doc.band(0, 0)->height, 150.0);
    QCOMPARE(doc.band(0, 0)->objects.size(), 3);

    ReportPage page = doc.reportTemplate().pages.first();
    page.paperWidth = 100;
    page.paperHeight = 50;
    // As with the band, a page value without bands must not drop the page's bands or objects.
    page.bands.clear();
    doc.changePageSettings(0, page);
    QCOMPARE(doc.reportTemplate().pages.first().paperWidth, 100.0);
    QCOMPARE(doc.reportTemplate().pages.first().bands.size(), 1);
    QCOMPARE(doc.reportTemplate().pages.first().objects.size(), 1);

    // Two undos revert the page change and then the band change, so each is its own step.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QVERIFY(doc.reportTemplate() == fixture());
}

void TestTemplateDocument::bandsInsertedBelowAndRemovedWithObjects()
{
    TemplateDocument doc(fixture());
    ReportBand title;
    title.kind = ReportBand::Kind::ReportTitle;
    title.name = QStringLiteral("MasterData1"); // taken by the band already there
    title.height = 40;
    // The new band goes in at index 1 and gets MasterData2, since MasterData1 is taken.
    QCOMPARE(doc.insertBand(0, title), 1);
    const ReportBand &added = *doc.band(0, 1);
    QCOMPARE(added.name, QStringLiteral("MasterData2"));
    QVERIFY(added.top >= 20 + 100); // below the band that ends at 120
    // Page 3 does not exist, so insertBand reports -1.
    QCOMPARE(doc.insertBand(3, title), -1);

    doc.removeBand(0, 0); // with its three memos
    QCOMPARE(doc.reportTemplate().pages.first().bands.size(), 1);
    QCOMPARE(names(doc), QStringList{"Memo4"});
    // Undoes the band removal, then the band insertion.
    doc.undoStack()->undo();
    doc.undoStack()->undo();
    QVERIFY(doc.reportTemplate() == fixture());
    // Band names are taken for objects too.
    QCOMPARE(doc.insertObjects({0, -1}, {memo("MasterData1", {})}, QString()).size(), 1);
    // The renamed object goes after Memo4 on the page, at index 1.
    QCOMPARE(doc.object({0, -1, 1})->name, QStringLiteral("MasterData2"));
}

void TestTemplateDocument::clipboardKeepsEverythingTheFileKeeps()
{
    // Every object of the project's templates and the foreign samples survives a copy and paste,
    // attributes the engine does not interpret included.
    for (const QString &file : ReportTestSupport::allTemplateFiles()) {
        ReportTemplate t;
        QVERIFY2(Fr3Reader().readFile(file, t), qPrintable(file));
        QList<ReportObject> objects;
        for (const ReportPage &page : t.pages) {
            objects += page.objects;
            for (const ReportBand &band : page.bands)
                objects += band.objects;
        }
        // Round trip through the clipboard's Fr3 text: objects to text and back.
        const QList<ReportObject> pasted = ObjectClipboard::fromFr3(ObjectClipboard::toFr3(objects));
        QCOMPARE(pasted.size(), objects.size());
        for (qsizetype i = 0; i < objects.size(); ++i) {
            // Compare as written: the writer is the judge of what a file keeps.
            ReportTemplate a = ReportTemplate::blank();
            a.pages.first().objects = {objects.at(i)};
            ReportTemplate b = ReportTemplate::blank();
            b.pages.first().objects = {pasted.at(i)};
            // Each object stands alone in a blank template, so any difference in the written text
            // comes from that object only.
            QCOMPARE(Fr3Writer().write(b), Fr3Writer().write(a));
        }
    }
    // Text that is not a template gives an empty list.
    QVERIFY(ObjectClipboard::fromFr3("not a template").isEmpty());
}

void TestTemplateDocument::saveWritesExactlyTheChange()
{
    QTemporaryDir dir;
    const QString source =
        ReportTestSupport::templatesDir() + QStringLiteral("/Etiketten/Barcode-Etikett.fr3");
    ReportTemplate t;
    QVERIFY(Fr3Reader().readFile(source, t));
    // The reference text comes from the writer and not from the file's bytes, so only the edit can
    // make the two texts differ.
    const QByteArray before = Fr3Writer().write(t);

    // The document gets a path in the temporary folder, so save() has a target.
    TemplateDocument doc(t, dir.filePath(QStringLiteral("a.fr3")));
    const ObjectRef ref{0, 0, 0};
    QCOMPARE(doc.object(ref)->name, QStringLiteral("MemoBezeichnung"));
    // Moves the memo one millimetre to the right, from Left 0.
    doc.moveObjects({ref}, {ReportUnits::mmToPixels(1), 0});
    QVERIFY(doc.save());
    QVERIFY(!doc.isModified());

    // Compared line by line: the line count must match and exactly one line may differ.
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = readAll(doc.path()).split('\n');
    QCOMPARE(b.size(), a.size());
    QStringList differing;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            differing << QString::fromUtf8(b.at(i));
    }
    QCOMPARE(differing.size(), 1);
    // The new Left, one millimetre in pixels, is written with a decimal comma as the file spells
    // numbers.
    QVERIFY2(differing.first().contains(QStringLiteral("Name=\"MemoBezeichnung\" Left=\"3,77952755905512\"")),
             qPrintable(differing.first()));
    // Takes the old line at the same position, swaps its Left="0" for the new value and requires
    // the result to equal the new line, so nothing else on that line changed.
    QCOMPARE(QString::fromUtf8(a.at(b.indexOf(differing.first().toUtf8())))
                 .replace(QStringLiteral("Left=\"0\""), QStringLiteral("Left=\"3,77952755905512\"")),
             differing.first());
}

void TestTemplateDocument::saveFailureKeepsDocumentModified()
{
    TemplateDocument doc(fixture());
    doc.moveObjects({{0, 0, 0}}, {1, 1});
    // A document built from a template alone has no path, so save() fails.
    QVERIFY(!doc.save()); // no path yet
    // saveAs to a folder that cannot be written fails; the path stays empty and the document stays
    // modified, so a failed saveAs does not take the new path.
    QVERIFY(!doc.saveAs(QStringLiteral("/proc/nicht-schreibbar/x.fr3")));
    QVERIFY(doc.isModified());
    QVERIFY(doc.path().isEmpty());
}

QTEST_MAIN(TestTemplateDocument)
#include "TestTemplateDocument.moc"
