#pragma once

#include "config/DatabaseType.h"

#include <QString>
#include <QStringList>

class Service;

// The operator's commands on the department list: create, rename and delete a department (a
// "PrintAbt" row of TARPARAM) with the input dialog, the length and uniqueness checks and the
// questions, then re-read the list. No widgets: the page calls these from its buttons.
//
// A rename carries, and a delete removes, every settings row of the department: first the
// printer and form rows of kinds 1 to 3 (the statements the family's programs share), then the
// other keys of those kinds and all keys of kinds 4 to 8. Without a selected department (an empty
// list, or a row without a name) rename and delete do nothing, so the settings kept for operation
// without departments (variants "1" to "8") are never touched.
//
// Each command throws SilentAbort after a failed statement (the gateway has shown it); the
// statements already run stay done and the list is not re-read. Callers run them behind the
// event guard.
class DepartmentCommands
{
public:
    static constexpr int kMaximumNameLength = 10; // the job column ABTEILUNG holds 10 characters

    explicit DepartmentCommands(Service &service) : m_service(service) {}

    // Each returns true when it changed the list (and re-read it).
    bool create();
    bool rename();
    bool remove();

    static QString createTitle();   // "Abteilungsname:"
    static QString renameTitle();   // "Neuer Abteilungsname:"
    static QString namePrompt();    // "Eingabe (max. 10 Zeichen):"
    static QString tooLongText();   // "Der Name ist zu lang, ..."
    static QString duplicateText(); // "Dieser Name ist schon vergeben! ..."
    static QString deleteQuestion(const QString &name);

    // The statements, composed with the table marker and the database's literals.
    static QString countStatement(const QString &name, DatabaseType type);
    // Rename: the six shared printer/form statements, then per kind one delete of rows left
    // under the new name by a department removed elsewhere and one update of the other keys.
    static QStringList renameStatements(const QString &oldName, const QString &newName, DatabaseType type);
    // Delete: the department row and the printer/form rows of kinds 1 to 3 in the shared order,
    // then per kind one delete of the other keys.
    static QStringList deleteStatements(const QString &name, DatabaseType type);

private:
    // False for a blank name (silently) and a name of more than 10 characters as typed (after
    // the warning); otherwise trims the blanks around `name` and returns true.
    bool acceptableName(QString &name) const;
    bool nameTaken(const QString &name);
    void exec(const QString &statement);
    QString selectedVariant() const;

    Service &m_service;
};
