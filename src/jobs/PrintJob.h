#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class QSqlQuery;

// One row of the queue table SPOOLEX, as the polling cycle read it. NULL integers read 0 and
// NULL texts read empty, so a job whose PRINTSTATUS is NULL counts as not printed.
struct PrintJob
{
    int status = 0;          // PRINTSTATUS
    QString department;      // ABTEILUNG
    int number = 0;          // NUMMER: the document to print, meaning depends on the kind
    int kind = 0;            // PRINTART
    QString enteredBy;       // EINGANGSUSER
    QDateTime enteredAt;     // EINGANGSDATUM, null when the row has none
    QString printedBy;       // PRINTUSER
    QDateTime printedAt;     // PRINTDATUM
    QString printedTime;     // PRINTUHRZEIT, "hh:mm"
    QString printer;         // DRUCKER
    QString form;            // FORMULAR
    QString note;            // HINWEIS
    QString inventoryNumber; // INVENTARNR
    int copies = 0;          // Exemplare: shown only
    QString branch;          // FILIALE
    int id = 0;              // ID

    // Reads every row of an executed "SELECT * FROM SPOOLEX ..." from its current position on.
    // Column names are matched without regard to case; text columns lose trailing blanks.
    static QList<PrintJob> readAll(QSqlQuery &query);

    friend bool operator==(const PrintJob &, const PrintJob &) = default;
};
