/*
 * Carries out the department commands on TARPARAM. Each command asks for a name or a confirmation,
 * checks it, composes its statements with the database's string literals and runs them one by one
 * through qry1. It then re-reads the department list through the service. Settings rows carry the
 * kind number in front of the department name in PARAMVARIANTE, so department "Lager" owns the
 * variants "1Lager" to "8Lager". The statement builders are static and need no service.
 */
#include "service/DepartmentCommands.h"

#include "platform/Dialogs.h"
#include "platform/TextCase.h"
#include "service/Service.h"
#include "jobs/DepartmentFormSettings.h"
#include "sql/FieldReaders.h"
#include "sql/ParamTable.h"
#include "sql/SilentAbort.h"
#include "sql/SqlGateway.h"
#include "sql/SqlLiterals.h"

namespace {

using S = DepartmentFormSettings;

// qry1 serves the uniqueness count and every composed statement. qrySklave is handed to ParamTable
// for the department row itself.
const QString kGeneralQuery = QStringLiteral("qry1");
const QString kWriteQuery = QStringLiteral("qrySklave");
// Kinds 1 to 8, the same range FormSettingsStore covers.
constexpr int kKindCount = 8;

QString literal(const QString &text, DatabaseType type)
{
    return sqlStringLiteral(text, 0, type);
}

// The keys of a kind not covered by the shared printer/form statements (kinds 1 to 3).
QStringList remainingKeys(int kind)
{
    // Kinds 1 to 3 leave out printer and form, which the shared statements handle. Kind 2 gives
    // landscape, keepDocument, linkDocument, copies and tray, and kind 5 puts printer and form in
    // front. Keys a kind never stores, such as linkDocument outside kind 6, are listed anyway;
    // deleting or updating absent rows affects nothing.
    QStringList keys;
    if (kind > 3)
        keys << S::printer << S::form;
    keys << S::landscape << S::keepDocument << S::linkDocument << S::copies << S::tray;
    return keys;
}

QString keyList(const QStringList &keys, DatabaseType type)
{
    // Each key becomes a database literal, and the results are joined with commas for an IN (...)
    // list.
    QStringList literals;
    for (const QString &key : keys)
        literals.append(literal(key, type));
    return literals.join(u',');
}

} // namespace

QString DepartmentCommands::createTitle()
{
    return QStringLiteral("Abteilungsname:");
}

QString DepartmentCommands::renameTitle()
{
    return QStringLiteral("Neuer Abteilungsname:");
}

QString DepartmentCommands::namePrompt()
{
    return QStringLiteral("Eingabe (max. 10 Zeichen):");
}

QString DepartmentCommands::tooLongText()
{
    return QStringLiteral("Der Name ist zu lang, max 10 Zeichen sind zulässig!");
}

QString DepartmentCommands::duplicateText()
{
    return QStringLiteral("Dieser Name ist schon vergeben! Der Name muss eindeutig sein!");
}

QString DepartmentCommands::deleteQuestion(const QString &name)
{
    return QStringLiteral("Wollen Sie jetzt die Abteilung ") + name + QStringLiteral(" wirklich löschen?");
}

QString DepartmentCommands::countStatement(const QString &name, DatabaseType type)
{
    // Counts the PrintAbt rows whose variant equals the name. nameTaken reads the count from the
    // column alias A.
    return QStringLiteral("SELECT COUNT( * ) AS A FROM ~TARPARAM where PARAMNAME=") +
           literal(QStringLiteral("PrintAbt"), type) + QStringLiteral(" and PARAMVARIANTE=") +
           literal(name, type);
}

QStringList DepartmentCommands::renameStatements(const QString &oldName, const QString &newName,
                                                 DatabaseType type)
{
    QStringList statements;
    // Printer first, then form, each over kinds 1 to 3: six updates before the per-kind
    // statements.
    for (const char *key : {S::printer, S::form}) {
        for (int kind = 1; kind <= 3; ++kind) {
            // Renaming "A" to "B" turns the kind-2 variant "2A" into "2B" for the current key.
            statements << QStringLiteral("update ~TARPARAM set PARAMVARIANTE=") +
                              literal(QString::number(kind) + newName, type) +
                              QStringLiteral(" where PARAMNAME=") + literal(QLatin1String(key), type) +
                              QStringLiteral(" and PARAMVARIANTE=") +
                              literal(QString::number(kind) + oldName, type);
        }
    }
    // Each of the eight kinds adds a delete followed by an update, so a rename yields 6 + 16 = 22
    // statements.
    for (int kind = 1; kind <= kKindCount; ++kind) {
        const QString keys = keyList(remainingKeys(kind), type);
        // Rows under the new name belong to no department (the name was free): left over by a
        // department removed elsewhere, they would otherwise collide with the carried rows.
        statements << QStringLiteral("delete from ~TARPARAM where PARAMNAME in (") + keys +
                          QStringLiteral(") and PARAMVARIANTE=") +
                          literal(QString::number(kind) + newName, type);
        statements << QStringLiteral("update ~TARPARAM set PARAMVARIANTE=") +
                          literal(QString::number(kind) + newName, type) +
                          QStringLiteral(" where PARAMNAME in (") + keys +
                          QStringLiteral(") and PARAMVARIANTE=") +
                          literal(QString::number(kind) + oldName, type);
    }
    return statements;
}

QStringList DepartmentCommands::deleteStatements(const QString &name, DatabaseType type)
{
    // Builds one delete for a single key and variant.
    const auto statement = [type](const QString &key, const QString &variant) {
        return QStringLiteral("delete from ~TARPARAM where PARAMNAME=") + literal(key, type) +
               QStringLiteral(" and PARAMVARIANTE=") + literal(variant, type);
    };
    // The department row goes first, then form before printer for each of kinds 1 to 3 (six), then
    // one IN-list delete per kind (eight): 15 statements in all.
    QStringList statements{statement(QStringLiteral("PrintAbt"), name)};
    for (int kind = 1; kind <= 3; ++kind) {
        statements << statement(QLatin1String(S::form), QString::number(kind) + name)
                   << statement(QLatin1String(S::printer), QString::number(kind) + name);
    }
    for (int kind = 1; kind <= kKindCount; ++kind) {
        statements << QStringLiteral("delete from ~TARPARAM where PARAMNAME in (") +
                          keyList(remainingKeys(kind), type) + QStringLiteral(") and PARAMVARIANTE=") +
                          literal(QString::number(kind) + name, type);
    }
    return statements;
}

bool DepartmentCommands::acceptableName(QString &name) const
{
    // A blank entry returns false without any message.
    if (TextCase::isBlank(name))
        return false;
    if (name.size() > kMaximumNameLength) {
        m_service.dialogs().notice(MessageKind::Warning, tooLongText());
        return false;
    }
    // Blanks around a name would not survive: literals are trimmed and the fixed-width columns
    // drop trailing blanks, so the department row and its jobs would disagree.
    name = TextCase::trimControls(name);
    return true;
}

bool DepartmentCommands::nameTaken(const QString &name)
{
    // Runs the count on the shared qry1 and resets it before, after, and when the open or the read
    // throws, so the next user finds the query empty.
    SqlGateway &gateway = *m_service.gateway();
    SqlQuery &query = m_service.queries().query(kGeneralQuery);
    gateway.resetQuery(query);
    query.addLine(countStatement(name, gateway.databaseType()));
    int count = 0;
    try {
        // Without a connection the gateway has warned; nothing may be written then.
        if (!gateway.openQuery(query))
            throw SilentAbort();
        count = fieldAsIntegerOrZero(query, QStringLiteral("A"));
    } catch (...) {
        gateway.resetQuery(query);
        throw;
    }
    gateway.resetQuery(query);
    // Any existing PrintAbt row with this variant counts as taken. In a rename this includes the
    // department's own current name, so confirming the unchanged name ends with the duplicate
    // message.
    if (count > 0) {
        m_service.dialogs().notice(MessageKind::Error, duplicateText());
        return true;
    }
    return false;
}

// Resets qry1 before and after the statement, and also when execQuery throws, in which case the
// exception is passed on unchanged.
void DepartmentCommands::exec(const QString &statement)
{
    SqlGateway &gateway = *m_service.gateway();
    SqlQuery &query = m_service.queries().query(kGeneralQuery);
    gateway.resetQuery(query);
    query.addLine(statement);
    try {
        gateway.execQuery(query);
    } catch (...) {
        gateway.resetQuery(query);
        throw;
    }
    gateway.resetQuery(query);
}

QString DepartmentCommands::selectedVariant() const
{
    const Department *current = m_service.departments().current();
    // Empty when the list has no current entry; rename and remove then stop early.
    return current ? current->variant : QString();
}

bool DepartmentCommands::create()
{
    // Without a gateway no dialog is shown and nothing changes.
    if (!m_service.gateway())
        return false;
    QString name;
    // Only the text left in name is used; an empty one stops silently at acceptableName.
    m_service.dialogs().inputText(createTitle(), namePrompt(), name);
    if (!acceptableName(name) || nameTaken(name))
        return false;
    // The department row stores the name both as variant and as value, with the fixed description.
    m_service.params()->writeParam(m_service.queries().query(kWriteQuery), QStringLiteral("PrintAbt"), name,
                                   name, QStringLiteral("Abteilungsname"));
    // The new name is passed as the entry to select in the re-read list.
    m_service.loadDepartments(name);
    return true;
}

bool DepartmentCommands::rename()
{
    const QString oldName = selectedVariant();
    if (!m_service.gateway() || TextCase::isBlank(oldName))
        return false;
    QString newName = oldName;
    m_service.dialogs().inputText(renameTitle(), namePrompt(), newName);
    if (!acceptableName(newName) || nameTaken(newName))
        return false;
    SqlQuery &write = m_service.queries().query(kWriteQuery);
    // The department row is replaced by a delete and a fresh write; the settings rows follow
    // through renameStatements.
    m_service.params()->deleteParam(write, QStringLiteral("PrintAbt"), oldName);
    m_service.params()->writeParam(write, QStringLiteral("PrintAbt"), newName, newName,
                                   QStringLiteral("Abteilungsname"));
    for (const QString &statement : renameStatements(oldName, newName, m_service.gateway()->databaseType()))
        exec(statement);
    m_service.loadDepartments(newName);
    return true;
}

bool DepartmentCommands::remove()
{
    const QString name = selectedVariant();
    if (!m_service.gateway() || TextCase::isBlank(name))
        return false;
    // No is the default button; any answer other than Yes keeps the department.
    const DialogButton answer =
        m_service.dialogs().showMessage(MessageKind::Confirmation, deleteQuestion(name),
                                        DialogButton::Yes | DialogButton::No, DialogButton::No);
    if (answer != DialogButton::Yes)
        return false;
    for (const QString &statement : deleteStatements(name, m_service.gateway()->databaseType()))
        exec(statement);
    // An empty name selects no particular department after the re-read.
    m_service.loadDepartments(QString());
    return true;
}
