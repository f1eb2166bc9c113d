#pragma once

#include <QString>

struct JobContext;
class SqlQuery;

// The settings of one department and job kind that template printing reads afresh for every job.
struct JobFormSettings
{
    QString printer;        // "PrintPrn": system printer name; empty for the default printer
    QString form;           // "PrintFrm": template file name in the kind's form folder
    QString copiesText;     // "PrintKop" as stored: empty for none
    bool createPdf = false; // "PrintDok", false when missing
    bool linkPdf = true;    // "PrintDokLink", true when missing

    // Reads the rows for kind + department on `query` (trimmed; missing rows give the defaults
    // above). The booleans are read only for kinds that have them (1 to 6). Gateway errors pass on.
    static JobFormSettings read(JobContext &context, SqlQuery &query, int kind, const QString &department);

    // The range the settings page offers. A stored value outside it was written by something
    // else (another program, a hand edit) and is refused rather than printed thousands of times.
    static constexpr int minimumCopies = 0;
    static constexpr int maximumCopies = 9;

    // The number of copies: an empty text gives 0. False when the text is not a whole number from
    // minimumCopies to maximumCopies (`copies` is then left as it was).
    static bool parseCopies(const QString &text, int &copies);
    // The operator's note for a copies text that parseCopies refused: not a whole number, or
    // outside the range.
    static QString invalidCopiesNote(const QString &text, int kind, const QString &department);
    // The operator's note for a kind whose form setting is empty.
    static QString noFormNote(int kind, const QString &department);
};
