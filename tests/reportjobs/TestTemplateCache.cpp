#include "report/Report.h"
#include "reportjobs/TemplateCache.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A kept template is what reading the file gives, until the file changes; the reader's protocol
// lines come again with every load; failures are not kept.
class TestTemplateCache : public QObject
{
    Q_OBJECT

private slots:
    void init() { TemplateCache::clear(); }
    void keptUntilTheFileChanges();
    void missingOrBrokenFile();

private:
    // Writes a label template whose first memo shows `text`, with an unknown element when asked.
    static bool writeTemplate(const QString &path, const QString &text, bool unknownElement,
                              const QDateTime &modified);
    static QString firstText(const Report &report);
};

bool TestTemplateCache::writeTemplate(const QString &path, const QString &text, bool unknownElement,
                                      const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.0\">\n"
                       "<TfrxReportPage Name=\"Page1\" PaperWidth=\"100\" PaperHeight=\"50\">\n"
                       "<TfrxMasterData Name=\"MasterData1\" Height=\"100\" Width=\"300\">\n"
                       "<TfrxMemoView Name=\"Memo1\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Text=\"%1\"/>\n"
                       "%2</TfrxMasterData>\n</TfrxReportPage>\n</TfrxReport>\n")
            .arg(text, unknownElement ? QStringLiteral("<TfrxGibtEsNicht Name=\"X\"/>\n") : QString());
    file.write(content.toUtf8());
    file.close();
    return file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime);
}

QString TestTemplateCache::firstText(const Report &report)
{
    const auto &pages = report.reportTemplate().pages;
    if (pages.isEmpty() || pages.first().bands.isEmpty() || pages.first().bands.first().objects.isEmpty())
        return {};
    return pages.first().bands.first().objects.first().text;
}

void TestTemplateCache::keptUntilTheFileChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Etikett.fr3"));
    const QDateTime first = QDateTime::currentDateTime().addSecs(-100);
    QVERIFY(writeTemplate(path, QStringLiteral("Alpha"), true, first));

    QStringList protocol;
    const ReportProtocolSink sink = [&protocol](const QString &line) { protocol.append(line); };
    for (int load = 0; load < 2; ++load) {
        Report report(sink);
        QVERIFY(TemplateCache::load(report, path, sink));
        QCOMPARE(firstText(report), QStringLiteral("Alpha"));
        QCOMPARE(report.sourceName(), path);
    }
    // The note about the unknown element comes with each load, as from a fresh reading.
    QCOMPARE(protocol.size(), 2);
    QCOMPARE(protocol.at(0), protocol.at(1));

    // Same size, other content, later time: read again.
    QVERIFY(writeTemplate(path, QStringLiteral("Omega"), true, first.addSecs(10)));
    protocol.clear();
    Report changed(sink);
    QVERIFY(TemplateCache::load(changed, path, sink));
    QCOMPARE(firstText(changed), QStringLiteral("Omega"));
    QCOMPARE(protocol.size(), 1);

    // Another size with the old time stamp: read again too.
    QVERIFY(writeTemplate(path, QStringLiteral("Omega und mehr"), false, first.addSecs(10)));
    Report grown(sink);
    QVERIFY(TemplateCache::load(grown, path, sink));
    QCOMPARE(firstText(grown), QStringLiteral("Omega und mehr"));
}

void TestTemplateCache::missingOrBrokenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Etikett.fr3"));
    QVERIFY(writeTemplate(path, QStringLiteral("Alpha"), false, QDateTime::currentDateTime().addSecs(-100)));
    Report kept;
    QVERIFY(TemplateCache::load(kept, path, {}));

    // Gone: the same failure as loading the file directly, and an empty template.
    QVERIFY(QFile::remove(path));
    Report direct;
    const ReportResult expected = direct.loadFromFile(path);
    QVERIFY(!expected);
    Report cached;
    const ReportResult result = TemplateCache::load(cached, path, {});
    QVERIFY(!result);
    QCOMPARE(result.message(), expected.message());
    QVERIFY(cached.reportTemplate().pages.isEmpty());

    // Not a template: fails each time, never kept.
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("kein XML");
    broken.close();
    for (int load = 0; load < 2; ++load) {
        Report report;
        const ReportResult failed = TemplateCache::load(report, path, {});
        QVERIFY(!failed);
        QCOMPARE(failed.message(), direct.loadFromFile(path).message());
    }
}

QTEST_GUILESS_MAIN(TestTemplateCache)
#include "TestTemplateCache.moc"
