#!/usr/bin/env bash
# Sets up the machine, builds, creates a demo SQLite database with sample data
# under build/demo and runs the service on it through a configuration file of
# its own (build/demo/DEMO.INI).
#
# Usage: scripts/demo.sh [arguments for spoolex]
# Without arguments it runs the start-up check and renders a demo label; then, when a display is
# available, it opens the service's window (the program keeps running in the tray until the window
# is closed), else it runs the service headless until Ctrl+C (protocol lines on standard output).
# The protocol is kept in build/demo/SpoolexProtokoll.txt. The /K switch naming the demo
# configuration is always added. SPOOLEX_DEMO_PREPARE_ONLY=1 only builds and prepares the demo
# database and configuration (used by scripts/screenshot.sh).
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
if [ $# -gt 0 ]; then
    exec "$APP" "$@" "/K=$DEMO/DEMO"
fi
"$APP" --check "/K=$DEMO/DEMO" || true
# A label of the demo data as PDF, rendered by the report engine.
if "$APP" --render "$DEMO/forms/Etiketten/Barcode-Etikett.fr3" "$DEMO/Etikett-INV-1001.pdf" \
        --article INV-1001 "/K=$DEMO/DEMO"; then
    echo "demo: label rendered to $DEMO/Etikett-INV-1001.pdf"
fi
if [ $HAVE_DISPLAY = 1 ]; then
    echo "demo: the window opens now; closing it ends the service (\"Beenden\" only hides it)"
    exec "$APP" "/K=$DEMO/DEMO"
fi
echo "demo: no display: the service runs headless now; stop it with Ctrl+C"
exec "$APP" --headless "/K=$DEMO/DEMO"
