#!/usr/bin/env bash
# Sets up the machine, builds, creates a demo SQLite database with sample data
# under build/demo and runs the service on it through a configuration file of
# its own (build/demo/DEMO.INI).
#
# Usage: scripts/demo.sh [arguments for spoolex]
# Without arguments it runs the start-up check and then the service itself, headless, until
# Ctrl+C (protocol lines on standard output, kept in build/demo/SpoolexProtokoll.txt).
# The /K switch naming the demo configuration is always added.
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
if [ ! -x "$APP" ]; then
    echo "demo: $APP has not been built yet; the demo database and configuration are ready."
    exit 0
fi
# Without a display the service runs on Qt's offscreen platform.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
fi
if [ $# -gt 0 ]; then
    exec "$APP" "$@" "/K=$DEMO/DEMO"
fi
"$APP" --check "/K=$DEMO/DEMO" || true
# A label of the demo data as PDF, rendered by the report engine.
if "$APP" --render "$DEMO/forms/Etiketten/Barcode-Etikett.fr3" "$DEMO/Etikett-INV-1001.pdf" \
        --article INV-1001 "/K=$DEMO/DEMO"; then
    echo "demo: label rendered to $DEMO/Etikett-INV-1001.pdf"
fi
echo "demo: the service runs now; stop it with Ctrl+C"
exec "$APP" --headless "/K=$DEMO/DEMO"
