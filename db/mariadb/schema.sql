-- Product tables that Spoolex reads and writes, for MariaDB / MySQL.
-- Table names are lower case: the service rewrites every table marker to
-- lower case for MySQL, and a name that escaped that rewrite must fail here
-- as it would at a site (lower_case_table_names stays 0).
-- The service never creates these tables; tests and the demo load this file.
--
-- Fixed-length CHAR columns (TARPARAM, SETKOPF) only come back padded with
-- blanks when the server runs with sql_mode PAD_CHAR_TO_FULL_LENGTH; the test
-- server (scripts/test-services.sh) sets it globally, so that the service
-- meets padded values as it must expect them from fixed-length columns.

DROP TABLE IF EXISTS spoolex;
DROP TABLE IF EXISTS tarparam;
DROP TABLE IF EXISTS martbild;
DROP TABLE IF EXISTS pruefzettel;
DROP TABLE IF EXISTS setpos;
DROP TABLE IF EXISTS setkopf;
DROP TABLE IF EXISTS marteinz;
DROP TABLE IF EXISTS mart;
DROP TABLE IF EXISTS ladefahrzeuge;
DROP TABLE IF EXISTS packstueck_kopf;
DROP TABLE IF EXISTS maufko;

-- Print-job queue: other programs insert rows, Spoolex prints and completes them.
CREATE TABLE spoolex (
  PRINTSTATUS   SMALLINT     NULL DEFAULT 0,   -- 0 not printed, 1 printed, 2 failed
  ABTEILUNG     VARCHAR(10)  NULL,             -- department name, may be empty
  NUMMER        INT          NULL,             -- document number, meaning depends on PRINTART
  PRINTART      SMALLINT     NULL,             -- job kind 1..8
  EINGANGSUSER  VARCHAR(20)  NULL,
  EINGANGSDATUM DATETIME     NULL,
  PRINTUSER     VARCHAR(20)  NULL,
  PRINTDATUM    DATETIME     NULL,
  PRINTUHRZEIT  VARCHAR(5)   NULL,             -- hh:mm
  DRUCKER       VARCHAR(250) NULL,
  FORMULAR      VARCHAR(250) NULL,
  HINWEIS       VARCHAR(250) NULL,             -- error text of a failed job
  INVENTARNR    VARCHAR(20)  NULL,             -- article to label (kinds 7 and 8)
  Exemplare     INT          NULL,             -- shown only
  FILIALE       VARCHAR(5)   NULL,
  ID            INT          NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (ID),
  KEY spoolex_eingangsdatum (EINGANGSDATUM)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- General key/value table shared by the product family; the key is
-- PARAMNAME + PARAMVARIANTE, matched without regard to case.
CREATE TABLE tarparam (
  PARAMNAME     CHAR(15)     NOT NULL,
  PARAMVARIANTE CHAR(15)     NOT NULL,
  PARAMTEXT1    CHAR(60)     NULL,
  BESCHREIBUNG  VARCHAR(255) NULL,
  PRIMARY KEY (PARAMNAME, PARAMVARIANTE)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Articles. ArtNr, Typ, Bezeichnung, Einheit, Artikelart and Einzelartikel are
-- spelled as the label query selects them without an alias.
CREATE TABLE mart (
  ArtNr              VARCHAR(20)  NOT NULL,
  Typ                VARCHAR(40)  NULL,
  Bezeichnung        VARCHAR(255) NULL,
  HERSTELLER         VARCHAR(30)  NULL,
  OBERGRUPPE         VARCHAR(25)  NULL,     -- group column of KELVOR sites
  BEREICH            VARCHAR(25)  NULL,     -- group column of TARMO-Professional sites
  GRUPPE             VARCHAR(25)  NULL,
  UNTGRUPPE          VARCHAR(25)  NULL,
  Einheit            VARCHAR(10)  NULL,
  KENNZ1             VARCHAR(15)  NULL,
  KENNZ2             VARCHAR(15)  NULL,
  KENNZ3             VARCHAR(15)  NULL,
  KENNZ4             VARCHAR(15)  NULL,
  KENNZ5             VARCHAR(15)  NULL,
  ABMESSUNGEN        VARCHAR(20)  NULL,
  NETTOGEWICHT       DOUBLE       NULL,     -- kg
  BRUTTOGEWICHT      DOUBLE       NULL,     -- kg
  VOLUMEN            DOUBLE       NULL,
  VERK_VERP_EINHEIT  DOUBLE       NULL,
  VERK_ABMESSUNGEN   VARCHAR(20)  NULL,
  VERK_NETTOGEWICHT  DOUBLE       NULL,
  VERK_BRUTTOGEWICHT DOUBLE       NULL,
  VERK_VOLUMEN       DOUBLE       NULL,
  Artikelart         SMALLINT     NULL,
  Einzelartikel      SMALLINT     NULL,     -- 1: managed as single articles (MARTEINZ)
  DISPOARTIKEL       SMALLINT     NULL,
  LAGERARTIKEL       SMALLINT     NULL,
  MWSTKENNZ          SMALLINT     NULL,
  KUNDARTNR          VARCHAR(40)  NULL,
  URSPRLAND          VARCHAR(6)   NULL,
  LAGERORT           VARCHAR(20)  NULL,
  PRIMARY KEY (ArtNr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Single articles: one row per physical piece of an article.
CREATE TABLE marteinz (
  ARTNR         VARCHAR(20) NOT NULL,
  LFDNR         SMALLINT    NOT NULL,       -- running number within the article
  INVENTARNR    VARCHAR(20) NULL,
  IDENTNR       VARCHAR(30) NULL,           -- serial number
  ALTEINVNR     VARCHAR(16) NULL,
  HERSTELLER    VARCHAR(30) NULL,
  HERSTELLERBEZ VARCHAR(40) NULL,
  LIEFERDATUM   DATETIME    NULL,
  LIEFERANT     VARCHAR(50) NULL,
  EIGENTUEMER   VARCHAR(20) NULL,
  ZUSINFO1      VARCHAR(60) NULL,
  ZUSINFO2      VARCHAR(60) NULL,
  LAGERORT      VARCHAR(10) NULL,
  PRIMARY KEY (ARTNR, LFDNR),
  KEY marteinz_inventarnr (INVENTARNR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Sets: a head row and the single articles that belong to it.
CREATE TABLE setkopf (
  NR          INT       NOT NULL,
  BEZEICHNUNG CHAR(100) NULL,
  PRIMARY KEY (NR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE setpos (
  NR    INT         NOT NULL,
  ARTNR VARCHAR(20) NOT NULL,
  LFDNR SMALLINT    NOT NULL,
  PRIMARY KEY (NR, ARTNR, LFDNR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Inspection slips: the record of a check on a single article.
CREATE TABLE pruefzettel (
  ID              INT          NOT NULL AUTO_INCREMENT,
  ID_STRING       VARCHAR(30)  NULL,
  ARTNR           VARCHAR(20)  NULL,
  LFDNR           SMALLINT     NULL,
  INVENTARNR      VARCHAR(20)  NULL,
  FILIALE         VARCHAR(5)   NULL,
  CHECK01_TEXT    VARCHAR(100) NULL,
  CHECK02_TEXT    VARCHAR(100) NULL,
  CHECK03_TEXT    VARCHAR(100) NULL,
  CHECK04_TEXT    VARCHAR(100) NULL,
  CHECK05_TEXT    VARCHAR(100) NULL,
  CHECK06_TEXT    VARCHAR(100) NULL,
  CHECK07_TEXT    VARCHAR(100) NULL,
  CHECK08_TEXT    VARCHAR(100) NULL,
  CHECK09_TEXT    VARCHAR(100) NULL,
  CHECK10_TEXT    VARCHAR(100) NULL,
  CHECK11_TEXT    VARCHAR(100) NULL,
  CHECK12_TEXT    VARCHAR(100) NULL,
  CHECK13_TEXT    VARCHAR(100) NULL,
  CHECK14_TEXT    VARCHAR(100) NULL,
  CHECK15_TEXT    VARCHAR(100) NULL,
  CHECK01_AUSWAHL VARCHAR(60)  NULL,
  CHECK02_AUSWAHL VARCHAR(60)  NULL,
  CHECK03_AUSWAHL VARCHAR(60)  NULL,
  CHECK04_AUSWAHL VARCHAR(60)  NULL,
  CHECK05_AUSWAHL VARCHAR(60)  NULL,
  CHECK06_AUSWAHL VARCHAR(60)  NULL,
  CHECK07_AUSWAHL VARCHAR(60)  NULL,
  CHECK08_AUSWAHL VARCHAR(60)  NULL,
  CHECK09_AUSWAHL VARCHAR(60)  NULL,
  CHECK10_AUSWAHL VARCHAR(60)  NULL,
  CHECK11_AUSWAHL VARCHAR(60)  NULL,
  CHECK12_AUSWAHL VARCHAR(60)  NULL,
  CHECK13_AUSWAHL VARCHAR(60)  NULL,
  CHECK14_AUSWAHL VARCHAR(60)  NULL,
  CHECK15_AUSWAHL VARCHAR(60)  NULL,
  ERFDAT          DATETIME     NULL,
  ERFUSER         VARCHAR(20)  NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The article's document list; PFADNAME "\" means the shared document folder.
CREATE TABLE martbild (
  ARTNR     VARCHAR(20)  NOT NULL,
  LFDNR     INT          NOT NULL,
  DATEINAME VARCHAR(255) NULL,
  PFADNAME  VARCHAR(255) NULL,
  BILDKENNZ SMALLINT     NULL,
  ZU_LFDNR  INT          NULL,               -- single article (MARTEINZ.LFDNR), 0 for none
  PRIMARY KEY (ARTNR, LFDNR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Orders and what is loaded or packed for them.
CREATE TABLE maufko (
  AUFTRNR      INT         NOT NULL,
  ADRNR        INT         NULL,
  ADRKURZNAME  VARCHAR(40) NULL,
  ANSPRPARTNER VARCHAR(40) NULL,
  VERANSTNAME  VARCHAR(60) NULL,
  VERANSTORT   VARCHAR(60) NULL,
  STATUSTEXT   VARCHAR(40) NULL,
  FILIALE      VARCHAR(5)  NULL,
  PRIMARY KEY (AUFTRNR)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE ladefahrzeuge (
  ID                   INT NOT NULL,
  LADEFAHRZEUG_AUFTRNR INT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE packstueck_kopf (
  ID      INT NOT NULL,
  AUFTRNR INT NULL,
  PRIMARY KEY (ID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
