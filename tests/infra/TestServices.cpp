// Smoke test of the test services themselves: the MariaDB test database through
// the DSN and through the MySQL driver name, a server restart under an open
// connection, the SQLite schema, and both CUPS queues end to end through QPrinter.
#include "common/TestEnv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

// Table names that both the MariaDB and the SQLite schemas must contain, in lower case. The
// MariaDB test also clears this whole list before and after loading the demo script.
const QStringList productTables = {
    QStringLiteral("spoolex"),     QStringLiteral("tarparam"),      QStringLiteral("mart"),
    QStringLiteral("marteinz"),    QStringLiteral("setpos"),        QStringLiteral("setkopf"),
    QStringLiteral("pruefzettel"), QStringLiteral("martbild"),      QStringLiteral("ladefahrzeuge"),
    QStringLiteral("packstueck_kopf"), QStringLiteral("maufko")};

// Used where a driver may report table names in another case, so a lower-case name from
// productTables still matches.
QStringList lowerCase(const QStringList &names)
{
    QStringList result;
    for (const QString &name : names)
        result << name.toLower();
    return result;
}

// Returns bare file names without a path, so two snapshots of the same folder can be subtracted to
// find the files added in between.
QSet<QString> filesIn(const QString &dir, const QString &pattern)
{
    const QStringList names = QDir(dir).entryList({pattern}, QDir::Files);
    return QSet<QString>(names.cbegin(), names.cend());
}

// True when the scheduler has no unfinished job on the queue.
bool queueIdle(const QString &queue)
{
    // `lpstat -o` prints one line per pending job, so empty output means idle. A run that does not
    // finish within 10 s, or fails to start, counts as busy, and the caller then simply polls
    // again.
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue});
    if (!lpstat.waitForFinished(10000))
        return false;
    return lpstat.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

// One slot per service. Database slots skip (or fail) through the SPOOLEX_NEED_* macros when the
// service is absent.
class TestServices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mariaDbThroughDsn();
    void mariaDbThroughDriverName();
    void mariaDbRestartUnderOpenConnection();
    void sqliteSchema();
    void cupsQueuesExist();
    void printThroughQueue_data();
    void printThroughQueue();
};

void TestServices::initTestCase()
{
    // QtTest runs initTestCase once before the first test slot, so the test settings are exported
    // before any service is touched.
    TestEnv::exportToEnvironment();
}

void TestServices::mariaDbThroughDsn()
{
    SPOOLEX_NEED_MARIADB();
    {
        // The QSqlDatabase handle lives only inside this block. Qt's removeDatabase below requires
        // that no copy of the connection still exists.
        QSqlDatabase db = TestEnv::openMariaDb(QStringLiteral("dsn"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        const QStringList tables = db.tables();
        for (const QString &table : productTables)
            QVERIFY2(tables.contains(table), qPrintable(table + QStringLiteral(" missing in ") + tables.join(',')));

        // Fixed-length values must come back padded, as at a site.
        QVERIFY(TestEnv::clearTables(db, {QStringLiteral("tarparam")}));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("INSERT INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                           "VALUES ('PrintPrn', '7LAGER', 'LPT1')")),
                 qPrintable(query.lastError().text()));
        QVERIFY2(query.exec(QStringLiteral("SELECT PARAMNAME, PARAMTEXT1 FROM tarparam")),
                 qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        // The value comes back padded with spaces to the width the test expects. For example,
        // "PrintPrn" has 8 characters and is followed by 7 spaces to make 15.
        QCOMPARE(query.value(0).toString(), QStringLiteral("PrintPrn").leftJustified(15));
        QCOMPARE(query.value(1).toString(), QStringLiteral("LPT1").leftJustified(60));
        QVERIFY(TestEnv::clearTables(db, {QStringLiteral("tarparam")}));

        // The demo script loads through the ODBC connection, umlauts intact; rows another test
        // left behind would collide with its keys.
        QVERIFY(TestEnv::clearTables(db, productTables));
        QString error;
        QVERIFY2(TestEnv::runSqlFile(db, TestEnv::sourceDir() + QStringLiteral("/db/mariadb/demo.sql"), &error),
                 qPrintable(error));
        QVERIFY(query.exec(QStringLiteral("SELECT BEZEICHNUNG FROM setkopf WHERE NR = 10")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("B\u00fchnenset klein").leftJustified(100));
        QVERIFY(TestEnv::clearTables(db, productTables));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dsn"));
}

void TestServices::mariaDbThroughDriverName()
{
    SPOOLEX_NEED_MARIADB();
    // The driver variant of the MySQL connection: the MariaDB driver answers
    // to the MySQL driver's name. No trailing ";": the driver refuses it.
    const QString connection =
        QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=%1;PORT=%2;DATABASE=%3;USER=%4;PASSWORD=%5;OPTION=3")
            .arg(TestEnv::value("SPOOLEX_TEST_MYSQL_HOST"), TestEnv::value("SPOOLEX_TEST_MYSQL_PORT"),
                 TestEnv::value("SPOOLEX_TEST_MYSQL_DB"), TestEnv::value("SPOOLEX_TEST_MYSQL_USER"),
                 TestEnv::value("SPOOLEX_TEST_MYSQL_PASSWORD"));
    {
        // The named connection "driver" is removed after the block. This keeps it from colliding
        // with other tests' connections.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("driver"));
        db.setDatabaseName(connection);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("SELECT count(*) FROM spoolex")), qPrintable(query.lastError().text()));
        QVERIFY(query.next());
        QCOMPARE(lowerCase(db.tables()).contains(QStringLiteral("maufko")), true);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("driver"));
}

void TestServices::mariaDbRestartUnderOpenConnection()
{
    SPOOLEX_NEED_MARIADB();
    {
        QSqlDatabase db = TestEnv::openMariaDb(QStringLiteral("restart"));
        QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT 1")));

        QString error;
        // Restarts the server while db and query still hold the old connection.
        QVERIFY2(TestEnv::restartMariaDb(&error), qPrintable(error));

        // The old connection is gone; reopening reaches the restarted server.
        QVERIFY(!query.exec(QStringLiteral("SELECT 1")));
        // Closing first discards the dead handle, so open() makes a new connection instead of
        // reporting the old state.
        db.close();
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery again(db);
        QVERIFY2(again.exec(QStringLiteral("SELECT count(*) FROM spoolex")), qPrintable(again.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("restart"));
}

void TestServices::sqliteSchema()
{
    // Each run gets its own database file in a temporary folder, which is deleted with `dir` when
    // the slot ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QSqlDatabase db = TestEnv::openSqlite(QStringLiteral("sqlite"), dir.filePath(QStringLiteral("t.db")));
        QVERIFY(db.isOpen());
        const QStringList tables = lowerCase(db.tables());
        for (const QString &table : productTables)
            QVERIFY2(tables.contains(table), qPrintable(table));
        QString error;
        QVERIFY2(TestEnv::runSqlFile(db, TestEnv::sourceDir() + QStringLiteral("/db/sqlite/demo.sql"), &error),
                 qPrintable(error));
        QSqlQuery query(db);
        // The demo script must leave at least one SPOOLEX row with PRINTSTATUS 0.
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM SPOOLEX WHERE PRINTSTATUS = 0")));
        QVERIFY(query.next());
        QVERIFY(query.value(0).toInt() > 0);
        // After clearing, the count must drop to exactly 0. This checks that clearTables really
        // empties a SQLite table.
        QVERIFY(TestEnv::clearTables(db, {QStringLiteral("SPOOLEX")}));
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM SPOOLEX")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sqlite"));
}

void TestServices::cupsQueuesExist()
{
    SPOOLEX_NEED_CUPS();
    // Both queue names must be known to Qt's printer list, not just to CUPS.
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    QVERIFY2(printers.contains(QStringLiteral("Spoolex-PDF")), qPrintable(printers.join(',')));
    QVERIFY2(printers.contains(QStringLiteral("Spoolex-RAW")), qPrintable(printers.join(',')));
}

void TestServices::printThroughQueue_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("dirVariable");
    QTest::addColumn<QString>("pattern");
    // The raw queue keeps Qt's own PDF and records the copies option; the
    // PDF queue runs the real driver chain and makes each copy a page.
    QTest::newRow("raw") << QStringLiteral("Spoolex-RAW") << QStringLiteral("SPOOLEX_TEST_RAW_DIR")
                         << QStringLiteral("job_*.prn");
    // Each row names the queue, the environment variable holding that queue's output folder, and
    // the file pattern its backend writes.
    QTest::newRow("pdf") << QStringLiteral("Spoolex-PDF") << QStringLiteral("SPOOLEX_TEST_PDF_DIR")
                         << QStringLiteral("job_*.pdf");
}

void TestServices::printThroughQueue()
{
    SPOOLEX_NEED_CUPS();
    QFETCH(QString, queue);
    QFETCH(QString, dirVariable);
    QFETCH(QString, pattern);
    // The variable name is passed as a byte string, like the literal names elsewhere.
    const QString dir = TestEnv::value(dirVariable.toLatin1().constData());
    QVERIFY(QDir(dir).exists());
    // Fails early if Qt cannot see the queue, before a job is sent to it.
    QVERIFY(!QPrinterInfo::printerInfo(queue).isNull());
    // A snapshot taken before printing, so only files created by this job count as new.
    const QSet<QString> before = filesIn(dir, pattern);

    {
        QPrinter printer(QPrinterInfo::printerInfo(queue));
        printer.setDocName(QStringLiteral("Spoolex smoke test"));
        // Two copies are requested. The raw queue must report copies=2, and the PDF queue must
        // produce two pages.
        printer.setCopyCount(2);
        QPainter painter;
        QVERIFY(painter.begin(&printer));
        painter.drawText(QPointF(100, 100), QStringLiteral("Spoolex Druckprobe"));
        // Ending the painter finishes the job and sends it to the queue.
        QVERIFY(painter.end());
    }

    QString found;
    const QDeadlineTimer deadline(60000);
    // Polls every 100 ms for up to 60 s. Files are only inspected while the queue is idle, so a
    // file the backend is still writing is not picked up. Exactly one new file ends the loop, and
    // two or more fail at once.
    while (found.isEmpty() && !deadline.hasExpired()) {
        if (queueIdle(queue)) {
            const QSet<QString> added = filesIn(dir, pattern) - before;
            if (added.size() == 1)
                found = QDir(dir).filePath(*added.cbegin());
            else
                QVERIFY2(added.isEmpty(), "more than one new file");
        }
        if (found.isEmpty())
            QThread::msleep(100);
    }
    QVERIFY2(!found.isEmpty(), qPrintable(QStringLiteral("no new %1 in %2 within 60 s").arg(pattern, dir)));

    QFile file(found);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Both queues must produce a PDF: the raw queue passes Qt's own PDF through, and the PDF queue
    // writes a PDF.
    QVERIFY2(file.read(5) == "%PDF-", qPrintable(found));

    if (queue == QLatin1String("Spoolex-RAW")) {
        // chopped(4) removes ".prn", so a job file such as job_12.prn is paired with job_12.info.
        QFile info(found.chopped(4) + QStringLiteral(".info"));
        QVERIFY(info.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(info.readAll());
        // Newlines on both sides require a whole line, so for example "copies=20" or "xcopies=2"
        // does not match.
        QVERIFY2(text.contains(QStringLiteral("\ncopies=2\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\ntitle=Spoolex smoke test\n")), qPrintable(text));
    } else if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {found});
        QVERIFY(pdfinfo.waitForFinished(30000));
        const QString out = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        // The document has one page, so two copies printed as pages give "Pages: 2".
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(out));
    }
}

QTEST_MAIN(TestServices)
#include "TestServices.moc"
