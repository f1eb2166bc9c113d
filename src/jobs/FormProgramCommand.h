#pragma once

#include <QString>

// The command lines and operator messages around the product family's form-print program, which
// prints delivery notes, loading lists and return slips, and its updater. The texts are fixed:
// the form-print program reads exactly these switches.
namespace FormProgramCommand {

QString programFileName(); // "MeridanFormPrint.exe"
QString updaterFileName(); // "NOVATE.EXE"

// The document word of a kind (1 "LIEFERSCHEIN", 2 "LADELISTE", 3 "RUECKSCHEIN"); empty otherwise.
QString documentWord(int kind);
// " /KELVOR" for family 0, " /TARMO" for family 1, empty otherwise.
QString familySwitch(int programFamily);
// The configuration file named to the form-print program: the first ".INI" removed, in any case.
QString configurationName(const QString &iniFile);

struct Parameters
{
    QString iniFile; // the configuration file in use
    QString documentWord;
    int programFamily = 0;
    QString user;     // operator short name
    QString password; // operator password
    int number = 0;   // document number
    QString form;     // form file name, no folder
    QString printer;
    QString title; // always empty in this service
    int copies = 0;
};

// The parameter text, beginning with a blank; values are inserted as they are.
QString parameterText(const Parameters &parameters);

// The updater call that copies the form-print program from the update folder into the program
// folder (`programFolder` ends in a separator). Ends with a blank.
QString updaterCopyCommandLine(const QString &updatePath, const QString &programFolder,
                               const QString &programFile);

// The question when the program is missing but lies in the update folder.
QString foundInUpdateFolderQuestion(const QString &programFile, const QString &programFolder);
// The notice when the program is found nowhere.
QString notFoundMessage(const QString &programFile, const QString &programFolder);

// Notes of a job that could not be handed to the form-print program.
QString missingProgramNote(const QString &programFile);
QString startFailedNote(const QString &programFile, const QString &reason);
// The program was ended by a signal (`signal` 0 when unknown).
QString crashedNote(const QString &programFile, int signal);
// The program ran longer than the configured limit of `seconds` and was killed.
QString timedOutNote(const QString &programFile, int seconds);

} // namespace FormProgramCommand
