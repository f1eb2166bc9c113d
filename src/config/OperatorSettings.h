#pragma once

#include <QDate>
#include <QString>

#include <array>

class IniFile;

// The operator's choices that survive a restart: which job kinds to print, the date and
// department filters, what becomes of printed jobs, the protocol option and file, the program
// family and the polling interval. Kept in the product family's configuration file, read once at
// start and written once at close; in between the window edits this object and the polling cycle
// reads it at every tick.
struct OperatorSettings
{
    static constexpr int kKindCount = 8;         // job kinds 1..8
    static constexpr int kMinimumInterval = 2;   // seconds
    static constexpr int kMaximumInterval = 100; // seconds
    static constexpr int kDefaultInterval = 5;   // seconds

    // Kind filter, index = kind code - 1. Delivery notes only by default.
    std::array<bool, kKindCount> kinds{true, false, false, false, false, false, false, false};
    bool inspectionSlipWithoutDocumentLink = false;
    bool deletePrintedJobs = true; // "Druckjob nach drucken löschen"
    bool alwaysToday = true;       // the date filter starts on today's date
    bool protocolEnabled = false;
    QString protocolFile;
    int programFamily = 0;                // 0 KELVOR, 1 TARMO-Professional
    QDate dateFrom;                       // date filter of the queue
    int departmentFilter = -1;            // position in the department filter list (0 = all, -1 = none)
    int timerInterval = kDefaultInterval; // polling interval in seconds, 2..100

    // The article column holding the top-level group: "BEREICH" for TARMO-Professional,
    // "OBERGRUPPE" otherwise.
    QString topGroupColumn() const;

    bool kindSelected(int kind) const;
    void setKindSelected(int kind, bool selected);
    bool anyKindSelected() const;
    bool allKindsSelected() const;

    // The interval field's rule: whole seconds from 2 to 100, other values brought to the nearer bound.
    static int clampInterval(int seconds);

    // The INI key of a kind's filter box; empty for codes outside 1..8.
    static QString kindKey(int kind);

    // Reads every key with its default. The date filter is `today` when alwaysToday is on or the
    // stored date is missing or malformed; the interval is clamped.
    static OperatorSettings load(const IniFile &ini, const QDate &today);

    // Writes every key in the fixed order (section FrmMain, then Options) and saves the file.
    // On failure returns false with the operator's message "In <file> kann nicht geschrieben
    // werden" in *error.
    bool save(IniFile &ini, QString *error) const;

    static QString writeFailedMessage(const QString &path);
};
