#include "report/output/CupsPrintSystem.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>

namespace {

// How long a fetched printer list is trusted. Long enough that a burst of jobs asks the scheduler
// once, short enough that a changed default printer is noticed soon.
constexpr qint64 kListLifetimeMs = 5000;
// Waiting for the connection; a local socket answers at once or not at all.
constexpr int kConnectTimeoutMs = 10000;
// IPP limit for name attributes (job-name, document-name), in bytes.
constexpr int kMaxNameBytes = 255;

QByteArray limitedUtf8(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kMaxNameBytes)
        return bytes;
    int cut = kMaxNameBytes;
    while (cut > 0 && (uchar(bytes.at(cut)) & 0xC0) == 0x80) // not inside a multi-byte character
        --cut;
    bytes.truncate(cut);
    return bytes;
}

bool failed(ipp_status_t status)
{
    return status > IPP_STATUS_OK_CONFLICTING;
}

// Errors that a fresh connection may cure: the scheduler went away (restart) or broke the
// connection off; everything the scheduler answered itself is final.
bool connectionLost(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

QString lastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

struct CupsPrintSystem::State
{
    QString server;
    QMutex mutex;
    http_t *http = nullptr;
    QStringList printers; // the scheduler's queues and classes
    QString defaultPrinter;
    QElapsedTimer listAge; // invalid: no list yet or the list is outdated

    ~State() { disconnect(); }

    void disconnect()
    {
        if (http)
            httpClose(http);
        http = nullptr;
    }

    bool connect(QString *reason)
    {
        if (http)
            return true;
        QByteArray host;
        int port = ippPort();
        if (server.isEmpty()) {
            host = cupsServer(); // CUPS_SERVER or client.conf; the port comes with ippPort()
        } else {
            host = server.toUtf8();
            const int colon = host.lastIndexOf(':');
            if (!host.startsWith('/') && colon > 0 && host.indexOf(']', colon) < 0) {
                bool numeric = false;
                const int explicitPort = host.mid(colon + 1).toInt(&numeric);
                if (numeric) {
                    port = explicitPort;
                    host.truncate(colon);
                }
            }
        }
        errno = 0;
        http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                            kConnectTimeoutMs, nullptr);
        if (http)
            return true;
        const int error = errno;
        *reason = QString::fromUtf8(host) + QStringLiteral(": ") +
                  (error ? QString::fromLocal8Bit(std::strerror(error)) : lastCupsError());
        return false;
    }

    // Asks for the queue names and the default printer. False with a reason when the scheduler
    // cannot be asked.
    bool fetchList(QString *reason)
    {
        if (!connect(reason))
            return false;
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                     "printer-name");
        ipp_t *response = cupsDoRequest(http, request, "/"); // frees the request
        const ipp_status_t status = cupsLastError();
        // A scheduler without any queue answers "not found".
        if (!response || (failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND)) {
            *reason = lastCupsError();
            ippDelete(response);
            disconnect();
            return false;
        }
        QStringList names;
        for (ipp_attribute_t *attr = ippFirstAttribute(response); attr; attr = ippNextAttribute(response)) {
            if (ippGetValueTag(attr) == IPP_TAG_NAME && !std::strcmp(ippGetName(attr), "printer-name"))
                names << QString::fromUtf8(ippGetString(attr, 0, nullptr));
        }
        ippDelete(response);

        // The user's choice (PRINTER/LPDEST, lpoptions) before the scheduler's default.
        QString defaultName;
        if (cups_dest_t *dest = cupsGetNamedDest(http, nullptr, nullptr)) {
            defaultName = QString::fromUtf8(dest->name);
            if (dest->instance)
                defaultName += QLatin1Char('/') + QString::fromUtf8(dest->instance);
            cupsFreeDests(1, dest);
        }
        printers = names;
        defaultPrinter = defaultName;
        listAge.start();
        return true;
    }

    bool fetchListRetrying(QString *reason)
    {
        return fetchList(reason) || fetchList(reason); // a second try on a fresh connection
    }

    // The queue's own spelling of `name` ("name/instance" kept), or an empty string.
    QString match(const QString &name) const
    {
        const qsizetype slash = name.indexOf(QLatin1Char('/'));
        const QString base = slash < 0 ? name : name.left(slash);
        for (const QString &printer : printers) {
            if (printer.compare(base, Qt::CaseInsensitive) == 0)
                return slash < 0 ? printer : printer + name.mid(slash);
        }
        return QString();
    }
};

namespace {

// The scheduler's answer to a request whose data has been sent, as cupsGetResponse gives it,
// but read in one piece: libcups reads the attributes of an answer that is not yet in its
// buffer with one system call per field (about forty for a Print-Job answer). Waiting for the
// first bytes of the body with httpPeek fills the buffer, and the attributes come from there.
// Null when there is no IPP answer; `status` and `reason` say what happened either way.
ipp_t *readResponse(http_t *http, ipp_status_t *status, QString *reason)
{
    http_status_t state;
    do {
        state = httpUpdate(http);
    } while (state == HTTP_STATUS_CONTINUE);
    if (state != HTTP_STATUS_OK) {
        // As libcups maps an HTTP failure to an IPP status.
        switch (state) {
        case HTTP_STATUS_ERROR:
            *status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
            break;
        case HTTP_STATUS_NOT_FOUND:
            *status = IPP_STATUS_ERROR_NOT_FOUND;
            break;
        case HTTP_STATUS_UNAUTHORIZED:
            *status = IPP_STATUS_ERROR_NOT_AUTHORIZED;
            break;
        case HTTP_STATUS_FORBIDDEN:
            *status = IPP_STATUS_ERROR_FORBIDDEN;
            break;
        default:
            *status = IPP_STATUS_ERROR_INTERNAL;
            break;
        }
        *reason = state == HTTP_STATUS_ERROR ? QString::fromLocal8Bit(std::strerror(httpError(http)))
                                             : QString::fromUtf8(httpStatus(state));
        return nullptr;
    }
    char first = 0;
    httpPeek(http, &first, 1);
    ipp_t *response = ippNew();
    ipp_state_t read = IPP_STATE_IDLE;
    // ippRead reads a whole answer per call on a blocking connection; the bound only guards
    // against a scheduler that keeps the answer unfinished.
    for (int step = 0; step < 1000; ++step) {
        read = ippRead(http, response);
        if (read == IPP_STATE_DATA || read == IPP_STATE_ERROR)
            break;
    }
    if (read != IPP_STATE_DATA) {
        ippDelete(response);
        *status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        *reason = QStringLiteral("unvollständige Antwort des Drucksystems");
        return nullptr;
    }
    // The connection stays usable for the next request only with the answer read to its end.
    char rest[256];
    while (httpRead2(http, rest, sizeof rest) > 0) {
    }
    *status = ippGetStatusCode(response);
    ipp_attribute_t *message = ippFindAttribute(response, "status-message", IPP_TAG_TEXT);
    *reason = message ? QString::fromUtf8(ippGetString(message, 0, nullptr))
                      : QString::fromUtf8(ippErrorString(*status));
    return response;
}

} // namespace

CupsPrintSystem::CupsPrintSystem(const QString &server) : m_state(std::make_unique<State>())
{
    m_state->server = server;
}

CupsPrintSystem::~CupsPrintSystem() = default;

CupsPrintSystem &CupsPrintSystem::shared()
{
    static CupsPrintSystem system;
    return system;
}

CupsPrintSystem::Outcome CupsPrintSystem::findPrinter(const QString &name)
{
    State &s = *m_state;
    QMutexLocker lock(&s.mutex);
    Outcome outcome;
    bool fresh = false;
    if (!s.listAge.isValid() || s.listAge.hasExpired(kListLifetimeMs)) {
        if (!s.fetchListRetrying(&outcome.reason)) {
            outcome.status = Status::Unreachable;
            return outcome;
        }
        fresh = true;
    }
    for (;;) {
        outcome.printer = name.isEmpty() ? s.defaultPrinter : s.match(name);
        if (!outcome.printer.isEmpty() || fresh)
            break;
        // Not on the list we had: perhaps added since.
        if (!s.fetchListRetrying(&outcome.reason)) {
            outcome.status = Status::Unreachable;
            return outcome;
        }
        fresh = true;
    }
    if (outcome.printer.isEmpty())
        outcome.status = name.isEmpty() ? Status::NoDefaultPrinter : Status::UnknownPrinter;
    return outcome;
}

QList<QPair<QByteArray, QByteArray>> CupsPrintSystem::jobOptions(const Job &job)
{
    QList<QPair<QByteArray, QByteArray>> options;
    const auto add = [&options](const char *name, const QByteArray &value) {
        options.append(qMakePair(QByteArray(name), value));
    };
    add("media", job.pageLayout.pageSize().key().toUtf8());
    if (job.copies > 1) {
        add("copies", QByteArray::number(job.copies));
        add("Collate", "True");
    }
    return options;
}

CupsPrintSystem::Outcome CupsPrintSystem::submit(const Job &job)
{
    State &s = *m_state;
    QMutexLocker lock(&s.mutex);
    Outcome outcome;
    outcome.printer = job.printer;
    // Jobs go to the queue; an instance only names a set of the user's settings.
    const QByteArray queue = job.printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray title = limitedUtf8(job.title.isEmpty() ? QStringLiteral("Spoolex") : job.title);
    const QByteArray resource = "/printers/" + queue;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());

    const QList<QPair<QByteArray, QByteArray>> options = jobOptions(job);
    QList<cups_option_t> cupsOptions;
    for (const auto &option : options) {
        cups_option_t entry;
        entry.name = const_cast<char *>(option.first.constData()); // libcups only reads them
        entry.value = const_cast<char *>(option.second.constData());
        cupsOptions.append(entry);
    }

    // One Print-Job request carrying the document: the scheduler answers it in a fraction of the
    // time that a Create-Job followed by Send-Document takes.
    const auto newRequest = [&] {
        ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, title.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                     "application/pdf");
        cupsEncodeOptions2(request, int(cupsOptions.size()), cupsOptions.data(), IPP_TAG_OPERATION);
        cupsEncodeOptions2(request, int(cupsOptions.size()), cupsOptions.data(), IPP_TAG_JOB);
        return request;
    };

    for (int attempt = 0;; ++attempt) {
        if (!s.connect(&outcome.reason)) {
            outcome.status = Status::Unreachable;
            return outcome;
        }
        ipp_t *request = newRequest();
        const size_t length = ippLength(request) + size_t(job.pdf.size());
        http_status_t sent = cupsSendRequest(s.http, request, resource.constData(), length);
        if (sent != HTTP_STATUS_CONTINUE) {
            // Nothing of the document went out, so no job exists: trying once more on a fresh
            // connection is safe (the scheduler may have been restarted since the last job).
            const ipp_status_t status = cupsLastError();
            outcome.reason = lastCupsError();
            ippDelete(request);
            s.disconnect();
            if (attempt == 0)
                continue;
            outcome.status = connectionLost(status) ? Status::Unreachable : Status::Failed;
            return outcome;
        }
        sent = cupsWriteRequestData(s.http, job.pdf.constData(), size_t(job.pdf.size()));
        // Read the answer even after a failed write: it may say why the scheduler stopped reading.
        ipp_status_t status = IPP_STATUS_OK;
        ipp_t *response = readResponse(s.http, &status, &outcome.reason);
        ippDelete(request);
        const bool answered = response != nullptr;
        ipp_attribute_t *id = answered ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
        outcome.jobId = id ? ippGetInteger(id, 0) : 0;
        ippDelete(response);
        if (answered && status == IPP_STATUS_ERROR_NOT_FOUND) {
            s.listAge.invalidate(); // removed since the list was fetched
            outcome.status = Status::UnknownPrinter;
        } else if (!answered || failed(status) || sent != HTTP_STATUS_CONTINUE || outcome.jobId <= 0) {
            outcome.status = Status::Failed;
            if (outcome.reason.isEmpty() || !failed(status))
                outcome.reason = QStringLiteral("keine Auftragsnummer vom Drucksystem erhalten");
            s.disconnect(); // the connection may be in the middle of a request
        } else {
            outcome.reason.clear();
        }
        return outcome;
    }
}
