/*
 * Maps the fields of DepartmentFormSettings onto TARPARAM rows, keyed by setting name and by the
 * variant that S::variant builds from kind and department, with the value in PARAMTEXT1. keys
 * decides which settings a kind has and in which order. load and save both walk that list, so a
 * key added there is read and written only if both if-chains also handle it. caption and
 * description take their texts from the per-kind table.
 */
#include "service/FormSettingsStore.h"

#include "sql/ParamTable.h"

namespace FormSettingsStore {

namespace {

using S = DepartmentFormSettings;

// The one column used both to read and to write a setting's value.
const QString kValueColumn = QStringLiteral("PARAMTEXT1");

// One row of fixed texts per kind, kept as UTF-8 literals and converted with fromUtf8 on use.
struct KindTexts
{
    const char *caption;
    const char *printer;
    const char *form;
};

// Index = kind - 1. The texts are read by people looking at the table; the family's programs
// write the same ones.
const KindTexts kKinds[kKindCount] = {
    {"Lieferschein", "Drucker für den Lieferschein.", "Formular für den Lieferschein."},
    {"Ladeliste/Packliste", "Drucker für die Ladeliste (PARAMVARIANTE = 2).",
     "Formular für die Ladeliste/Packliste."},
    {"Rückschein", "Drucker für den Rückschein (PARAMVARIANTE = 3).", "Formular für die Ladeliste/Packliste"},
    {"Fahrzeug-Ladeschein",
     "Hier wird festgelegt auf welchem Drucker wird ein Fahrzeug-Ladeschein (PARAMVARIANTE = 4) gedruckt.",
     "Formular für die Fahrzeug-Ladescheine"},
    {"Packzettel",
     "Hier wird festgelegt auf welchem Drucker wird ein Packzettel (PARAMVARIANTE = 5) gedruckt.",
     "Formular für die Packzetteln"},
    {"Prüfzettel",
     "Hier wird festgelegt auf welchem Drucker wird ein Prüfzettel (PARAMVARIANTE = 6) gedruckt.",
     "Formular für die Prüfzetteln"},
    {"Etikett (Barcode)",
     "Hier wird festgelegt auf welchem Drucker wird ein Barcode-Etikett (PARAMVARIANTE = 7) gedruckt.",
     "Formular für die Etiketten"},
    {"Etikett (QR-Code)",
     "Hier wird festgelegt auf welchem Drucker wird ein QR-Code-Etikett (PARAMVARIANTE = 8) gedruckt.",
     "Formular für die Etiketten"},
};

// Guards every index into the eight-entry table; kind 0 or 9 returns empty results instead.
bool validKind(int kind)
{
    return kind >= 1 && kind <= kKindCount;
}

} // namespace

QStringList keys(int kind)
{
    // Outside 1..8 the empty list makes load return plain defaults and save write nothing.
    if (!validKind(kind))
        return {};
    // Label kinds 7 and 8 have no landscape, PDF or tray rows.
    if (kind >= 7)
        return {S::printer, S::form, S::copies};
    QStringList result{S::printer, S::form, S::landscape, S::keepDocument};
    // Only kind 6 adds the link, which gives seven keys against six for kinds 1 to 5 and three for
    // labels: 5 × 6 + 7 + 2 × 3 = 43 rows for all kinds.
    if (kind == 6)
        result << S::linkDocument;
    result << S::copies << S::tray;
    return result;
}

QString caption(int kind)
{
    // The index is kind - 1 because the table starts at kind 1.
    return validKind(kind) ? QString::fromUtf8(kKinds[kind - 1].caption) : QString();
}

QString description(int kind, const QString &key)
{
    if (!validKind(kind))
        return {};
    if (key == QLatin1String(S::printer))
        return QString::fromUtf8(kKinds[kind - 1].printer);
    if (key == QLatin1String(S::form))
        return QString::fromUtf8(kKinds[kind - 1].form);
    // From landscape on, the texts are the same for every kind; an unknown key gives an empty
    // description.
    if (key == QLatin1String(S::landscape))
        return QStringLiteral("Querformat");
    if (key == QLatin1String(S::keepDocument))
        return QStringLiteral("Dokument erzeugen");
    if (key == QLatin1String(S::linkDocument))
        return QStringLiteral("Dokument verknüpfen");
    if (key == QLatin1String(S::copies))
        return QStringLiteral("Anzahl Kopien");
    if (key == QLatin1String(S::tray))
        return QStringLiteral("Schacht-Nummer");
    return {};
}

DepartmentFormSettings load(ParamTable &params, SqlQuery &query, int kind, const QString &department)
{
    DepartmentFormSettings settings;
    // Built the same way as in save, so a saved kind reads back from the same rows.
    const QString variant = S::variant(kind, department);
    for (const QString &key : keys(kind)) {
        const QString value = params.readParamColumn(query, key, variant, kValueColumn);
        // The boolean keys go through paramTextToBool with a fallback: false for landscape and
        // keepPdf, true for linkPdf. Copies and tray stay text as read.
        if (key == QLatin1String(S::printer))
            settings.printerName = value;
        else if (key == QLatin1String(S::form))
            settings.formName = value;
        else if (key == QLatin1String(S::landscape))
            settings.landscapeOrientation = ParamTable::paramTextToBool(value, false);
        else if (key == QLatin1String(S::keepDocument))
            settings.keepPdf = ParamTable::paramTextToBool(value, false);
        else if (key == QLatin1String(S::linkDocument))
            settings.linkPdf = ParamTable::paramTextToBool(value, true);
        else if (key == QLatin1String(S::copies))
            settings.copyCount = value;
        else if (key == QLatin1String(S::tray))
            settings.paperTray = value;
    }
    return settings;
}

void save(ParamTable &params, SqlQuery &query, int kind, const QString &department,
          const DepartmentFormSettings &settings)
{
    // Must match the variant load uses, or saved values would not be read back.
    const QString variant = S::variant(kind, department);
    for (const QString &key : keys(kind)) {
        // A key without a matching branch would still be written, with an empty value.
        QString value;
        if (key == QLatin1String(S::printer))
            value = settings.printerName;
        else if (key == QLatin1String(S::form))
            value = settings.formName;
        else if (key == QLatin1String(S::landscape))
            value = ParamTable::boolToParamText(settings.landscapeOrientation);
        else if (key == QLatin1String(S::keepDocument))
            value = ParamTable::boolToParamText(settings.keepPdf);
        else if (key == QLatin1String(S::linkDocument))
            value = ParamTable::boolToParamText(settings.linkPdf);
        else if (key == QLatin1String(S::copies))
            value = settings.copyCount;
        else if (key == QLatin1String(S::tray))
            value = settings.paperTray;
        // One writeParam per key through the same query, each with its kind's description, so
        // saving kind 6 writes seven rows.
        params.writeParam(query, key, variant, value, description(kind, key));
    }
}

} // namespace FormSettingsStore
