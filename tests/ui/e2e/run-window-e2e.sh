#!/usr/bin/env bash
# End-to-end test of the real window: a virtual screen (Xvfb) with a tray host, a session bus and
# the accessibility bus; spoolex on the test MariaDB; a Python script finds the controls through
# AT-SPI by role and name. Then SIGTERM must end the program in order (settings and protocol
# written). Exit 0 on success, 77 when the test cannot run here (skipped), 1 on a failure.
#
# Usage: run-window-e2e.sh <spoolex binary>
set -uo pipefail
APP=$1
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${SPOOLEX_BUILD_DIR:-}

skip() {
    echo "e2e: $*"
    if [ "${SPOOLEX_REQUIRE_SERVICES:-0}" = 1 ]; then echo "e2e: required, so this fails"; exit 1; fi
    exit 77
}

if [ -z "${SPOOLEX_TEST_MYSQL_PORT:-}" ] && [ -n "$BUILD" ] && [ -f "$BUILD/test-services/env" ]; then
    set -a; . "$BUILD/test-services/env"; set +a
fi
[ -n "${SPOOLEX_TEST_MYSQL_PORT:-}" ] || skip "test services not started"
for tool in Xvfb trayer dbus-launch mariadb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool missing"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi-bus-launcher missing"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi missing"

WORK=$(mktemp -d /tmp/spoolex-e2e.XXXXXX)
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

sql() {
    mariadb --no-defaults --default-character-set=utf8mb4 --protocol=tcp -h "$SPOOLEX_TEST_MYSQL_HOST" -P "$SPOOLEX_TEST_MYSQL_PORT" \
        -u "$SPOOLEX_TEST_MYSQL_USER" -p"$SPOOLEX_TEST_MYSQL_PASSWORD" "$SPOOLEX_TEST_MYSQL_DB" -e "$1"
}
value() { sql "$1" | tail -n +2; }
# Only label jobs are shown (kind 7), so nothing needs a printer: one printed, one failed.
sql "DELETE FROM spoolex; DELETE FROM tarparam;
     INSERT INTO tarparam (PARAMNAME, PARAMVARIANTE, PARAMTEXT1, BESCHREIBUNG) VALUES ('PrintAbt','LAGER','LAGER','Abteilungsname');
     INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, PRINTUSER, DRUCKER)
       VALUES (1, 'LAGER', 4711, 7, 'SCANNER', NOW(), 'MEIER', 'Etiketten-Drucker');
     INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, HINWEIS)
       VALUES (2, 'LAGER', 4712, 7, 'SCANNER', NOW(), 'Drucker ausgeschaltet');
     DELETE FROM marteinz; DELETE FROM mart;
     INSERT INTO mart (ArtNr, Bezeichnung, OBERGRUPPE, BEREICH) VALUES ('A-100', 'Scheinwerfer', 'Licht', 'Bühne');
     INSERT INTO marteinz (ARTNR, LFDNR, INVENTARNR) VALUES ('A-100', 1, 'INV-1');" || { echo "e2e: cannot prepare the database"; exit 1; }

# The department the operator creates on the page, and where its labels go.
DEPARTMENT=Kühlung
PRINTER=${SPOOLEX_TEST_RAW_PRINTER:-Spoolex-RAW}
FORM=Barcode-Etikett.fr3
RAW_DIR=${SPOOLEX_TEST_RAW_DIR:-}
[ -n "$RAW_DIR" ] || skip "no raw printer queue"

mkdir -p "$WORK/update" "$WORK/forms/Etiketten" "$WORK/windows" "$WORK/runtime"
cp "$HERE/../../../templates/Etiketten/$FORM" "$WORK/forms/Etiketten/"
chmod 700 "$WORK/runtime"
cat > "$WORK/KELVOR.INI" <<INI
[Options]
DatabaseDriverName=MYSQL
Database=$SPOOLEX_TEST_DSN
DatabaseName=$SPOOLEX_TEST_MYSQL_DB
UseSQLUser=1
DatabaseUser=$SPOOLEX_TEST_MYSQL_USER
DatabasePW=$SPOOLEX_TEST_MYSQL_PASSWORD
chkShowProtChecked=1
editShowProtFile=$WORK/SpoolexProtokoll.txt
TimerInterval=100
[Path]
Prog=$WORK
Update=$WORK/update
Form=$WORK/forms
[FrmMain]
checkBoxLieferschein=0
checkBoxEtiketten=1
INI

# A free display number.
for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
[ -n "${DISPLAY_NUMBER:-}" ] || skip "no free display number"
Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$WORK/runtime
trayer --edge bottom --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
PIDS+=($!)
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
PIDS+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export SPOOLEX_WINDOWS_DIR=$WORK/windows
sleep 1

"$APP" "/K=$WORK/KELVOR" "/U=E2E" >"$WORK/spoolex.log" 2>&1 &
APP_PID=$!
PIDS+=($APP_PID)

rc=0
/usr/bin/python3 "$HERE/window_e2e.py" "$DEPARTMENT" "$PRINTER" "$FORM" || rc=1

# A label job of the new department, as a scanner would insert it: printed on the chosen printer
# within a few polling intervals, then deleted.
if [ $rc = 0 ]; then
    stored=$(value "SELECT CONCAT(TRIM(PARAMTEXT1), '|') FROM tarparam WHERE PARAMVARIANTE='7$DEPARTMENT'
                    AND PARAMNAME IN ('PrintPrn', 'PrintFrm') ORDER BY PARAMNAME DESC" | tr -d '\n')
    [ "$stored" = "$PRINTER|$FORM|" ] || { echo "e2e: stored printer and form '$stored'"; rc=1; }
    before=$(ls "$RAW_DIR" | wc -l)
    sql "INSERT INTO spoolex (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, INVENTARNR)
         VALUES (0, '$DEPARTMENT', 0, 7, 'SCANNER', NOW(), 'INV-1')" || rc=1
    printed=0
    for _ in $(seq 150); do
        left=$(value "SELECT COUNT(*) FROM spoolex WHERE INVENTARNR='INV-1'")
        after=$(ls "$RAW_DIR" | wc -l)
        if [ "$left" = 0 ] && [ "$after" -gt "$before" ]; then printed=1; break; fi
        sleep 0.1
    done
    if [ $printed = 1 ]; then
        echo "e2e: label job of $DEPARTMENT printed on $PRINTER"
    else
        echo "e2e: the label job of $DEPARTMENT was not printed on $PRINTER"
        sql "SELECT ID, PRINTSTATUS, HINWEIS FROM spoolex" || true
        rc=1
    fi
fi

# The orderly end on SIGTERM.
kill -TERM "$APP_PID"
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then
    echo "e2e: spoolex did not end on SIGTERM"; rc=1
else
    wait "$APP_PID"; app_rc=$?
    [ "$app_rc" = 0 ] || { echo "e2e: spoolex ended with $app_rc"; rc=1; }
fi
if ! head -n 1 "$WORK/SpoolexProtokoll.txt" 2>/dev/null | grep -q "Programm beendet"; then
    echo "e2e: the protocol was not saved at the end"; rc=1
fi
if ! grep -q "^chkDruckJobDelete=" "$WORK/KELVOR.INI"; then
    echo "e2e: the settings were not stored at the end"; rc=1
fi
if [ $rc != 0 ]; then
    echo "--- spoolex output"; cat "$WORK/spoolex.log"
fi
exit $rc
