#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Clock;
class QDateTime;
class QFile;
class QIODevice;
class QTimer;

// The service's running record: one time-stamped line per event, newest first.
//
// This object is the protocol's content; the window's protocol pane only shows it (and hands the
// operator's edits back with setText). It keeps at most maximumLines() lines: when a line is
// added beyond that, the oldest lines are dropped, so a service running for months neither grows
// without end in memory nor loads an ever larger file at start. Whether an optional line is
// written at all is the caller's decision, as is which file the protocol lives in.
//
// Auto-save: once a target is set, every change is written to the target's file within
// autoSaveDelay() (one save for all changes in that time), so a crash or a kill loses at most
// the last few seconds.
//
// A line reads "24-12-2018 13:05:09:123:Programm gestartet": day-month-year, the local time of day
// with milliseconds, a colon, the message.
class ProtocolLog : public QObject
{
    Q_OBJECT

public:
    // Outcome of load/save. On failure `errorMessage` is a German sentence for the standard error
    // box, naming the file and the reason.
    struct FileResult
    {
        bool ok = true;
        QString errorMessage;
        explicit operator bool() const { return ok; }
    };

    // The file name proposed when the operator switches the protocol on with no file chosen.
    static inline const QString DefaultFileName = QStringLiteral("SpoolexProtokoll.txt");
    // `programFolder` joined with DefaultFileName.
    static QString defaultFilePath(const QString &programFolder);

    static constexpr int kDefaultMaximumLines = 100000;
    // Milliseconds between a change and its auto-save.
    static constexpr int kDefaultAutoSaveDelayMs = 5000;

    // `clock` supplies every time stamp and must outlive the log.
    explicit ProtocolLog(const Clock &clock, QObject *parent = nullptr);
    ~ProtocolLog() override;

    // The protocol line for `message` at `at` (local time), before line breaks are split off.
    static QString formatLine(const QDateTime &at, const QString &message);

    // Stamps `message` with the clock's current moment and puts it on top. A message with line
    // breaks (CR LF, CR or LF) becomes several lines in their own order; the first carries the
    // time stamp. Two entries in the same millisecond keep their order, the later one on top.
    void addLine(const QString &message);

    // Writes `message`, stamped like a protocol line, to the echo device only: shown on standard
    // output in headless runs, but not kept in the protocol.
    void echoOnly(const QString &message);

    // The most lines kept (at least 1); lowering it drops the oldest lines at once.
    void setMaximumLines(int maximum);
    int maximumLines() const { return m_maximumLines; }

    // The file each change is saved to, asked when the save is due; an empty answer (or no
    // target) saves nothing. A failed auto-save adds one line saying why (not repeated until a
    // save succeeds again) and emits autoSaveFailed.
    void setAutoSaveTarget(std::function<QString()> target);
    void setAutoSaveDelay(int milliseconds);
    int autoSaveDelay() const;
    // Whether a change waits for its auto-save.
    bool autoSavePending() const;
    // Runs a due auto-save now (e.g. before the program ends).
    void flushAutoSave();

    // The lines, newest first. No line contains a line break.
    const QStringList &lines() const { return m_lines; }
    // The lines joined by "\n", newest first, no break after the last.
    QString text() const;
    // Replaces the content, e.g. with the pane's text after the operator edited it. Emits
    // contentReplaced when the lines change.
    void setText(const QString &text);

    enum class LoadMode
    {
        Replace,          // the file's lines replace the content
        KeepCurrentOnTop, // lines written before the load stay on top of the file's lines
    };

    // Replaces the content with the lines of the file at `path` (the whole file; see
    // ProtocolFileCodec for the encodings understood), or puts the file's lines below the
    // current ones. A missing or unreadable file, or an empty name, is an error and leaves the
    // content unchanged.
    FileResult load(const QString &path, LoadMode mode = LoadMode::Replace);
    // Writes the whole content to `path`, replacing the file: one line each, ended by CR LF.
    // The old file stays intact when the new one cannot be written completely.
    FileResult save(const QString &path) const;

    // Every line added from now on is also written to `device` (not owned; nullptr stops), in the
    // order the lines were added, each ended by "\n". Used for the headless mode's standard output.
    void setEchoDevice(QIODevice *device);
    // Echo to the process's standard output (on) or stop echoing (off).
    void setEchoToStandardOutput(bool on);

signals:
    // One entry was added; `entry` is its stamped text, its lines joined by "\n" (first line on top).
    void lineAdded(const QString &entry);
    // The whole content was replaced (load, setText, a lower maximum).
    void contentReplaced();
    // An auto-save failed; `message` is the German reason (also written as a protocol line).
    void autoSaveFailed(const QString &message);

private:
    void writeEcho(const QStringList &entry);
    void dropOldestLines();
    void scheduleAutoSave();
    void runAutoSave();

    const Clock &m_clock;
    QStringList m_lines;
    int m_maximumLines = kDefaultMaximumLines;
    std::function<QString()> m_autoSaveTarget;
    std::unique_ptr<QTimer> m_autoSaveTimer;
    bool m_autoSaveFailing = false;
    QIODevice *m_echo = nullptr;
    std::unique_ptr<QFile> m_standardOutput;
};
