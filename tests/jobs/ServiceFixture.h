#pragma once

#include "platform/Clock.h"
#include "platform/ScriptedDialogs.h"
#include "service/Service.h"

#include "common/TestEnv.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <functional>
#include <memory>

// A service on the test MariaDB, configured through a KELVOR.INI of its own in a temporary
// folder that also serves as program folder (where a stand-in form-print program can be put).
// Jobs are inserted and read back over a second connection, as other programs would.
// Scripted boxes that can run code while a box is "open", as a modal box's nested event loop
// lets timer ticks in.
class FixtureDialogs : public ScriptedDialogs
{
public:
    std::function<void()> whileOpen;
    DialogButton showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                             DialogButton safeAnswer = DialogButton::No) override
    {
        if (whileOpen)
            whileOpen();
        return ScriptedDialogs::showMessage(kind, text, buttons, safeAnswer);
    }
};

class ServiceFixture
{
public:
    ServiceFixture();
    ~ServiceFixture();

    // Call at the start of each test: clears the product tables, writes the configuration with
    // `extraIni` appended (INI text, e.g. operator settings) and creates the service (not started).
    // False (with *why) when the database is not there.
    bool setUp(QString *why, const QByteArray &extraIni = {}, const QStringList &extraArguments = {});
    // setUp() then start(); false when anything failed.
    bool setUpAndStart(QString *why, const QByteArray &extraIni = {});

    Service &service() { return *m_service; }
    FixtureDialogs &dialogs() { return m_dialogs; }
    FixedClock &clock() { return m_clock; }
    const QString &folder() const { return m_folderPath; }
    QString iniPath() const;

    // The completion statements the job loop sent, in order.
    const QList<QStringList> &completions() const { return m_completions; }

    // Inserts a job; returns its ID. `at` null: no EINGANGSDATUM.
    struct Job
    {
        Job(QVariant status_, QString department_, int number_, int kind_, QDateTime enteredAt_ = {},
            QString inventoryNumber_ = {}, QString branch_ = {})
            : status(std::move(status_)), department(std::move(department_)), number(number_), kind(kind_),
              enteredAt(std::move(enteredAt_)), inventoryNumber(std::move(inventoryNumber_)),
              branch(std::move(branch_))
        {
        }
        QVariant status;
        QString department;
        int number = 0;
        int kind = 1;
        QDateTime enteredAt;
        QString inventoryNumber;
        QString branch;
        QString enteredBy = QStringLiteral("SCANNER");
    };
    int insertJob(const Job &job);
    void addDepartment(const QString &name);
    void setParam(const QString &name, const QString &variant, const QString &value);

    bool exec(const QString &statement);
    QVariant scalar(const QString &statement);
    int count(const QString &condition); // rows of spoolex matching the condition ("1=1" for all)
    QVariantMap row(int id);             // the job's columns, empty when deleted

    // A stand-in MeridanFormPrint.exe in the program folder that writes its working folder and
    // arguments to calls.txt there, sleeps, runs the shell lines `then` (may be empty) and exits
    // with `exitCode`.
    void installStandInFormProgram(int exitCode = 0, const QByteArray &sleepSeconds = "0",
                                   const QByteArray &then = {});
    // An executable script at `path` that records its arguments (one per line) in `path`.calls.
    static void installRecorder(const QString &path);
    // Calls recorded by the stand-in: for each call, "cwd=<folder>" followed by "arg=<argument>" lines.
    QList<QStringList> standInCalls() const;

    QSqlDatabase direct() const;
    // Opens the second connection anew, e.g. after the test restarted the server under it.
    bool reconnectDirect();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_folderPath;
    FixtureDialogs m_dialogs;
    FixedClock m_clock;
    std::unique_ptr<Service> m_service;
    QList<QStringList> m_completions;
};

// In a test class with a ServiceFixture member `m_f`: prepare a fresh fixture (SET_UP) or prepare
// and start the service (START) with extra configuration-file text; skips (or fails when the test
// services are required) without MariaDB.
#define SET_UP(extra)                                                                                        \
    do {                                                                                                     \
        SPOOLEX_NEED_MARIADB();                                                                              \
        QString why_;                                                                                        \
        QVERIFY2(m_f.setUp(&why_, extra), qPrintable(why_));                                                 \
    } while (false)

#define START(extra)                                                                                         \
    do {                                                                                                     \
        SPOOLEX_NEED_MARIADB();                                                                              \
        QString why_;                                                                                        \
        QVERIFY2(m_f.setUpAndStart(&why_, extra), qPrintable(why_));                                         \
    } while (false)
