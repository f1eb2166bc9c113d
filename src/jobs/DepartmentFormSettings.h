#pragma once

#include "platform/TextCase.h"

#include <QString>

// The print settings of one department and one job kind, kept as TARPARAM rows: PARAMNAME is the
// setting's name below, PARAMVARIANTE the job kind digit directly followed by the department name
// (kind 6 of LAGER is "6LAGER"; without departments the digit alone). Booleans are "True"/"False".
struct DepartmentFormSettings
{
    static constexpr const char *departmentName = "PrintAbt";   // the department row itself
    static constexpr const char *printer = "PrintPrn";          // printer name, empty for none
    static constexpr const char *form = "PrintFrm";             // form file name in the kind's folder
    static constexpr const char *landscape = "PrintQue";        // kinds 1-6
    static constexpr const char *keepDocument = "PrintDok";     // keep the printed document as PDF, kinds 1-6
    static constexpr const char *linkDocument = "PrintDokLink"; // link the PDF with the article, kind 6
    static constexpr const char *copies = "PrintKop";           // 0-9 as entered
    static constexpr const char *tray = "PrintBin";             // 0-999 as entered, kinds 1-6

    // The PARAMVARIANTE of a setting: the kind digit followed by the department name without
    // trailing blanks.
    static QString variant(int jobKind, const QString &department)
    {
        return QString::number(jobKind) + TextCase::withoutTrailingBlanks(department);
    }

    QString printerName;
    QString formName;
    bool landscapeOrientation = false;
    bool keepPdf = false;
    bool linkPdf = true;
    QString copyCount;
    QString paperTray;
};
