/*
 * Builds the SQL text for the template jobs as lists of strings, one list entry per statement
 * line. Table names keep their "~" prefix as written. Integer values go in through sqlIntegerText,
 * and text values through sqlStringLiteral with the database type, so no value is spliced in as
 * raw text.
 */
#include "reportjobs/ReportJobStatements.h"

#include "sql/SqlLiterals.h"

namespace ReportJobStatements {

// groupColumn is inserted unquoted as a column name and aliased Obergruppe, so the caller must
// pass a real column of MART. The left joins keep the single article's row when it has no MART or
// set row; those columns are then null.
QStringList articleForLabel(const QString &inventoryNumber, const QString &groupColumn, DatabaseType type)
{
    return {
        QStringLiteral(
            "select MARTEINZ.LFDNR EinzelLfdNr, MARTEINZ.IDENTNR SerienNr, MARTEINZ.INVENTARNR InventarNr,"),
        QStringLiteral(
            "MARTEINZ.ALTEINVNR AltInventarNr, MARTEINZ.HERSTELLER Hersteller, MARTEINZ.HERSTELLERBEZ "
            "HerstellerBezeichnung,"),
        QStringLiteral("MARTEINZ.LIEFERDATUM LieferDatum, MARTEINZ.LIEFERANT Lieferant, MARTEINZ.EIGENTUEMER "
                       "Eigentuemer,"),
        QStringLiteral("MARTEINZ.ZUSINFO1 ZusInfo1, MARTEINZ.ZUSINFO2 ZusInfo2,MARTEINZ.LAGERORT "
                       "EinzelartikelLagerort,"),
        QStringLiteral(
            "MART.ArtNr, MART.Typ,MART.Bezeichnung, MART.Einheit, MART.Hersteller ArtikelHersteller, "
            "MART.Artikelart,"),
        QStringLiteral("MART.") + groupColumn +
            QStringLiteral(" Obergruppe,MART.GRUPPE Gruppe,MART.UNTGRUPPE Untergruppe,"),
        QStringLiteral("MART.Einzelartikel,MART.URSPRLAND UrsprungsLand,MART.LAGERORT ArtikelLagerOrt,"),
        QStringLiteral(
            "MART.KENNZ1 Kennz1, MART.KENNZ2 Kennz2, MART.KENNZ3 Kennz3, MART.KENNZ4 Kennz4, MART.KENNZ5 "
            "Kennz5,"),
        QStringLiteral("SETKOPF.BEZEICHNUNG SetBezeichnung"),
        QStringLiteral("from ~MARTEINZ MARTEINZ"),
        QStringLiteral("left outer join ~MART MART on MART.ARTNR = MARTEINZ.ARTNR"),
        QStringLiteral("LEFT OUTER JOIN ~SETPOS  SETPOS  ON MARTEINZ.ARTNR=SETPOS.ARTNR AND "
                       "MARTEINZ.LFDNR=SETPOS.LFDNR"),
        QStringLiteral("LEFT OUTER JOIN ~SETKOPF SETKOPF ON SETPOS.NR=SETKOPF.NR"),
        QStringLiteral("where MARTEINZ.INVENTARNR=") + sqlStringLiteral(inventoryNumber, 0, type),
    };
}

// Selects all slip columns plus article and single-article columns, prefixed Artikel_ and
// Einzelartikel_ so they cannot clash with PRUEFZETTEL's own names. The left joins keep the slip
// when its article or single article is missing.
QStringList inspectionSlip(int id)
{
    return {
        QStringLiteral("select PRUEFZETTEL.*,"),
        QStringLiteral("MART.TYP Artikel_Typ, MART.BEZEICHNUNG Artikel_Bezeichnung, MART.HERSTELLER "
                       "Artikel_Hersteller,"),
        QStringLiteral("MART.GRUPPE Artikel_Gruppe,MART.UNTGRUPPE Artikel_Untergruppe,"),
        QStringLiteral("MART.EINHEIT Artikel_Einheit,"),
        QStringLiteral(
            "MART.KENNZ1 Artikel_Kennz1,MART.KENNZ2 Artikel_Kennz2,MART.KENNZ3 Artikel_Kennz3,MART.KENNZ4 "
            "Artikel_Kennz4,MART.KENNZ5 Artikel_Kennz5,"),
        QStringLiteral("MART.ABMESSUNGEN Artikel_Abmessungen,MART.NETTOGEWICHT Artikel_NettoGewicht,"),
        QStringLiteral(
            "MART.BRUTTOGEWICHT Artikel_BruttoGewicht,MART.VOLUMEN Artikel_Volumen,MART.VERK_VERP_EINHEIT "
            "Artikel_VerpEinheit,"),
        QStringLiteral(
            "MART.VERK_ABMESSUNGEN Artikel_AbmessungenVK,MART.VERK_NETTOGEWICHT Artikel_NettoGewichtVK,"),
        QStringLiteral(
            "MART.VERK_BRUTTOGEWICHT Artikel_BruttoGewichtVK,MART.VERK_VOLUMEN Artikel_VolumenVK,"),
        QStringLiteral(
            "MART.ARTIKELART Artikel_ArtikelArt,MART.EINZELARTIKEL Artikel_Einzelartikel,MART.DISPOARTIKEL "
            "Artikel_Dispoartikel,"),
        QStringLiteral(
            "MART.LAGERARTIKEL Artikel_Bestandsfuehrung,MART.MWSTKENNZ Artikel_MwstKennz,MART.KundArtNr "
            "Artikel_KundArtNr,"),
        QStringLiteral("MARTEINZ.IdentNr Einzelartikel_SerienNr,MARTEINZ.LAGERORT Einzelartikel_Lagerort"),
        QStringLiteral("from ~PRUEFZETTEL PRUEFZETTEL"),
        QStringLiteral("left outer join ~MART MART on MART.ARTNR=PRUEFZETTEL.ARTNR"),
        QStringLiteral("left outer join ~MARTEINZ MARTEINZ on MARTEINZ.ARTNR=PRUEFZETTEL.ARTNR and "
                       "MARTEINZ.LFDNR=PRUEFZETTEL.LFDNR"),
        QStringLiteral("where ID=") + sqlIntegerText(id),
    };
}

QStringList smallestInventoryNumber()
{
    // The minimum is returned under the alias I.
    return {QStringLiteral("select min(INVENTARNR) as I from ~MARTEINZ")};
}

QStringList highestInspectionSlipId()
{
    // No blank between the function name and its bracket: MariaDB then takes "max" for a column.
    return {QStringLiteral("select max(ID) as ID from ~PRUEFZETTEL")};
}

QStringList inspectionSlipHeader(int id)
{
    // Exactly the three columns readHeader reads.
    return {QStringLiteral("select ARTNR,INVENTARNR,LFDNR from ~PRUEFZETTEL WHERE ID=") + sqlIntegerText(id)};
}

QStringList highestDocumentNumber(const QString &articleNumber, DatabaseType type)
{
    // For an article with no documents yet, max over no rows gives NULL in MAXNR.
    return {QStringLiteral("SELECT Max(LFDNR) As MAXNR FROM ~MARTBILD WHERE ARTNR=") +
            sqlStringLiteral(articleNumber, 0, type)};
}

QStringList insertDocumentLink(const QString &articleNumber, int runningNumber, const QString &fileName,
                               int singleArticleNumber, DatabaseType type)
{
    // The values follow the column list in order. PFADNAME is a single backslash, BILDKENNZ is 0,
    // and ZU_LFDNR takes the single article's running number.
    return {
        QStringLiteral("INSERT INTO ~MARTBILD (ARTNR,LFDNR,DATEINAME,PFADNAME,BILDKENNZ,ZU_LFDNR) VALUES ("),
        sqlStringLiteral(articleNumber, 0, type) + QStringLiteral(","),
        sqlIntegerText(runningNumber) + QStringLiteral(","),
        sqlStringLiteral(fileName, 0, type) + QStringLiteral(","),
        sqlStringLiteral(QStringLiteral("\\"), 0, type) + QStringLiteral(","),
        QStringLiteral("0,"),
        sqlIntegerText(singleArticleNumber) + QStringLiteral(")"),
    };
}

QStringList orderForTemplate(int orderNumber)
{
    // The columns match, in name and order, the fields of OrderSlipTemplateRenderer::orderDataSet.
    return {QStringLiteral(
                "select AUFTRNR,ADRNR,ADRKURZNAME,ANSPRPARTNER,VERANSTNAME,VERANSTORT,STATUSTEXT,FILIALE "
                "from ~MAUFKO WHERE AUFTRNR=") +
            sqlIntegerText(orderNumber)};
}

QStringList vehicleRow(int id)
{
    // All columns are selected so the template can use any field of the vehicle row.
    return {QStringLiteral("select * from ~LADEFAHRZEUGE WHERE ID=") + sqlIntegerText(id)};
}

QStringList packageRow(int id)
{
    // All columns are selected so the template can use any field of the package head row.
    return {QStringLiteral("select * from ~PACKSTUECK_KOPF WHERE ID=") + sqlIntegerText(id)};
}

} // namespace ReportJobStatements
