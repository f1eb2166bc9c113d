/*
 * Tests that operator settings are read from and written back to a shared INI file. Each test
 * writes a file into a temporary folder, then either loads it through IniFile with a fixed date as
 * today, or saves settings and compares the bytes on disk. The checks cover defaults, stored
 * values, the date rule, range limits on the timer interval, key order on save, leaving foreign
 * content intact and the error text when a save fails.
 */
#include "config/OperatorSettings.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

class TestOperatorSettings : public QObject
{
    Q_OBJECT

private:
    // Every test uses the same file name, and opening with Truncate drops whatever an earlier test
    // left in it. The returned path is what callers hand to IniFile.
    QString writeIni(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("KELVOR.INI"));
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        return path;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Holds all files for the run. The freshFileGivesDefaults test loads a name in it that is
    // never written, so it reads a file that does not exist.
    QTemporaryDir m_dir;
    // Passed to load as today, so the expected dates do not depend on the real clock.
    const QDate m_today{2018, 12, 24};

private slots:
    void freshFileGivesDefaults()
    {
        const OperatorSettings s = OperatorSettings::load(IniFile(m_dir.filePath("missing.ini")), m_today);
        // Kinds are numbered 1 to 8, and a missing file selects only kind 1.
        for (int kind = 1; kind <= 8; ++kind)
            QCOMPARE(s.kindSelected(kind), kind == 1);
        QVERIFY(!s.inspectionSlipWithoutDocumentLink);
        QVERIFY(s.deletePrintedJobs);
        QVERIFY(s.alwaysToday);
        QCOMPARE(s.dateFrom, m_today);
        // -1 is the default for departmentFilter when no stored value exists.
        QCOMPARE(s.departmentFilter, -1);
        QVERIFY(!s.protocolEnabled);
        QCOMPARE(s.protocolFile, QString());
        QCOMPARE(s.programFamily, 0);
        QCOMPARE(s.timerInterval, 5);
    }

    void storedValuesAreRead()
    {
        const QString path =
            writeIni("[FrmMain]\r\ncheckBoxLieferschein=0\r\ncheckBoxQrEtiketten=1\r\n"
                     "checkBoxPruefzettel=7\r\nchkDruckJobDelete=0\r\nchkImmerHeutigesDatum=0\r\n"
                     "DatumVon=01.01.2018\r\ncheckBoxPruefzettelOhneDokVerkn=1\r\n"
                     "[Options]\r\nchkShowProtChecked=1\r\neditShowProtFile=C:\\p.txt\r\n"
                     "ProgTyp=1\r\nDruckFilterAbteilung=2\r\nTimerInterval=17\r\n");
        const OperatorSettings s = OperatorSettings::load(IniFile(path), m_today);
        // Index i holds kind i+1. checkBoxLieferschein=0 clears kind 1, QrEtiketten sets index 5
        // and Pruefzettel sets index 7, so a stored 7 counts as selected. Kinds whose keys are
        // absent read as false. Keys do not map to kinds in the order save writes them.
        QCOMPARE(s.kinds, (std::array<bool, 8>{false, false, false, false, false, true, false, true}));
        QVERIFY(s.inspectionSlipWithoutDocumentLink);
        QVERIFY(!s.deletePrintedJobs);
        QVERIFY(!s.alwaysToday);
        QCOMPARE(s.dateFrom, QDate(2018, 1, 1));
        QVERIFY(s.protocolEnabled);
        QCOMPARE(s.protocolFile, QStringLiteral("C:\\p.txt"));
        QCOMPARE(s.programFamily, 1);
        QCOMPARE(s.departmentFilter, 2);
        QCOMPARE(s.timerInterval, 17);
    }

    void dateFilter_data()
    {
        QTest::addColumn<QByteArray>("frmMain");
        QTest::addColumn<QDate>("expected");
        // alwaysToday wins over a stored date. A stored date counts only in dd.MM.yyyy form and
        // only when it names a real day. Any other case falls back to today.
        QTest::newRow("always today wins")
            << QByteArray("chkImmerHeutigesDatum=1\r\nDatumVon=01.01.2018") << m_today;
        QTest::newRow("stored date") << QByteArray("chkImmerHeutigesDatum=0\r\nDatumVon=01.01.2018")
                                     << QDate(2018, 1, 1);
        QTest::newRow("missing date") << QByteArray("chkImmerHeutigesDatum=0") << m_today;
        QTest::newRow("malformed date")
            << QByteArray("chkImmerHeutigesDatum=0\r\nDatumVon=2018-01-01") << m_today;
        QTest::newRow("impossible date")
            << QByteArray("chkImmerHeutigesDatum=0\r\nDatumVon=31.02.2018") << m_today;
    }
    void dateFilter()
    {
        QFETCH(QByteArray, frmMain);
        QFETCH(QDate, expected);
        // Only the FrmMain section is written, so every other setting keeps its default.
        const QString path = writeIni("[FrmMain]\r\n" + frmMain + "\r\n");
        QCOMPARE(OperatorSettings::load(IniFile(path), m_today).dateFrom, expected);
    }

    void intervalIsClamped_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        // Stored intervals are held between 2 and 100: 1, 0 and -5 become 2, and 500 becomes 100.
        // Text that is not a number, or an empty value, gives the default 5.
        QTest::newRow("1") << QByteArray("1") << 2;
        QTest::newRow("0") << QByteArray("0") << 2;
        QTest::newRow("-5") << QByteArray("-5") << 2;
        QTest::newRow("2") << QByteArray("2") << 2;
        QTest::newRow("100") << QByteArray("100") << 100;
        QTest::newRow("500") << QByteArray("500") << 100;
        QTest::newRow("not a number") << QByteArray("abc") << 5;
        QTest::newRow("empty") << QByteArray("") << 5;
    }
    void intervalIsClamped()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        const QString path = writeIni("[Options]\r\nTimerInterval=" + stored + "\r\n");
        QCOMPARE(OperatorSettings::load(IniFile(path), m_today).timerInterval, expected);
    }

    // A fresh file receives the keys in the fixed order, sections FrmMain then Options.
    void saveWritesEveryKeyInOrder()
    {
        const QString path = writeIni("");
        // A default-constructed object already has kind 1, deletePrintedJobs and alwaysToday set,
        // which is why those keys are written as 1 below.
        OperatorSettings s;
        s.dateFrom = QDate(2018, 12, 24);
        s.setKindSelected(7, true);
        s.protocolFile = QStringLiteral("prot.txt");
        s.departmentFilter = 3;
        s.timerInterval = 9;
        IniFile ini(path);
        QString error;
        QVERIFY(s.save(ini, &error));
        QString text = QString::fromUtf8(readFile(path));
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Line endings are turned into LF and the trailing newline is trimmed, so the comparison
        // splits into lists and checks key order and values line by line.
        QCOMPARE(text.trimmed().split(u'\n'),
                 QStringLiteral("[FrmMain]\nDatumVon=24.12.2018\ncheckBoxLieferschein=1\n"
                                "checkBoxLadeliste=0\ncheckBoxRueckschein=0\ncheckBoxEtiketten=1\n"
                                "checkBoxQrEtiketten=0\ncheckBoxLadeschein=0\ncheckBoxPackzettel=0\n"
                                "checkBoxPruefzettel=0\ncheckBoxPruefzettelOhneDokVerkn=0\n"
                                "chkDruckJobDelete=1\nchkImmerHeutigesDatum=1\n[Options]\n"
                                "chkShowProtChecked=0\nProgTyp=0\neditShowProtFile=prot.txt\n"
                                "DruckFilterAbteilung=3\nTimerInterval=9")
                     .split(u'\n'));
        // And it reads back as written (alwaysToday on: the date comes from today again).
        const OperatorSettings back = OperatorSettings::load(IniFile(path), QDate(2019, 1, 2));
        QCOMPARE(back.kinds, s.kinds);
        QCOMPARE(back.departmentFilter, 3);
        QCOMPARE(back.timerInterval, 9);
        QCOMPARE(back.dateFrom, QDate(2019, 1, 2));
    }

    // Shared file: the other programs' sections, comments and keys stay as they were.
    void saveKeepsTheRestOfTheFile()
    {
        // Holds a comment, a foreign section and a foreign key in Options, next to a TimerInterval
        // that save must overwrite.
        const QString path =
            writeIni("; shared\r\n[Path]\r\nProg=C:\\x\r\n[Options]\r\nDatabase=DB\r\nTimerInterval=5\r\n");
        OperatorSettings s = OperatorSettings::load(IniFile(path), m_today);
        s.timerInterval = 60;
        IniFile ini(path);
        QVERIFY(s.save(ini, nullptr));
        const QByteArray text = readFile(path);
        // The prefix must match byte for byte with CRLF kept. TimerInterval is rewritten where it
        // stood, and keys the file lacked may only appear after this prefix.
        QVERIFY(text.startsWith(
            "; shared\r\n[Path]\r\nProg=C:\\x\r\n[Options]\r\nDatabase=DB\r\nTimerInterval=60\r\n"));
    }

    void saveFailureNamesTheFile()
    {
        // The folders in this path do not exist, so the file cannot be created.
        const QString path = m_dir.filePath(QStringLiteral("no/such/folder/KELVOR.INI"));
        IniFile ini(path);
        QString error;
        QVERIFY(!OperatorSettings().save(ini, &error));
        // On failure, save returns false and fills the error with the full path inside a fixed
        // German message.
        QCOMPARE(error, QStringLiteral("In ") + path + QStringLiteral(" kann nicht geschrieben werden"));
    }
};

QTEST_GUILESS_MAIN(TestOperatorSettings)
#include "tst_operatorsettings.moc"
