/*
 * Tests JobTableModel, JobFilterProxy and JobGridDelegate without a database, on jobs built in
 * memory by job(). The model is filled with setJobs, and the tests read it back through data
 * roles, header data and the row order that ids() collects. Refresh tests check the model's
 * signals with QSignalSpy and QAbstractItemModelTester and watch persistent indexes. The aim is
 * that a refresh inserts, removes or changes rows instead of resetting. The proxy tests cover
 * search filtering and the three-step sort cycle, and the delegate test checks the colour of
 * selected rows.
 */
#include "ui/JobFilterProxy.h"
#include "ui/JobGridDelegate.h"
#include "ui/JobTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// Builds a job from its ID: job number 1000 + id, entered at 8:00 plus id minutes. Job 3, for
// example, is number 1003, entered at 08:03.
PrintJob job(int id, int status = 0, int kind = 1, const QString &department = QStringLiteral("LAGER"))
{
    PrintJob j;
    j.id = id;
    j.status = status;
    j.kind = kind;
    j.department = department;
    j.number = 1000 + id;
    j.enteredAt = QDateTime(QDate(2018, 12, 24), QTime(8, 0).addSecs(id * 60));
    return j;
}

// Reads JobIdRole from column 0 of each row; this works both on the model and through a proxy, in
// display order.
QList<int> ids(const QAbstractItemModel &model)
{
    QList<int> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.index(row, 0).data(JobTableModel::JobIdRole).toInt());
    return result;
}

} // namespace

// The grid's model on its own: texts, colours, and the in-place update that keeps the view's
// selection over a refresh.
class TestJobTableModel : public QObject
{
    Q_OBJECT

private slots:
    void columns()
    {
        const QStringList titles{"Gedruckt ?",    "Abteilung", "Job-Nummer",     "Job - Art",
                                 "Erfasst durch", "Erf.am",    "Gedruckt durch", "Gedruckt am",
                                 "Gedruckt um",   "Drucker",   "Formular",       "Hinweis",
                                 "InventarNr",    "Exemplare", "Fil./Lager",     "ID"};
        // Widths in characters, one per column in the order of the titles.
        const QList<int> widths{10, 12, 11, 13, 11, 9, 13, 10, 10, 26, 20, 60, 20, 10, 5, 10};
        JobTableModel model;
        QCOMPARE(model.columnCount(), titles.size());
        for (int column = 0; column < titles.size(); ++column) {
            QCOMPARE(model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), titles.at(column));
            QCOMPARE(JobTableModel::columnWidthInCharacters(column), widths.at(column));
        }
    }

    void cellTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("kindText");
        // An invalid colour means ForegroundRole returns no value, so the view's default colour
        // applies.
        QTest::addColumn<QColor>("colour"); // invalid: the grid's own colour
        QTest::newRow("unprinted delivery note") << 0 << 1 << "Ungedruckt"
                                                 << "Lieferschein" << QColor();
        QTest::newRow("printed loading list") << 1 << 2 << "Gedruckt"
                                              << "Ladeliste" << QColor(128, 128, 128);
        QTest::newRow("failed return slip") << 2 << 3 << "Fehler"
                                            << "Rückschein" << QColor(255, 0, 0);
        QTest::newRow("vehicle loading slip") << 0 << 4 << "Ungedruckt"
                                              << "Fahrzeug-Ladeschein" << QColor();
        QTest::newRow("packing slip") << 0 << 5 << "Ungedruckt"
                                      << "Packzettel" << QColor();
        QTest::newRow("inspection slip") << 0 << 6 << "Ungedruckt"
                                         << "Prüfzettel" << QColor();
        QTest::newRow("barcode label") << 0 << 7 << "Ungedruckt"
                                       << "Etikett" << QColor();
        QTest::newRow("QR-code label") << 1 << 8 << "Gedruckt"
                                       << "QR-Etikett" << QColor(128, 128, 128);
        // Statuses and kinds outside the known values give empty texts and no colour.
        QTest::newRow("unknown status and kind: empty cells") << 7 << 9 << ""
                                                              << "" << QColor();
        QTest::newRow("kind 0") << 0 << 0 << "Ungedruckt"
                                << "" << QColor();
    }
    void cellTexts()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(QString, statusText);
        QFETCH(QString, kindText);
        QFETCH(QColor, colour);
        JobTableModel model;
        model.setJobs({job(5, status, kind)});
        QCOMPARE(model.index(0, JobTableModel::Status).data().toString(), statusText);
        QCOMPARE(model.index(0, JobTableModel::Kind).data().toString(), kindText);
        // Every column of the row carries the status colour.
        for (int column = 0; column < JobTableModel::ColumnCount; ++column) {
            const QVariant brush = model.index(0, column).data(Qt::ForegroundRole);
            QCOMPARE(brush.isValid(), colour.isValid());
            if (colour.isValid())
                QCOMPARE(brush.value<QBrush>().color(), colour);
        }
    }

    void dates_data()
    {
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("text");
        // A time of exactly 00:00:00 is left out; an invalid date-time gives an empty text.
        QTest::newRow("midnight: date only") << QDateTime(QDate(2018, 1, 2), QTime(0, 0)) << "02.01.2018";
        QTest::newRow("with time") << QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9))
                                   << "24.12.2018 13:05:09";
        QTest::newRow("no date") << QDateTime() << "";
    }
    void dates()
    {
        QFETCH(QDateTime, at);
        QFETCH(QString, text);
        PrintJob j = job(1);
        j.enteredAt = at;
        j.printedAt = at;
        JobTableModel model;
        model.setJobs({j});
        QCOMPARE(model.index(0, JobTableModel::EnteredAt).data().toString(), text);
        QCOMPARE(model.index(0, JobTableModel::PrintedAt).data().toString(), text);
    }

    // The refresh of a tick must not reset the model: a reset drops the selection and scrolls to
    // the top. Rows are matched by ID.
    void updateInPlace_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("unchanged") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3} << 0 << 0;
        QTest::newRow("new job at the end") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 4} << 1 << 0;
        QTest::newRow("new job in the middle") << QList<int>{1, 3} << QList<int>{1, 2, 3} << 1 << 0;
        QTest::newRow("first job deleted") << QList<int>{1, 2, 3} << QList<int>{2, 3} << 0 << 1;
        // From 1..5 to 2,6,4,7: jobs 1, 3 and 5 are removed (3 rows) and jobs 6 and 7 are inserted
        // (2 rows).
        QTest::newRow("mixed") << QList<int>{1, 2, 3, 4, 5} << QList<int>{2, 6, 4, 7} << 2 << 3;
        // A new order alone neither inserts nor removes rows; only the order of IDs changes.
        QTest::newRow("order changed") << QList<int>{1, 2, 3} << QList<int>{3, 1, 2} << 0 << 0;
        QTest::newRow("from empty") << QList<int>{} << QList<int>{1, 2} << 2 << 0;
        QTest::newRow("to empty") << QList<int>{1, 2} << QList<int>{} << 0 << 2;
    }
    void updateInPlace()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        JobTableModel model;
        // The tester checks after every change that the model's signals and row counts are
        // consistent, and reports failures through QtTest.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<PrintJob> jobs;
        for (int id : before)
            jobs.append(job(id));
        model.setJobs(jobs);
        // A view holds on to the row of job 2 (the selection does the same).
        const int row2 = int(before.indexOf(2));
        QPersistentModelIndex held =
            row2 >= 0 ? QPersistentModelIndex(model.index(row2, 3)) : QPersistentModelIndex();

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        jobs.clear();
        for (int id : after)
            jobs.append(job(id));
        model.setJobs(jobs);

        QCOMPARE(ids(model), after);
        QCOMPARE(resets.count(), 0);
        // job(id) builds identical contents for the same ID, so surviving rows have nothing to
        // report.
        QCOMPARE(changes.count(), 0); // the contents of the rows did not change
        int insertedRows = 0;
        for (const QList<QVariant> &call : inserts)
            insertedRows += call.at(2).toInt() - call.at(1).toInt() + 1;
        int removedRows = 0;
        for (const QList<QVariant> &call : removes)
            removedRows += call.at(2).toInt() - call.at(1).toInt() + 1;
        QCOMPARE(insertedRows, inserted);
        QCOMPARE(removedRows, removed);
        // When job 2 survives, the held index must follow it to its new row and keep its column.
        if (row2 >= 0 && after.contains(2)) {
            QVERIFY(held.isValid());
            QCOMPARE(held.data(JobTableModel::JobIdRole).toInt(), 2);
            QCOMPARE(held.column(), 3);
        }
    }

    void changedRowReported()
    {
        JobTableModel model;
        model.setJobs({job(1), job(2), job(3)});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        PrintJob printed = job(2, 1);
        printed.printer = QStringLiteral("HP-LAGER");
        model.setJobs({job(1), printed, job(3)});
        QCOMPARE(inserts.count(), 0);
        // Only job 2's row changed, and it is reported as a single dataChanged spanning row 1 to
        // row 1.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changes.first().at(1).value<QModelIndex>().row(), 1);
        QCOMPARE(model.index(1, JobTableModel::Status).data().toString(), QStringLiteral("Gedruckt"));
        QCOMPARE(model.index(1, JobTableModel::Printer).data().toString(), QStringLiteral("HP-LAGER"));
    }

    void searchFiltersAnyColumn_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("shown");
        // Job 1 is an unprinted LAGER job, number 1001. Job 2 failed and carries the note. Job 3
        // is printed, a QR label from VERSAND.
        QTest::newRow("empty: all") << "" << QList<int>{1, 2, 3};
        // The search matches the shown texts without regard to case: "fehler" finds the status
        // text "Fehler", and "Versand" finds VERSAND.
        QTest::newRow("status text, any case") << "fehler" << QList<int>{2};
        QTest::newRow("department") << "Versand" << QList<int>{3};
        QTest::newRow("kind text") << "QR-Etikett" << QList<int>{3};
        QTest::newRow("note") << "nicht gefunden" << QList<int>{2};
        QTest::newRow("job number") << "1001" << QList<int>{1};
        QTest::newRow("nothing matches") << "xyz" << QList<int>{};
    }
    void searchFiltersAnyColumn()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, shown);
        JobTableModel model;
        PrintJob failed = job(2, 2);
        failed.note = QStringLiteral("Abteilung nicht gefunden");
        model.setJobs({job(1), failed, job(3, 1, 8, QStringLiteral("VERSAND"))});
        JobFilterProxy proxy;
        proxy.setSourceModel(&model);
        // The selection (a persistent index) stays on its job while it is shown.
        const QPersistentModelIndex selected(proxy.index(1, 2));
        proxy.setSearchText(search);
        QCOMPARE(ids(proxy), shown);
        QCOMPARE(selected.isValid(), shown.contains(2));
        if (selected.isValid())
            QCOMPARE(selected.data(JobTableModel::JobIdRole).toInt(), 2);
        // A refresh keeps the filter.
        model.setJobs({job(1), failed, job(3, 1, 8, QStringLiteral("VERSAND")), job(4)});
        // The new job 4 is unprinted in LAGER with number 1004, so only the empty search shows it.
        if (search.isEmpty())
            shown.append(4);
        QCOMPARE(ids(proxy), shown);
    }

    void sortCycle()
    {
        JobTableModel model;
        // Query order: 3, 1, 2 (by entry date); job numbers 1003, 1001, 1002.
        PrintJob a = job(3), b = job(1), c = job(2);
        a.number = 30;
        b.number = 100;
        c.number = 9;
        model.setJobs({a, b, c});
        JobFilterProxy proxy;
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.cycleSort(JobTableModel::Number), int(JobTableModel::Number));
        // Numbers 9, 30 and 100 belong to jobs 2, 3 and 1. Sorted as text, "100" < "30" < "9"
        // would give 1, 3, 2 instead.
        QCOMPARE(ids(proxy), (QList<int>{2, 3, 1})); // numerically, not as text
        QCOMPARE(proxy.cycleSort(JobTableModel::Number), int(JobTableModel::Number));
        QCOMPARE(ids(proxy), (QList<int>{1, 3, 2}));
        // The third click on the same column returns -1 and brings back the model's own order.
        QCOMPARE(proxy.cycleSort(JobTableModel::Number), -1);
        QCOMPARE(ids(proxy), (QList<int>{3, 1, 2}));
        // Another column starts ascending again.
        proxy.cycleSort(JobTableModel::Number);
        QCOMPARE(proxy.cycleSort(JobTableModel::Id), int(JobTableModel::Id));
        QCOMPARE(ids(proxy), (QList<int>{1, 2, 3}));
    }

    // The status colour also on the selected row, where the style would use the highlight text.
    void selectedRowKeepsColour()
    {
        JobTableModel model;
        model.setJobs({job(1, 2), job(2, 1), job(3, 0)});
        QTableView view;
        view.setModel(&model);
        // Subclass only to reach the protected initStyleOption from the test.
        struct Probe : JobGridDelegate
        {
            using JobGridDelegate::initStyleOption;
        } delegate;
        const QColor normalHighlightText = view.palette().color(QPalette::HighlightedText);
        // Failed (status 2) is red and printed (status 1) grey. Unprinted has no status colour and
        // keeps the palette's highlighted-text colour.
        const QList<QColor> expected{QColor(255, 0, 0), QColor(128, 128, 128), normalHighlightText};
        for (int row = 0; row < 3; ++row) {
            QStyleOptionViewItem option;
            option.initFrom(&view);
            // Each option is marked selected, the case where the style would otherwise use the
            // highlight text colour.
            option.state |= QStyle::State_Selected;
            delegate.initStyleOption(&option, model.index(row, 4));
            QCOMPARE(option.palette.color(QPalette::HighlightedText), expected.at(row));
        }
    }
};

QTEST_MAIN(TestJobTableModel)
#include "TestJobTableModel.moc"
