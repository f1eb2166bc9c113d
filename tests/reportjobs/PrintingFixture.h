#pragma once

#include "ArticleData.h"

#include "config/OperatorSettings.h"
#include "config/StartupConfig.h"
#include "jobs/JobContext.h"
#include "log/ProtocolLog.h"
#include "platform/Clock.h"
#include "sql/ParamTable.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

// A job context on a test database with the article data, a form folder holding the fixture
// templates (labels in "Etiketten", slips in "LagerPruefzettel", order slips in their folders), a
// department LAGER and a clock standing at 10 Dec 2024 15:42:07.
class PrintingFixture
{
public:
    bool open(const QString &backend, QString *why);
    void close();

    DatabaseFixture &db() { return m_db; }
    JobContext &context() { return *m_context; }
    StartupConfig &config() { return m_config; }
    OperatorSettings &settings() { return m_settings; }
    FixedClock &clock() { return m_clock; }
    ParamTable &params() { return *m_params; }
    ProtocolLog &protocol() { return *m_protocol; }
    QString tempPath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a form setting ("PrintPrn", "PrintFrm", ...) of kind + department.
    void setSetting(int kind, const QString &department, const char *name, const QString &value);
    // Writes a TARPARAM DOKUMENTE row (ORDNER_PRUEFZET, ORDNER_AUFTR).
    void setDocumentFolder(const QString &variant, const QString &folder);

private:
    DatabaseFixture m_db;
    // Short: document folders are stored in a 60-character column.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/rj-XXXXXX")};
    StartupConfig m_config;
    OperatorSettings m_settings;
    FixedClock m_clock{QDateTime(QDate(2024, 12, 10), QTime(15, 42, 7))};
    std::unique_ptr<ProtocolLog> m_protocol;
    std::unique_ptr<ParamTable> m_params;
    std::unique_ptr<JobContext> m_context;
};

// What reached the test print queues.
namespace PrintedOutput {

// The files of `folder` whose names match `pattern` (e.g. "job_*.prn"), sorted by name.
QStringList files(const QString &folder, const QString &pattern);
// Waits (at most 60 s) until `queue` has no pending job. False on time-out.
bool waitForQueue(const QString &queue);
// The files that appeared in `folder` since `before` (a list taken with files()).
QStringList newFiles(const QString &folder, const QString &pattern, const QStringList &before);
// The KEY=VALUE lines the raw queue keeps beside each job (job_N.info for job_N.prn).
QMap<QString, QString> rawJobInfo(const QString &prnPath);
int pdfPages(const QString &pdfPath);
QString pdfText(const QString &pdfPath);
// Decodes every barcode and QR code on the PDF's pages (rendered at 300 dpi).
QStringList decodedCodes(const QString &pdfPath);

} // namespace PrintedOutput
