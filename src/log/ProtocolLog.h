#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class Clock;
class QDateTime;
class QFile;
class QIODevice;

// The service's running record: one time-stamped line per event, newest first.
//
// This object is the protocol's content; the window's protocol pane only shows it (and hands the
// operator's edits back with setText). Lines are kept without limit during a run and across runs:
// nothing is removed except by the operator. Whether an optional line is written at all is the
// caller's decision, as is when the file is loaded and saved.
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

    // `clock` supplies every time stamp and must outlive the log.
    explicit ProtocolLog(const Clock &clock, QObject *parent = nullptr);
    ~ProtocolLog() override;

    // The protocol line for `message` at `at` (local time), before line breaks are split off.
    static QString formatLine(const QDateTime &at, const QString &message);

    // Stamps `message` with the clock's current moment and puts it on top. A message with line
    // breaks (CR LF, CR or LF) becomes several lines in their own order; the first carries the
    // time stamp. Two entries in the same millisecond keep their order, the later one on top.
    void addLine(const QString &message);

    // The lines, newest first. No line contains a line break.
    const QStringList &lines() const { return m_lines; }
    // The lines joined by "\n", newest first, no break after the last.
    QString text() const;
    // Replaces the content, e.g. with the pane's text after the operator edited it. Emits
    // contentReplaced when the lines change.
    void setText(const QString &text);

    // Replaces the content with the lines of the file at `path` (the whole file; see
    // ProtocolFileCodec for the encodings understood). A missing or unreadable file, or an empty
    // name, is an error and leaves the content unchanged.
    FileResult load(const QString &path);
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
    // The whole content was replaced (load, setText).
    void contentReplaced();

private:
    const Clock &m_clock;
    QStringList m_lines;
    QIODevice *m_echo = nullptr;
    std::unique_ptr<QFile> m_standardOutput;
};
