/*
 * Builds the two fixed data sets as SqlQueryDataSet over a caller's query. The static functions
 * supply names, field lists and hidden fields, and the factories combine them. Each factory
 * returns an owned data set that holds a reference to the query, so the query must outlive it.
 */
#include "report/data/StandardDataSets.h"

QString StandardDataSets::articleName()
{
    return QStringLiteral("Einzelartikel");
}

QStringList StandardDataSets::articleFields()
{
    // Thirty fields, in display order, because fieldNames keeps the list order. The list limits
    // what templates can read, whatever else the query selects.
    return {QStringLiteral("EinzelLfdNr"),
            QStringLiteral("SerienNr"),
            QStringLiteral("InventarNr"),
            QStringLiteral("AltInventarNr"),
            QStringLiteral("Hersteller"),
            QStringLiteral("HerstellerBezeichnung"),
            QStringLiteral("LieferDatum"),
            QStringLiteral("Lieferant"),
            QStringLiteral("Eigentuemer"),
            QStringLiteral("ZusInfo1"),
            QStringLiteral("ZusInfo2"),
            QStringLiteral("EinzelartikelLagerort"),
            QStringLiteral("ArtNr"),
            QStringLiteral("Typ"),
            QStringLiteral("Bezeichnung"),
            QStringLiteral("Einheit"),
            QStringLiteral("ArtikelHersteller"),
            QStringLiteral("Artikelart"),
            QStringLiteral("Obergruppe"),
            QStringLiteral("Gruppe"),
            QStringLiteral("Untergruppe"),
            QStringLiteral("Einzelartikel"),
            QStringLiteral("UrsprungsLand"),
            QStringLiteral("ArtikelLagerOrt"),
            QStringLiteral("Kennz1"),
            QStringLiteral("Kennz2"),
            QStringLiteral("Kennz3"),
            QStringLiteral("Kennz4"),
            QStringLiteral("Kennz5"),
            QStringLiteral("SetBezeichnung")};
}

std::unique_ptr<SqlQueryDataSet> StandardDataSets::article(QSqlQuery &query)
{
    // No hidden fields, so every listed field is offered.
    return std::make_unique<SqlQueryDataSet>(articleName(), query, articleFields());
}

QString StandardDataSets::inspectionSlipName()
{
    return QStringLiteral("Prüfzettel");
}

QStringList StandardDataSets::inspectionSlipFields()
{
    // Six key fields come first; ID and ID_STRING are also hidden below.
    QStringList fields = {QStringLiteral("ID"),    QStringLiteral("ID_STRING"),  QStringLiteral("ARTNR"),
                          QStringLiteral("LFDNR"), QStringLiteral("INVENTARNR"), QStringLiteral("FILIALE")};
    // Numbers are zero-padded to two digits: i = 1 gives CHECK01_TEXT, and i = 15 gives
    // CHECK15_TEXT.
    for (int i = 1; i <= 15; ++i)
        fields << QStringLiteral("CHECK%1_TEXT").arg(i, 2, 10, QLatin1Char('0'));
    // The same fifteen numbers for the _AUSWAHL fields, after all fifteen _TEXT fields.
    for (int i = 1; i <= 15; ++i)
        fields << QStringLiteral("CHECK%1_AUSWAHL").arg(i, 2, 10, QLatin1Char('0'));
    fields << QStringLiteral("ERFDAT") << QStringLiteral("ERFUSER") << QStringLiteral("Artikel_Typ")
           << QStringLiteral("Artikel_Bezeichnung") << QStringLiteral("Artikel_Hersteller")
           << QStringLiteral("Artikel_Gruppe") << QStringLiteral("Artikel_Untergruppe")
           << QStringLiteral("Artikel_Einheit");
    // Not padded: Artikel_Kennz1 to Artikel_Kennz5.
    for (int i = 1; i <= 5; ++i)
        fields << QStringLiteral("Artikel_Kennz%1").arg(i);
    fields << QStringLiteral("Artikel_Abmessungen") << QStringLiteral("Artikel_NettoGewicht")
           << QStringLiteral("Artikel_BruttoGewicht") << QStringLiteral("Artikel_Volumen")
           << QStringLiteral("Artikel_VerpEinheit") << QStringLiteral("Artikel_AbmessungenVK")
           << QStringLiteral("Artikel_NettoGewichtVK") << QStringLiteral("Artikel_BruttoGewichtVK")
           << QStringLiteral("Artikel_VolumenVK") << QStringLiteral("Artikel_ArtikelArt")
           << QStringLiteral("Artikel_Einzelartikel") << QStringLiteral("Artikel_Dispoartikel")
           << QStringLiteral("Artikel_Bestandsfuehrung") << QStringLiteral("Artikel_MwstKennz")
           << QStringLiteral("Artikel_KundArtNr") << QStringLiteral("Einzelartikel_SerienNr")
           << QStringLiteral("Einzelartikel_Lagerort");
    // 66 fields in all: 6, 15, 15, 8, 5 and 17.
    return fields;
}

QStringList StandardDataSets::inspectionSlipHiddenFields()
{
    // These fields are both listed and hidden. They pass fieldValue's list check, but value
    // refuses them and fieldNames leaves them out.
    return {QStringLiteral("ID"), QStringLiteral("ID_STRING")};
}

// Same query reference and ownership as article, plus the hidden fields.
std::unique_ptr<SqlQueryDataSet> StandardDataSets::inspectionSlip(QSqlQuery &query)
{
    return std::make_unique<SqlQueryDataSet>(inspectionSlipName(), query, inspectionSlipFields(),
                                             inspectionSlipHiddenFields());
}
