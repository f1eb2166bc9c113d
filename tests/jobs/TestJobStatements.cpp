/*
 * Qt Test cases check that the job statement builders produce exact SQL text, split into lines
 * where needed, and that Windows-style command lines split into the expected arguments. They also
 * check that the form-program parameter text, the updater command line and the operator messages
 * come out exactly as expected. Each data-driven check pairs a `_data` slot, which declares
 * columns and adds rows, with a slot of the same name that fetches one row per run. Comparisons
 * are exact string matches, so every blank, comma and letter case counts.
 */
#include "jobs/CompletionStatements.h"
#include "jobs/FormProgramCommand.h"
#include "jobs/JobQueueStatements.h"
#include "jobs/OrderSlipPrinter.h"
#include "jobs/WindowsCommandLine.h"
#include "sql/TableMarker.h"

#include <QDir>
#include <QtTest/QTest>

using Kinds = std::array<bool, 8>;

class TestJobStatements : public QObject
{
    Q_OBJECT

private slots:
    // The eight kind flags map by index to PRINTART values: index 0 gives 1 and index 6 gives 7.
    // With all eight set, the PRINTART condition is left out. The date format follows the database
    // type: 24.12.2018 for MSSQL and 2018/12/24 for MySQL.
    void queueStatement_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("department");
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<QString>("expected");
        // The type is stored as an int because the column is declared int. It is cast back to
        // DatabaseType before the call.
        const auto mssql = int(DatabaseType::MSSQL);
        const auto mysql = int(DatabaseType::MySQL);
        QTest::newRow("kinds 1 and 7, department")
            << mssql << "LAGER" << Kinds{true, false, false, false, false, false, true, false}
            << "SELECT * FROM ~SPOOLEX WHERE (EINGANGSDATUM >= '24.12.2018' or EINGANGSDATUM is null) and "
               "ABTEILUNG='LAGER' AND (  PRINTART = 1  OR PRINTART = 7  )  ORDER BY EINGANGSDATUM";
        QTest::newRow("all kinds: no kind condition")
            << mssql << "" << Kinds{true, true, true, true, true, true, true, true}
            << "SELECT * FROM ~SPOOLEX WHERE (EINGANGSDATUM >= '24.12.2018' or EINGANGSDATUM is null) ORDER "
               "BY "
               "EINGANGSDATUM";
        // Without a department the kind condition joins with upper-case "AND". After a department
        // clause it also comes as "AND". The department clause itself joins with lower-case "and".
        QTest::newRow("one kind, MySQL date")
            << mysql << "" << Kinds{false, false, false, false, false, false, false, true}
            << "SELECT * FROM ~SPOOLEX WHERE (EINGANGSDATUM >= '2018/12/24' or EINGANGSDATUM is null) AND (  "
               "PRINTART = 8  )  ORDER BY EINGANGSDATUM";
        // The apostrophe is doubled, so O'Neil stays inside one quoted SQL literal.
        QTest::newRow("department with apostrophe stays one literal")
            << mysql << "O'Neil" << Kinds{true, true, true, true, true, true, true, true}
            << "SELECT * FROM ~SPOOLEX WHERE (EINGANGSDATUM >= '2018/12/24' or EINGANGSDATUM is null) and "
               "ABTEILUNG='O''Neil' ORDER BY EINGANGSDATUM";
    }
    void queueStatement()
    {
        QFETCH(int, type);
        QFETCH(QString, department);
        QFETCH(Kinds, kinds);
        QFETCH(QString, expected);
        // Only dateFrom, department and kinds are set here, so every other filter field keeps its
        // default.
        JobQueueFilter filter;
        filter.dateFrom = QDate(2018, 12, 24);
        filter.department = department;
        filter.kinds = kinds;
        QCOMPARE(JobQueueStatements::queue(filter, DatabaseType(type)), expected);
    }

    void fixedStatements()
    {
        // The condition 0 = 1 never holds, so this select returns the table's columns with no
        // rows.
        QCOMPARE(JobQueueStatements::emptyQueue(), QStringLiteral("SELECT * FROM ~SPOOLEX WHERE 0 = 1"));
        // PRINTSTATUS 2 is the failed status, the same value that failed() writes below.
        QCOMPARE(JobQueueStatements::failedCount(),
                 QStringLiteral("SELECT count( * ) as A FROM ~SPOOLEX WHERE PRINTSTATUS=2"));
    }

    // printed() returns one update split into lines, each ending in a comma except the last before
    // the where line. The time keeps only hours and minutes: 13:05:59 becomes '13:05'. HINWEIS is
    // written empty.
    void completionPrinted()
    {
        QCOMPARE(CompletionStatements::printed(4711, "Drucker1", "LS.fr3", "MEIER", QDate(2018, 12, 24),
                                               QTime(13, 5, 59), DatabaseType::MSSQL),
                 (QStringList{"update ~SPOOLEX set PRINTSTATUS = 1,", "DRUCKER='Drucker1',",
                              "FORMULAR='LS.fr3',", "HINWEIS='',", "PRINTUSER='MEIER',",
                              "PRINTDATUM='24.12.2018',", "PRINTUHRZEIT='13:05'", "where ID=4711"}));
        // printedAndDeleted() removes the row in one statement instead of marking it printed.
        QCOMPARE(CompletionStatements::printedAndDeleted(4711),
                 QStringList{"delete from ~SPOOLEX where ID=4711"});
        // No operator given: PRINTUSER is written empty.
        QCOMPARE(CompletionStatements::printed(1, {}, {}, {}, QDate(2018, 12, 24), QTime(0, 0),
                                               DatabaseType::MySQL)
                     .at(4),
                 QStringLiteral("PRINTUSER='',"));
    }

    // A failed completion sets status 2, has no user, date or time lines, and ends its HINWEIS
    // line without a comma.
    void completionFailed()
    {
        QCOMPARE(CompletionStatements::failed(9, "", "", "", DatabaseType::MySQL),
                 (QStringList{"update ~SPOOLEX set PRINTSTATUS = 2,", "DRUCKER='',", "FORMULAR='',",
                              "HINWEIS=''", "where ID=9"}));
        // The note is 300 characters long (240 x and 60 y). The expected line keeps the first 250
        // characters: all 240 x and 10 y.
        const QString note = QString(240, u'x') + QString(60, u'y');
        QCOMPARE(CompletionStatements::failed(9, "P", "F", note, DatabaseType::MySQL).at(3),
                 QStringLiteral("HINWEIS='") + QString(240, u'x') + QString(10, u'y') + QStringLiteral("'"));
        // A note quoting a value with the forbidden text must not get its own completion refused.
        const QStringList lines =
            CompletionStatements::failed(9, "P", "F", "Einzelartikel \"X DROP DATA\" nicht gefunden!",
                                         DatabaseType::MySQL);
        // The joined lines must not trip the forbidden-statement check. Otherwise the completion
        // carrying this note would be refused.
        QVERIFY(!TableMarker::containsForbiddenStatement(lines.join(u'\n')));
        // Only the blank between DROP and DATA becomes a no-break space (U+00A0). The rest of the
        // quoted note is unchanged.
        QCOMPARE(lines.at(3), QStringLiteral("HINWEIS='Einzelartikel \"X DROP\u00A0DATA\" nicht gefunden!'"));
    }

    // A login name longer than the column would make the completion fail at every cycle (and
    // the job print again each time): it is cut to the column's 20 characters.
    void longOperatorNameIsCut()
    {
        // The name is 29 characters long. Only the first 20 are written: "firstname.lastname.d".
        const QString user = QStringLiteral("firstname.lastname.department");
        QCOMPARE(CompletionStatements::printed(1, {}, {}, user, QDate(2018, 12, 24), QTime(0, 0),
                                               DatabaseType::MySQL)
                     .at(4),
                 QStringLiteral("PRINTUSER='firstname.lastname.d',"));
    }

    void orderSlipStatements()
    {
        // The first argument picks the source. With 4 the query reads LADEFAHRZEUG_AUFTRNR from
        // LADEFAHRZEUGE, and with 5 it reads AUFTRNR from PACKSTUECK_KOPF.
        QCOMPARE(OrderSlipPrinter::orderNumberStatement(4, 12),
                 QStringLiteral("select LADEFAHRZEUG_AUFTRNR from ~LADEFAHRZEUGE WHERE ID=12"));
        // The id is written as given, including a negative value.
        QCOMPARE(OrderSlipPrinter::orderNumberStatement(5, -3),
                 QStringLiteral("select AUFTRNR from ~PACKSTUECK_KOPF WHERE ID=-3"));
        QCOMPARE(
            OrderSlipPrinter::orderStatement(4, 1000),
            QStringLiteral("select ADRNR,ADRKURZNAME,ANSPRPARTNER,VERANSTNAME,VERANSTORT,STATUSTEXT,FILIALE "
                           "from ~MAUFKO WHERE AUFTRNR=1000"));
        // With 5, AUFTRNR is added at the front of the column list. Zero is written as 0.
        QCOMPARE(
            OrderSlipPrinter::orderStatement(5, 0),
            QStringLiteral("select AUFTRNR,ADRNR,ADRKURZNAME,ANSPRPARTNER,VERANSTNAME,VERANSTORT,STATUSTEXT,"
                           "FILIALE from ~MAUFKO WHERE AUFTRNR=0"));
    }

    // Blanks and tabs separate arguments, and quotes group characters without being kept.
    // Backslashes are literal unless a quote follows them. Before a quote, 2n backslashes give n
    // backslashes and the quote toggles quoting. With 2n+1 backslashes you get n backslashes and a
    // literal quote. A doubled quote inside quotes gives one quote.
    void splitCommandLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("blanks and tabs") << " a  b\tc " << QStringList{"a", "b", "c"};
        QTest::newRow("quoted blank")
            << "/K=\"C:\\My Docs\\KELVOR\" /X" << QStringList{"/K=C:\\My Docs\\KELVOR", "/X"};
        QTest::newRow("empty quotes in an argument") << "/TITEL=\"\" /A" << QStringList{"/TITEL=", "/A"};
        // A lone pair of quotes yields an empty argument. Inside an argument, as in the row above,
        // the pair adds nothing.
        QTest::newRow("empty quotes alone") << "a \"\" b" << QStringList{"a", "", "b"};
        QTest::newRow("backslashes without quote") << "C:\\a\\\\b" << QStringList{"C:\\a\\\\b"};
        QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
        QTest::newRow("even backslashes before quote") << "\"a\\\\\" b" << QStringList{"a\\", "b"};
        // The text is "a\\\" b" with three backslashes before the inner quote. That odd count
        // gives one backslash and a literal quote, and quoting stays open through the blank. The
        // result is a\" b.
        QTest::newRow("odd backslashes before quote") << "\"a\\\\\\\" b\"" << QStringList{"a\\\" b"};
        QTest::newRow("doubled quote inside quotes") << "\"a\"\"b\" c" << QStringList{"a\"b", "c"};
        // A quote left open is closed at the end of the text.
        QTest::newRow("unterminated quote") << "\"a b" << QStringList{"a b"};
        QTest::newRow("trailing backslash") << "a\\" << QStringList{"a\\"};
        QTest::newRow("empty") << "   " << QStringList{};
        QTest::newRow("umlauts") << "/U=Jörg" << QStringList{"/U=Jörg"};
    }
    void splitCommandLine()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QCOMPARE(WindowsCommandLine::split(text), arguments);
    }

    // The first ".ini" is removed wherever it appears, in any letter case, even inside a folder
    // name. A path without it comes back unchanged.
    void configurationName_data()
    {
        QTest::addColumn<QString>("iniFile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper case") << "C:\\Users\\Public\\Documents\\Meridan\\KELVOR.INI"
                                    << "C:\\Users\\Public\\Documents\\Meridan\\KELVOR";
        QTest::newRow("lower case") << "C:\\Users\\Public\\Documents\\Meridan\\kelvor.ini"
                                    << "C:\\Users\\Public\\Documents\\Meridan\\kelvor";
        QTest::newRow("only the first") << "D:\\cfg.ini.d\\KELVOR.INI"
                                        << "D:\\cfg.d\\KELVOR.INI";
        QTest::newRow("none") << "/etc/kelvor.conf"
                              << "/etc/kelvor.conf";
    }
    void configurationName()
    {
        QFETCH(QString, iniFile);
        QFETCH(QString, expected);
        QCOMPARE(FormProgramCommand::configurationName(iniFile), expected);
    }

    // The ini path goes into /K= with ".INI" removed and is quoted. documentWord(1) gives
    // LIEFERSCHEIN. Family 0 adds /KELVOR, family 1 adds /TARMO and family 5 adds no family word.
    // The password " " leaves two blanks after /P=. The text starts with a blank.
    void parameterText()
    {
        FormProgramCommand::Parameters p;
        p.iniFile = QStringLiteral("C:\\Users\\Public\\Documents\\Meridan\\KELVOR.INI");
        p.documentWord = FormProgramCommand::documentWord(1);
        p.programFamily = 0;
        p.user = QStringLiteral("MEIER");
        p.password = QStringLiteral(" ");
        p.number = 4711;
        p.form = QStringLiteral("LS.fr3");
        p.printer = QStringLiteral("Drucker 1");
        p.copies = 2;
        QCOMPARE(FormProgramCommand::parameterText(p),
                 QStringLiteral(
                     " /K=\"C:\\Users\\Public\\Documents\\Meridan\\KELVOR\" /LIEFERSCHEIN /KELVOR /U=MEIER "
                     "/P=  /NR=4711 /AUTO /REPORT=\"LS.fr3\" /DRUCKER=\"Drucker 1\" /TITEL=\"\" /KOPIEN=2 "
                     "/MAKEDOK"));
        p.programFamily = 1;
        p.documentWord = FormProgramCommand::documentWord(3);
        p.number = 123456;
        QVERIFY(FormProgramCommand::parameterText(p).contains(QStringLiteral(" /RUECKSCHEIN /TARMO /U=")));
        QVERIFY(FormProgramCommand::parameterText(p).contains(QStringLiteral(" /NR=123456 ")));
        p.programFamily = 5;
        QVERIFY(FormProgramCommand::parameterText(p).contains(QStringLiteral(" /RUECKSCHEIN /U=")));
        QCOMPARE(FormProgramCommand::documentWord(2), QStringLiteral("LADELISTE"));
    }

    void updaterCommandLine()
    {
        // The separator is taken from QDir, so the expected text matches the separator used on
        // each platform.
        const QString s = QDir::separator();
        // A separator is inserted after the first argument before NOVATE.EXE and the program name.
        // The second argument already ends in one and is used as given. The line ends with a
        // blank.
        QCOMPARE(FormProgramCommand::updaterCopyCommandLine("U", "P" + s, "MeridanFormPrint.exe"),
                 "\"U" + s + "NOVATE.EXE\" /ZMN /CP /A=\"P" + s + "MeridanFormPrint.exe\" /N=\"U" + s +
                     "MeridanFormPrint.exe\" ");
    }

    void operatorMessages()
    {
        // The program name and folder are quoted, and the folder stands between blank lines.
        QCOMPARE(FormProgramCommand::foundInUpdateFolderQuestion("MeridanFormPrint.exe", "C:\\Prog\\"),
                 QStringLiteral(
                     "Das Programm \"MeridanFormPrint.exe\" wurde in \n\n\"C:\\Prog\\\"\n\nnicht gefunden, "
                     "aber im Update-Ordner!\nWollen Sie diese Programmdatei verwenden?\n(Bei \"Ja\" wird "
                     "die Programmdatei in das Programmverzeichnis kopiert)"));
        QCOMPARE(
            FormProgramCommand::notFoundMessage("MeridanFormPrint.exe", "C:\\Prog\\"),
            QStringLiteral("Das Programm \"MeridanFormPrint.exe\" wurde in \n\n\"C:\\Prog\\\"\n\nund im "
                           "Update-Ordner nicht gefunden!\nWenden Sie sich an Ihren Administrator, um die "
                           "Programmdatei zu installieren!"));
    }
};

// The macro builds a main that runs every private slot without a GUI. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestJobStatements)
#include "TestJobStatements.moc"
