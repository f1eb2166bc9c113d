-- Small demo data set for SQLite: two departments with print settings,
-- articles with single articles, an inspection slip, an order with a vehicle
-- and a packing piece, and a few print jobs entered today.
-- Load after schema.sql.

INSERT INTO TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1, BESCHREIBUNG) VALUES
  ('PrintAbt', 'LAGER',    'LAGER',    'Abteilungsname'),
  ('PrintAbt', 'VERSAND',  'VERSAND',  'Abteilungsname'),
  ('PrintPrn', '1VERSAND', 'Spoolex-PDF', 'Drucker für den Lieferschein.'),
  ('PrintFrm', '1VERSAND', 'Lieferschein.fr3', 'Formular für den Lieferschein.'),
  ('PrintQue', '1VERSAND', 'False', 'Querformat'),
  ('PrintKop', '1VERSAND', '1', 'Anzahl Kopien'),
  ('PrintPrn', '6LAGER', 'Spoolex-PDF', 'Hier wird festgelegt auf welchem Drucker wird ein Prüfzettel (PARAMVARIANTE = 6) gedruckt.'),
  ('PrintFrm', '6LAGER', 'Pruefzettel.fr3', 'Formular für die Prüfzetteln'),
  ('PrintDok', '6LAGER', 'False', 'Dokument erzeugen'),
  ('PrintDokLink', '6LAGER', 'True', 'Dokument verknüpfen'),
  ('PrintKop', '6LAGER', '1', 'Anzahl Kopien'),
  ('PrintPrn', '7LAGER', 'Spoolex-PDF', 'Hier wird festgelegt auf welchem Drucker wird ein Barcode-Etikett (PARAMVARIANTE = 7) gedruckt.'),
  ('PrintFrm', '7LAGER', 'Barcode-Etikett.fr3', 'Formular für die Etiketten'),
  ('PrintKop', '7LAGER', '1', 'Anzahl Kopien'),
  ('PrintPrn', '8LAGER', 'Spoolex-PDF', 'Hier wird festgelegt auf welchem Drucker wird ein QR-Code-Etikett (PARAMVARIANTE = 8) gedruckt.'),
  ('PrintFrm', '8LAGER', 'QR-Etikett.fr3', 'Formular für die Etiketten'),
  ('PrintKop', '8LAGER', '2', 'Anzahl Kopien'),
  ('DOKUMENTE', 'ORDNER_AUFTR', 'Dokumente/Auftraege/{AUFTRNR}', NULL),
  ('DOKUMENTE', 'ORDNER_PRUEFZET', 'Dokumente/Pruefzettel', NULL);

INSERT INTO MART (ArtNr, Typ, Bezeichnung, HERSTELLER, OBERGRUPPE, BEREICH, GRUPPE, UNTGRUPPE,
                  Einheit, KENNZ1, ABMESSUNGEN, NETTOGEWICHT, BRUTTOGEWICHT, VOLUMEN,
                  Artikelart, Einzelartikel, DISPOARTIKEL, LAGERARTIKEL, MWSTKENNZ, KUNDARTNR,
                  URSPRLAND, LAGERORT) VALUES
  ('A-100', 'LED PAR 64', 'Scheinwerfer LED PAR 64, schwarz', 'Lumatec', 'Licht', 'Technik', 'Scheinwerfer', 'LED',
   'Stk', 'DMX', '30x30x40', 4.2, 5.0, 0.036, 1, 1, 1, 1, 1, 'K-7781', 'DE', 'R01-A'),
  ('A-200', 'Traverse 2m', 'Alu-Traverse 3-Punkt, 2 m', 'Trussbau', 'Rigging', 'Technik', 'Traversen', '3-Punkt',
   'Stk', NULL, '200x29x29', 8.5, 9.0, 0.17, 1, 1, 1, 1, 1, NULL, 'DE', 'H02'),
  ('A-300', 'Kabel 10m', 'Schukokabel 10 m', 'Kabelwerk', 'Strom', 'Technik', 'Kabel', 'Schuko',
   'Stk', NULL, NULL, 1.1, 1.2, 0.004, 1, 0, 0, 1, 1, NULL, 'DE', 'K05');

INSERT INTO MARTEINZ (ARTNR, LFDNR, INVENTARNR, IDENTNR, ALTEINVNR, HERSTELLER, HERSTELLERBEZ, LIEFERDATUM,
                      LIEFERANT, EIGENTUEMER, ZUSINFO1, ZUSINFO2, LAGERORT) VALUES
  ('A-100', 1, 'INV-1001', 'SN-LP64-0001', 'ALT-01', 'Lumatec', 'PAR64 LED RGBW', '2023-03-15 00:00:00',
   'Lichtgroßhandel Süd', 'Eigen', 'Prüfung jährlich', NULL, 'R01-A1'),
  ('A-100', 2, 'INV-1002', 'SN-LP64-0002', NULL, 'Lumatec', 'PAR64 LED RGBW', '2023-03-15 00:00:00',
   'Lichtgroßhandel Süd', 'Eigen', NULL, NULL, 'R01-A2'),
  ('A-200', 1, 'INV 4711.2', 'TR-2M-0815', NULL, 'Trussbau', 'F33 2000', '2022-11-02 00:00:00',
   'Rigging GmbH', 'Miete', 'Set Bühne klein', NULL, 'H02-1');

INSERT INTO SETKOPF (NR, BEZEICHNUNG) VALUES (10, 'Bühnenset klein');
INSERT INTO SETPOS (NR, ARTNR, LFDNR) VALUES (10, 'A-200', 1), (10, 'A-100', 1);

INSERT INTO PRUEFZETTEL (ID, ID_STRING, ARTNR, LFDNR, INVENTARNR, FILIALE,
                         CHECK01_TEXT, CHECK01_AUSWAHL, CHECK02_TEXT, CHECK02_AUSWAHL,
                         CHECK03_TEXT, CHECK03_AUSWAHL, ERFDAT, ERFUSER) VALUES
  (1, 'PZ-000001', 'A-100', 1, 'INV-1001', '01',
   'Gehäuse unbeschädigt', 'ja', 'Sicherheitsseil vorhanden', 'ja',
   'Funktionstest', 'bestanden', '2024-12-10 15:30:00', 'MEIER');

INSERT INTO MAUFKO (AUFTRNR, ADRNR, ADRKURZNAME, ANSPRPARTNER, VERANSTNAME, VERANSTORT, STATUSTEXT, FILIALE) VALUES
  (5001, 300, 'Stadthalle', 'Frau Schulz', 'Sommerfest', 'Musterstadt', 'Bestätigt', '01');
INSERT INTO LADEFAHRZEUGE (ID, LADEFAHRZEUG_AUFTRNR) VALUES (1, 5001);
INSERT INTO PACKSTUECK_KOPF (ID, AUFTRNR) VALUES (1, 5001);

INSERT INTO SPOOLEX (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, INVENTARNR, Exemplare, FILIALE) VALUES
  (0, 'LAGER',   0,    7, 'SCANNER1', datetime('now', 'localtime'), 'INV-1001', 1, '01'),
  (0, 'LAGER',   0,    8, 'SCANNER1', datetime('now', 'localtime'), 'INV-1002', 2, '01'),
  (0, 'LAGER',   1,    6, 'SCANNER1', datetime('now', 'localtime'), NULL,       1, '01'),
  (0, 'VERSAND', 5001, 4, 'MEIER',    datetime('now', 'localtime'), NULL,       1, '01'),
  (0, 'VERSAND', 1,    5, 'MEIER',    datetime('now', 'localtime'), NULL,       1, '01');
