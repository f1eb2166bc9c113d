#pragma once

#include <QStringList>

// One way to run the program, chosen by the first "--" option on the command line.
// `run` gets the process's argc/argv (to create the application object it needs) and the
// command-line arguments without the program name and without the mode's own option.
// Its result is the process's exit code.
struct AppMode
{
    const char *option;      // e.g. "--check"
    const char *synopsis;    // what follows the option in the usage text
    const char *description; // one line for the usage text (German, for the operator)
    int (*run)(int &argc, char **argv, const QStringList &arguments);
};

// Exit code for a command line that names no mode or is malformed.
constexpr int kUsageExitCode = 2;

// The usage text listing every mode; written to standard error by the caller.
QString usageText();

// Gives the application object (created by the mode) the program's title and version.
void setApplicationTitleAndVersion();

// Writes text and a line break to standard output or standard error (UTF-8).
void printOut(const QString &line);
void printError(const QString &line);

int runCheck(int &argc, char **argv, const QStringList &arguments);
int runHeadless(int &argc, char **argv, const QStringList &arguments);
int runRender(int &argc, char **argv, const QStringList &arguments);
int runScramble(int &argc, char **argv, const QStringList &arguments);
int runWindow(int &argc, char **argv, const QStringList &arguments);
