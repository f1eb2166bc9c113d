/*
 * Qt Test cases check the statements and texts built by OperatorCommands. The `_data` slot builds
 * each statement itself, so the test slot only compares it with the expected SQL. Ids are written
 * as plain decimal, with no digit grouping, including zero, negative values and the largest int.
 */
#include "jobs/OperatorCommands.h"

#include <QtTest/QTest>

#include <limits>

class TestOperatorCommands : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        // Status 1 marks printed rows and status 2 failed rows. Reprint sets the status back to 0.
        QTest::newRow("delete printed")
            << OperatorCommands::deletePrinted() << "delete from ~SPOOLEX where PRINTSTATUS=1";
        QTest::newRow("delete failed")
            << OperatorCommands::deleteFailed() << "delete from ~SPOOLEX where PRINTSTATUS=2";
        QTest::newRow("reprint") << OperatorCommands::reprint(4711)
                                 << "update ~SPOOLEX set PRINTSTATUS=0 where ID=4711";
        // No check rejects id 0; the statement is built with it.
        QTest::newRow("reprint without a row: id 0")
            << OperatorCommands::reprint(0) << "update ~SPOOLEX set PRINTSTATUS=0 where ID=0";
        // No digit grouping, whatever the locale says.
        QTest::newRow("delete job, large id") << OperatorCommands::deleteJob(std::numeric_limits<int>::max())
                                              << "delete from ~SPOOLEX where ID=2147483647";
        QTest::newRow("delete job, negative id")
            << OperatorCommands::deleteJob(-5) << "delete from ~SPOOLEX where ID=-5";
    }
    void statements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(statement, expected);
    }

    void texts()
    {
        // An empty note gives the fixed text. Any other note is returned unchanged.
        QCOMPARE(OperatorCommands::noteText(QString()), QStringLiteral("Kein Hinweis vorhanden!"));
        QCOMPARE(OperatorCommands::noteText(QStringLiteral("Abteilung X nicht gefunden")),
                 QStringLiteral("Abteilung X nicht gefunden"));
        // The version follows four blanks, in parentheses.
        QCOMPARE(OperatorCommands::openItemCaption(QStringLiteral("5.3.17.1108")),
                 QStringLiteral("Spoolex öffnen    (5.3.17.1108)"));
    }
};

QTEST_GUILESS_MAIN(TestOperatorCommands)
#include "TestOperatorCommands.moc"
