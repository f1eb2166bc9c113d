/*
 * Reads and writes the operator settings in the FrmMain and Options sections and gives
 * range-checked access to the kind filter. load and save use the same key names and the same
 * kKindKeyOrder, so a saved value is found again on the next load. load gives each key a default
 * and clamps the interval. save writes every field and then flushes the file once, which is the
 * only step whose failure is reported.
 */
#include "config/OperatorSettings.h"

#include "platform/IniFile.h"

#include <algorithm>

namespace {

const QString kFrmMain = QStringLiteral("FrmMain");
const QString kOptions = QStringLiteral("Options");

// The kind filter keys in the order the file lists them (read and written in this order).
constexpr std::array<int, OperatorSettings::kKindCount> kKindKeyOrder{1, 2, 3, 7, 8, 4, 5, 6};

} // namespace

QString OperatorSettings::topGroupColumn() const
{
    return programFamily == 1 ? QStringLiteral("BEREICH") : QStringLiteral("OBERGRUPPE");
}

bool OperatorSettings::kindSelected(int kind) const
{
    // Kind codes count from 1. A code outside 1..8 reads as not selected instead of indexing past
    // the array.
    return kind >= 1 && kind <= kKindCount && kinds[kind - 1];
}

void OperatorSettings::setKindSelected(int kind, bool selected)
{
    // Out-of-range codes are ignored, so the array keeps its eight entries unchanged.
    if (kind >= 1 && kind <= kKindCount)
        kinds[kind - 1] = selected;
}

bool OperatorSettings::anyKindSelected() const
{
    return std::any_of(kinds.begin(), kinds.end(), [](bool on) { return on; });
}

bool OperatorSettings::allKindsSelected() const
{
    return std::all_of(kinds.begin(), kinds.end(), [](bool on) { return on; });
}

int OperatorSettings::clampInterval(int seconds)
{
    // For example, 1 becomes 2, 250 becomes 100 and 30 stays 30.
    return std::clamp(seconds, kMinimumInterval, kMaximumInterval);
}

QString OperatorSettings::kindKey(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("checkBoxLieferschein");
    case 2:
        return QStringLiteral("checkBoxLadeliste");
    case 3:
        return QStringLiteral("checkBoxRueckschein");
    case 4:
        return QStringLiteral("checkBoxLadeschein");
    case 5:
        return QStringLiteral("checkBoxPackzettel");
    case 6:
        return QStringLiteral("checkBoxPruefzettel");
    case 7:
        return QStringLiteral("checkBoxEtiketten");
    case 8:
        return QStringLiteral("checkBoxQrEtiketten");
    default:
        return {};
    }
}

OperatorSettings OperatorSettings::load(const IniFile &ini, const QDate &today)
{
    OperatorSettings s;
    for (int kind : kKindKeyOrder)
        s.kinds[kind - 1] = ini.readBool(kFrmMain, kindKey(kind), kind == 1);
    s.inspectionSlipWithoutDocumentLink =
        ini.readBool(kFrmMain, QStringLiteral("checkBoxPruefzettelOhneDokVerkn"), false);
    s.deletePrintedJobs = ini.readBool(kFrmMain, QStringLiteral("chkDruckJobDelete"), true);
    s.alwaysToday = ini.readBool(kFrmMain, QStringLiteral("chkImmerHeutigesDatum"), true);
    s.protocolEnabled = ini.readBool(kOptions, QStringLiteral("chkShowProtChecked"), false);
    s.protocolFile = ini.readString(kOptions, QStringLiteral("editShowProtFile"));
    s.programFamily = ini.readInteger(kOptions, QStringLiteral("ProgTyp"), 0);
    // With alwaysToday on, the stored DatumVon is not read at all, so the filter starts on today
    // at every start.
    if (s.alwaysToday) {
        s.dateFrom = today;
    } else {
        const QDate stored = ini.readDate(kFrmMain, QStringLiteral("DatumVon"), today);
        // The readDate fallback covers a missing key. isValid also replaces a stored value that
        // gives an invalid QDate.
        s.dateFrom = stored.isValid() ? stored : today;
    }
    s.departmentFilter = ini.readInteger(kOptions, QStringLiteral("DruckFilterAbteilung"), -1);
    // A stored interval outside 2..100 is brought into range here; for example, 0 becomes 2.
    s.timerInterval =
        clampInterval(ini.readInteger(kOptions, QStringLiteral("TimerInterval"), kDefaultInterval));
    return s;
}

bool OperatorSettings::save(IniFile &ini, QString *error) const
{
    // DatumVon is written even when alwaysToday is on; load then ignores it.
    ini.writeDate(kFrmMain, QStringLiteral("DatumVon"), dateFrom);
    for (int kind : kKindKeyOrder)
        ini.writeBool(kFrmMain, kindKey(kind), kinds[kind - 1]);
    ini.writeBool(kFrmMain, QStringLiteral("checkBoxPruefzettelOhneDokVerkn"),
                  inspectionSlipWithoutDocumentLink);
    ini.writeBool(kFrmMain, QStringLiteral("chkDruckJobDelete"), deletePrintedJobs);
    ini.writeBool(kFrmMain, QStringLiteral("chkImmerHeutigesDatum"), alwaysToday);
    ini.writeBool(kOptions, QStringLiteral("chkShowProtChecked"), protocolEnabled);
    ini.writeInteger(kOptions, QStringLiteral("ProgTyp"), programFamily);
    ini.writeString(kOptions, QStringLiteral("editShowProtFile"), protocolFile);
    ini.writeInteger(kOptions, QStringLiteral("DruckFilterAbteilung"), departmentFilter);
    ini.writeInteger(kOptions, QStringLiteral("TimerInterval"), timerInterval);
    // Success is judged only by ini.save(); the write calls before it return nothing that is
    // checked here.
    if (ini.save())
        return true;
    // error may be null; the failure is then signalled only by the false return.
    if (error)
        *error = writeFailedMessage(ini.path());
    return false;
}

QString OperatorSettings::writeFailedMessage(const QString &path)
{
    return QStringLiteral("In %1 kann nicht geschrieben werden").arg(path);
}
