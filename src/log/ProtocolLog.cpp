#include "log/ProtocolLog.h"

#include "log/ProtocolFileCodec.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

ProtocolLog::FileResult failure(const QString &message)
{
    return ProtocolLog::FileResult{false, message};
}

QString quoted(const QString &path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString systemReason(const QString &systemText)
{
    return QStringLiteral("Systemmeldung: %1").arg(systemText);
}

// Why `path` could not be opened for reading, as a German sentence.
QString readFailureReason(const QString &path, const QString &systemText)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Die Datei existiert nicht.");
    if (info.isDir())
        return QStringLiteral("Der Name bezeichnet einen Ordner, keine Datei.");
    if (!info.isReadable())
        return QStringLiteral("Zugriff verweigert.");
    return systemReason(systemText);
}

// Why `path` could not be written, as a German sentence.
QString writeFailureReason(const QString &path, const QString &systemText)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("Der Ordner %1 existiert nicht.").arg(quoted(folder.filePath()));
    if (info.isDir())
        return QStringLiteral("Der Name bezeichnet einen Ordner, keine Datei.");
    if (info.exists() && !info.isWritable())
        return QStringLiteral("Die Datei ist schreibgeschützt.");
    return systemReason(systemText);
}

QString cannotRead(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Protokolldatei %1 kann nicht gelesen werden. %2").arg(quoted(path), reason);
}

QString cannotWrite(const QString &path, const QString &reason)
{
    return QStringLiteral("In die Protokolldatei %1 kann nicht geschrieben werden. %2")
        .arg(quoted(path), reason);
}

} // namespace

QString ProtocolLog::defaultFilePath(const QString &programFolder)
{
    return QDir(programFolder).filePath(DefaultFileName);
}

ProtocolLog::ProtocolLog(const Clock &clock, QObject *parent)
    : QObject(parent), m_clock(clock), m_autoSaveTimer(std::make_unique<QTimer>())
{
    m_autoSaveTimer->setSingleShot(true);
    m_autoSaveTimer->setInterval(kDefaultAutoSaveDelayMs);
    connect(m_autoSaveTimer.get(), &QTimer::timeout, this, &ProtocolLog::runAutoSave);
}

ProtocolLog::~ProtocolLog() = default;

QString ProtocolLog::formatLine(const QDateTime &at, const QString &message)
{
    // The C locale keeps the digits and separators fixed whatever the system's language.
    return QLocale::c().toString(at, QStringLiteral("dd-MM-yyyy hh:mm:ss:zzz")) + QLatin1Char(':') + message;
}

void ProtocolLog::addLine(const QString &message)
{
    // One reading of the clock for date and time, so a line written at midnight cannot carry
    // the old day's date with the new day's time.
    const QString stamped = formatLine(m_clock.now(), message);
    // The stamp makes the text non-empty, so there is always a first line.
    QStringList entry = ProtocolFileCodec::splitLines(stamped);
    // A message ending in a line break leaves an empty last line, as the pane would show it.
    if (stamped.endsWith(u'\n') || stamped.endsWith(u'\r'))
        entry.append(QString());

    // Prepending keeps an add cheap however long the protocol has grown (no copy of older lines).
    for (auto line = entry.crbegin(); line != entry.crend(); ++line)
        m_lines.prepend(*line);

    dropOldestLines();

    writeEcho(entry);
    emit lineAdded(entry.join(u'\n'));
    scheduleAutoSave();
}

void ProtocolLog::echoOnly(const QString &message)
{
    writeEcho(ProtocolFileCodec::splitLines(formatLine(m_clock.now(), message)));
}

void ProtocolLog::writeEcho(const QStringList &entry)
{
    if (!m_echo)
        return;
    for (const QString &line : entry) {
        m_echo->write(line.toLocal8Bit());
        m_echo->write("\n", 1);
    }
    if (auto *file = qobject_cast<QFileDevice *>(m_echo))
        file->flush();
}

void ProtocolLog::dropOldestLines()
{
    if (m_lines.size() > m_maximumLines)
        m_lines.resize(m_maximumLines);
}

void ProtocolLog::setMaximumLines(int maximum)
{
    m_maximumLines = std::max(1, maximum);
    if (m_lines.size() <= m_maximumLines)
        return;
    dropOldestLines();
    emit contentReplaced();
    scheduleAutoSave();
}

void ProtocolLog::setAutoSaveTarget(std::function<QString()> target)
{
    m_autoSaveTarget = std::move(target);
}

void ProtocolLog::setAutoSaveDelay(int milliseconds)
{
    m_autoSaveTimer->setInterval(std::max(0, milliseconds));
}

int ProtocolLog::autoSaveDelay() const
{
    return m_autoSaveTimer->interval();
}

bool ProtocolLog::autoSavePending() const
{
    return m_autoSaveTimer->isActive();
}

void ProtocolLog::flushAutoSave()
{
    if (!m_autoSaveTimer->isActive())
        return;
    m_autoSaveTimer->stop();
    runAutoSave();
}

void ProtocolLog::scheduleAutoSave()
{
    // The first change starts the delay; later changes ride along with it, so a busy protocol is
    // saved once per delay, never later than the delay after its oldest unsaved change.
    if (m_autoSaveTarget && !m_autoSaveTimer->isActive())
        m_autoSaveTimer->start();
}

void ProtocolLog::runAutoSave()
{
    if (!m_autoSaveTarget)
        return;
    const QString path = m_autoSaveTarget();
    if (path.isEmpty())
        return;
    const FileResult saved = save(path);
    if (saved) {
        m_autoSaveFailing = false;
        return;
    }
    if (m_autoSaveFailing)
        return;
    // Said once: the line itself is a change, and its save would fail the same way.
    m_autoSaveFailing = true;
    addLine(saved.errorMessage);
    emit autoSaveFailed(saved.errorMessage);
}

QString ProtocolLog::text() const
{
    return m_lines.join(u'\n');
}

void ProtocolLog::setText(const QString &text)
{
    QStringList lines = ProtocolFileCodec::splitLines(text);
    if (lines.size() > m_maximumLines)
        lines.resize(m_maximumLines);
    if (lines == m_lines)
        return;
    m_lines = std::move(lines);
    emit contentReplaced();
    scheduleAutoSave();
}

ProtocolLog::FileResult ProtocolLog::load(const QString &path, LoadMode mode)
{
    if (path.trimmed().isEmpty())
        return failure(QStringLiteral(
            "Das Protokoll kann nicht geladen werden: Es ist keine Protokolldatei angegeben."));

    if (QFileInfo(path).isDir())
        return failure(cannotRead(path, readFailureReason(path, QString())));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(cannotRead(path, readFailureReason(path, file.errorString())));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failure(cannotRead(path, systemReason(file.errorString())));

    if (mode == LoadMode::KeepCurrentOnTop)
        m_lines += ProtocolFileCodec::decode(data);
    else
        m_lines = ProtocolFileCodec::decode(data);
    dropOldestLines();
    emit contentReplaced();
    scheduleAutoSave();
    return {};
}

ProtocolLog::FileResult ProtocolLog::save(const QString &path) const
{
    if (path.trimmed().isEmpty())
        return failure(QStringLiteral(
            "Das Protokoll kann nicht gespeichert werden: Es ist keine Protokolldatei angegeben."));

    if (QFileInfo(path).isDir())
        return failure(cannotWrite(path, writeFailureReason(path, QString())));

    // Written beside the old file and renamed over it, so a full disk or an interrupted write
    // cannot destroy the protocol kept so far. Where the folder itself is not writable the file
    // is written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return failure(cannotWrite(path, writeFailureReason(path, file.errorString())));
    const QByteArray data = ProtocolFileCodec::encode(m_lines);
    if (file.write(data) != data.size()) {
        const QString reason = systemReason(file.errorString());
        file.cancelWriting();
        return failure(cannotWrite(path, reason));
    }
    if (!file.commit())
        return failure(cannotWrite(path, writeFailureReason(path, file.errorString())));
    return {};
}

void ProtocolLog::setEchoDevice(QIODevice *device)
{
    m_echo = device;
}

void ProtocolLog::setEchoToStandardOutput(bool on)
{
    if (!on) {
        if (m_echo == m_standardOutput.get())
            m_echo = nullptr;
        m_standardOutput.reset();
        return;
    }
    if (!m_standardOutput) {
        m_standardOutput = std::make_unique<QFile>();
        if (!m_standardOutput->open(stdout, QIODevice::WriteOnly)) {
            m_standardOutput.reset();
            return;
        }
    }
    m_echo = m_standardOutput.get();
}
