#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class ProtocolLog;

// What the update check at start compares and where it keeps its answer.
struct UpdateCheckInput
{
    QString updateFolder;    // Path/Update as configured, no trailing separator; may be empty
    QString programFolder;   // the folder of the running program file, ending in a separator
    QString programFileName; // the running program file's name, e.g. "spoolex"
    QString iniPath;         // the configuration file: the remembered declined version lives there
    bool protocolEnabled = false;
};

// The update check of the start-up: compares the running program file with the file of the same
// name in the update folder (by DOS date-time) and, when the update folder holds a newer one that
// was not declined for good, asks the operator. "Ja" starts the family's updater NOVATE.EXE from
// the update folder and asks the program to end (without the shutdown steps: the updater must be
// able to replace the file). "Nein" is followed by the question whether to remind again; "Nein"
// there remembers the offered file's time under Options/UpdateAge<program file>.
//
// Unattended (no ask function, the headless service) the check only writes its protocol lines.
class UpdateCheck
{
public:
    // Shows the update dialog; true for "Ja", false for "Nein" or any other way of closing it.
    using AskFunction = std::function<bool()>;
    // Starts a program without waiting for it; the arguments as the program receives them.
    using StartFunction = std::function<void(const QString &program, const QStringList &arguments)>;

    enum class Result
    {
        NothingOffered,  // no folder, no newer file, or the newer file was declined for good
        NewerUnattended, // a newer file is there, but nobody was asked
        Declined,        // the operator said no
        UpdateStarted,   // the updater runs: the program must end now
    };

    // `start` empty: QProcess::startDetached.
    UpdateCheck(Dialogs &dialogs, ProtocolLog &protocol, AskFunction ask, StartFunction start = {});

    Result run(const UpdateCheckInput &input);

    // "Update-Check von Pfad "<folder>"!"
    static QString folderLine(const QString &updateFolder);
    // "Update-Check: Keine neuere Version verfügbar!"
    static QString noNewerVersionLine();
    // The protocol line of an unattended run that found a newer file.
    static QString newerUnattendedLine();
    // The question after "Nein": remind again?
    static QString remindQuestion();
    // "UpdateAge" followed by the program file's name, in section Options.
    static QString declinedKey(const QString &programFileName);
    // The updater in the update folder.
    static QString updaterPath(const QString &updateFolder);
    // The updater's parameter text: /ZMN /CP /A="<old file>" /N="<new file>" (each followed by a blank).
    static QString updaterParameterText(const QString &programFolder, const QString &programFileName,
                                        const QString &updateFolder);

private:
    void protocolLine(const UpdateCheckInput &input, const QString &line);

    Dialogs &m_dialogs;
    ProtocolLog &m_protocol;
    AskFunction m_ask;
    StartFunction m_start;
};
