#pragma once

#include <QObject>
#include <QString>

class Service;

// The operator's commands on the queue: refresh, delete printed or failed jobs, reprint or delete
// one job, show its note. Each changing command runs its one statement on the secondary query
// object and, only when that succeeded, re-reads the queue without printing. Database errors are
// shown by the gateway and end the command; nothing escapes to the event loop.
//
// Shared by the top bar, the grid menu and the tray menu; works while the window is hidden.
class JobActions : public QObject
{
    Q_OBJECT

public:
    explicit JobActions(Service &service, QObject *parent = nullptr);

    // Each returns true when the command (and its refresh) ran without an error.
    bool refresh();
    bool deletePrinted();
    bool deleteFailed();
    bool reprint(int jobId);
    bool deleteJob(int jobId);
    // An information box with the note, or "Kein Hinweis vorhanden!". Reads nothing.
    void showNote(const QString &note);

signals:
    // The queue was re-read after a command: the window puts the overview in front; after a
    // command that changed the table (`changed`) the first row becomes the current one.
    void refreshed(bool changed);

private:
    bool runStatement(const QString &statement);

    Service &m_service;
};
