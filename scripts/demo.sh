#!/usr/bin/env bash
# Shows the service at work: sets up the machine, builds, creates a demo SQLite database with
# sample data under build/demo, sets up a PDF printer "Spoolex-PDF" on the machine's CUPS (a
# cups-pdf queue; CUPS is started when it is not running, as on machines without systemd), lets
# the demo departments print on it, and queues demo jobs of every kind every few seconds, as the
# family's programs would. The PDFs appear in build/demo/PDF.
#
# Usage: scripts/demo.sh [arguments for spoolex]
# Without arguments it runs the start-up check and renders a demo label; then, when a display is
# available, it opens the service's window (the program keeps running in the tray until the window
# is closed), else it runs the service headless until Ctrl+C (protocol lines on standard output)
# with its status page on http://127.0.0.1:8631/. Ctrl+C (or closing the window) also stops the
# job feeder and a CUPS scheduler the demo started.
# The protocol is kept in build/demo/SpoolexProtokoll.txt. The /K switch naming the demo
# configuration is always added. SPOOLEX_DEMO_PREPARE_ONLY=1 only builds and prepares the demo
# database and configuration (used by scripts/screenshot.sh). SPOOLEX_DEMO_INTERVAL sets the
# seconds between two rounds of demo jobs (default 6).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=${SPOOLEX_BUILD_DIR:-$ROOT/build}
DEMO=$BUILD/demo
DB_FILE=$DEMO/spoolex-demo.sqlite
APP=$BUILD/src/app/spoolex

bash scripts/setup.sh </dev/null
cmake -S . -B "$BUILD" -G Ninja
cmake --build "$BUILD" -j2

mkdir -p "$DEMO/forms"
rm -f "$DB_FILE"
sqlite3 -bail "$DB_FILE" < db/sqlite/schema.sql
sqlite3 -bail "$DB_FILE" < db/sqlite/demo.sql
# Report templates of the project, in their kind folders below the form root.
if [ -d templates ] && [ -n "$(ls -A templates)" ]; then
    cp -r templates/. "$DEMO/forms/"
fi

# The demo prints on the system's default printer (an empty printer setting), and keeps its
# inspection-slip documents below the demo folder.
mkdir -p "$DEMO/Dokumente"
sqlite3 -bail "$DB_FILE" <<SQL
UPDATE TARPARAM SET PARAMTEXT1 = '' WHERE PARAMNAME = 'PrintPrn';
UPDATE TARPARAM SET PARAMTEXT1 = '$DEMO/Dokumente/Pruefzettel' WHERE PARAMNAME = 'DOKUMENTE' AND PARAMVARIANTE = 'ORDNER_PRUEFZET';
UPDATE TARPARAM SET PARAMTEXT1 = '$DEMO/Dokumente/Auftraege' WHERE PARAMNAME = 'DOKUMENTE' AND PARAMVARIANTE = 'ORDNER_AUFTR';
SQL

# The /K switch appends ".INI" to its value.
cat > "$DEMO/DEMO.INI" <<INI
[Options]
DatabaseDriverName=SQLITE
DatabaseName=$DB_FILE
Database=Demo
chkShowProtChecked=1
editShowProtFile=$DEMO/SpoolexProtokoll.txt
[Path]
Prog=$DEMO
Form=$DEMO/forms
[FrmMain]
checkBoxLieferschein=1
checkBoxEtiketten=1
checkBoxPruefzettel=1
INI

echo "demo: database $DB_FILE"
echo "demo: configuration $DEMO/DEMO.INI"
[ "${SPOOLEX_DEMO_PREPARE_ONLY:-0}" = 1 ] && exit 0
if [ ! -x "$APP" ]; then
    echo "demo: $APP has not been built yet; the demo database and configuration are ready."
    exit 0
fi
# Qt asks for this folder on every start; without it users see a warning.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$DEMO/runtime
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
HAVE_DISPLAY=0
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    HAVE_DISPLAY=1
else
    # Without a display the commands run on Qt's offscreen platform.
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi

# --- printing: a cups-pdf queue on the machine's CUPS -------------------------------------------
PDF_DIR=$DEMO/PDF
QUEUE=Spoolex-PDF
STARTED_CUPSD=""
FEEDER=""
cleanup() {
    [ -n "$FEEDER" ] && kill "$FEEDER" 2>/dev/null
    if [ -n "$STARTED_CUPSD" ]; then
        echo "demo: stopping the CUPS scheduler it started (pid $STARTED_CUPSD)"
        kill "$STARTED_CUPSD" 2>/dev/null
    fi
}
trap cleanup EXIT

cups_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }
if ! cups_running; then
    # No systemd on many build machines: start the scheduler directly, as a child of this script
    # so that it is stopped with the demo.
    echo "demo: starting the CUPS scheduler"
    /usr/sbin/cupsd -f </dev/null &
    STARTED_CUPSD=$!
    for _ in $(seq 50); do cups_running && break; sleep 0.2; done
    cups_running || { echo "demo: CUPS does not start; see /var/log/cups/error_log" >&2; exit 1; }
fi
mkdir -p "$PDF_DIR"
# cups-pdf reads /etc/cups/cups-pdf-<queue>.conf for the queue URI cups-pdf:/<queue>.
cat > "/etc/cups/cups-pdf-$QUEUE.conf" <<CONF
Out $PDF_DIR
Label 1
UserUMask 0022
CONF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -f "$ppd" ] || ppd=$(ls /usr/share/ppd/cups-pdf/*.ppd | head -n1)
# lpadmin warns that PPD files are deprecated; only a failure is worth showing.
if ! out=$(lpadmin -p "$QUEUE" -E -v "cups-pdf:/$QUEUE" -P "$ppd" -D "Spoolex-Demo: PDF nach $PDF_DIR" 2>&1); then
    echo "$out" >&2
    exit 1
fi
echo "demo: printer $QUEUE writes PDFs to $PDF_DIR"

# The demo departments print on it; every kind is shown, printed jobs stay in the grid (grey).
sqlite3 -bail "$DB_FILE" <<SQL
UPDATE TARPARAM SET PARAMTEXT1 = '$QUEUE' WHERE PARAMNAME = 'PrintPrn';
INSERT INTO TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES ('PrintPrn', '2VERSAND', '$QUEUE'),
    ('PrintPrn', '3VERSAND', '$QUEUE');
SQL
cat >> "$DEMO/DEMO.INI" <<INI
checkBoxLadeliste=1
checkBoxRueckschein=1
checkBoxLadeschein=1
checkBoxPackzettel=1
checkBoxQrEtiketten=1
chkDruckJobDelete=0
INI
sed -i 's/^\[Options\]$/[Options]\nTimerInterval=3\nStatusPort=8631/' "$DEMO/DEMO.INI"

# Delivery notes, loading lists and return slips go to the product family's form-print program,
# looked for beside the running program: the demo runs a copy of spoolex next to a stand-in that
# prints a one-page note of its call on the demo printer.
cp "$APP" "$DEMO/spoolex"
cat > "$DEMO/MeridanFormPrint.exe" <<'SH'
#!/bin/sh
# Stand-in for the form-print program: one page naming the document and the call, printed on
# the printer of the call (the department's setting).
title=""; number=""; printer=""
for a in "$@"; do
    case "$a" in
        /NR=*) number=${a#/NR=} ;;
        /DRUCKER=*) printer=${a#/DRUCKER=} ;;
        /AUTO|/MAKEDOK|/NC|/NU) ;;
        /*=*) ;;
        /*) [ -z "$title" ] && title=${a#/} ;;
    esac
done
printf 'Formulardruck (Demo)\n\n%s %s\n\nAufruf: %s\n' "$title" "$number" "$*" |
    lp -d "${printer:-Spoolex-PDF}" -t "${title:-Beleg}-$number" >/dev/null
SH
chmod +x "$DEMO/MeridanFormPrint.exe"
APP=$DEMO/spoolex

# --- the job feeder: a round of jobs of every kind every few seconds ----------------------------
feed() {
    local round=0
    while sleep "${SPOOLEX_DEMO_INTERVAL:-6}"; do
        round=$((round + 1))
        sqlite3 "$DB_FILE" <<SQL || true
INSERT INTO SPOOLEX (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, INVENTARNR, Exemplare, FILIALE) VALUES
  (0, 'VERSAND', 5001,  1, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'VERSAND', 5001,  2, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'VERSAND', 5001,  3, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'VERSAND', 5001,  4, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'VERSAND', 1,     5, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'LAGER',   1,     6, 'DEMO', datetime('now', 'localtime'), NULL, 1, '01'),
  (0, 'LAGER',   0,     7, 'DEMO', datetime('now', 'localtime'), CASE $round % 2 WHEN 0 THEN 'INV-1001' ELSE 'INV-1002' END, 1, '01'),
  (0, 'LAGER',   0,     8, 'DEMO', datetime('now', 'localtime'), 'INV 4711.2', 1, '01');
SQL
    done
}

if [ $# -gt 0 ]; then
    "$APP" "$@" "/K=$DEMO/DEMO" || true
    exit 0
fi
"$APP" --check "/K=$DEMO/DEMO" || true
# A label of the demo data as PDF, rendered by the report engine.
if "$APP" --render "$DEMO/forms/Etiketten/Barcode-Etikett.fr3" "$DEMO/Etikett-INV-1001.pdf" \
        --article INV-1001 "/K=$DEMO/DEMO"; then
    echo "demo: label rendered to $DEMO/Etikett-INV-1001.pdf"
fi
feed &
FEEDER=$!
echo "demo: a round of demo jobs (kinds 1 to 8) is queued every ${SPOOLEX_DEMO_INTERVAL:-6} s; PDFs appear in $PDF_DIR"
if [ $HAVE_DISPLAY = 1 ]; then
    echo "demo: the window opens now; closing it ends the service (\"Beenden\" only hides it)"
    "$APP" "/K=$DEMO/DEMO" || true
    exit 0
fi
echo "demo: no display: the service runs headless now; status page http://127.0.0.1:8631/; stop it with Ctrl+C"
"$APP" --headless "/K=$DEMO/DEMO" || true
