#!/usr/bin/env bash
# Pictures of the window for the README: starts spoolex on the demo SQLite database under a
# virtual screen (Xvfb) with a tray host (trayer) and writes PNGs of the three pages, the error
# panel, the template designer with the demo's label template and the tray menu to docs/screenshots/. Pages are switched through the accessibility bus,
# the tray menu is opened with a right click on the tray icon.
#
# Usage: scripts/screenshot.sh      (builds and prepares the demo like scripts/demo.sh)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
BUILD=${SPOOLEX_BUILD_DIR:-$ROOT/build}
DEMO=$BUILD/demo
APP=$BUILD/src/app/spoolex
OUT=$ROOT/docs/screenshots

SPOOLEX_DEMO_PREPARE_ONLY=1 bash scripts/demo.sh
cmake --build "$BUILD" -j2 --target spoolex

WORK=$(mktemp -d /tmp/spoolex-shots.XXXXXX)
PIDS=()
cleanup() {
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# The demo data plus a printed and a failed job, and printed jobs kept (grey rows).
DB=$DEMO/spoolex-demo.sqlite
sqlite3 -bail "$DB" <<SQL
DELETE FROM SPOOLEX;
INSERT INTO SPOOLEX (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, PRINTUSER, PRINTDATUM, PRINTUHRZEIT, DRUCKER, FORMULAR, INVENTARNR, Exemplare, FILIALE) VALUES
  (1, 'VERSAND', 10233, 1, 'MEIER',    datetime('now', 'localtime', '-2 hours'), 'SPOOLER', date('now', 'localtime'), '07:42', 'Versand-Laser', 'Lieferschein.frm', NULL, 1, '01'),
  (1, 'LAGER',   0,     7, 'SCANNER1', datetime('now', 'localtime', '-90 minutes'), 'SPOOLER', date('now', 'localtime'), '08:12', 'Etiketten-Zebra', 'Barcode-Etikett.fr3', 'INV-0998', 2, '01');
INSERT INTO SPOOLEX (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, HINWEIS, INVENTARNR, Exemplare, FILIALE) VALUES
  (2, 'MONTAGE', 10240, 1, 'SCANNER2', datetime('now', 'localtime', '-1 hours'), 'Abteilung "MONTAGE" nicht gefunden!', NULL, 1, '02');
INSERT INTO SPOOLEX (PRINTSTATUS, ABTEILUNG, NUMMER, PRINTART, EINGANGSUSER, EINGANGSDATUM, INVENTARNR, Exemplare, FILIALE) VALUES
  (0, 'LAGER',   0,    8, 'SCANNER1', datetime('now', 'localtime', '+1 days'), 'INV-1002', 2, '01'),
  (0, 'VERSAND', 5001, 4, 'MEIER',    datetime('now', 'localtime', '+1 days'), NULL,       1, '01');
SQL
# Own configuration: the demo's, with printed jobs kept, every kind shown and a long interval
# (the pictures show the queue as it stands).
sed -e 's/^checkBoxPruefzettel=1$/checkBoxPruefzettel=1\nchkDruckJobDelete=0\ncheckBoxLadeschein=1\ncheckBoxQrEtiketten=1/' \
    -e 's/^Database=Demo$/Database=Demo\nTimerInterval=100/' \
    -e "s|^editShowProtFile=.*|editShowProtFile=$WORK/SpoolexProtokoll.txt|" \
    "$DEMO/DEMO.INI" > "$WORK/SHOT.INI"

for n in $(seq 91 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$DISPLAY_NUMBER" ] && break; sleep 0.1; done
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The tray host at the bottom right.
trayer --edge bottom --align right --widthtype pixel --width 80 --height 28 --tint 0xdddddd --transparent false \
    >/dev/null 2>&1 &
PIDS+=($!)
eval "$(dbus-launch --sh-syntax)"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
PIDS+=($!)
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export SPOOLEX_WINDOWS_DIR=$WORK
sleep 1

"$APP" "/K=$WORK/SHOT" >"$WORK/spoolex.log" 2>&1 &
SPOOLEX_PID=$!
PIDS+=($SPOOLEX_PID)
sleep 3
WINDOW=$(xdotool search --name '^Druckservice für FastReport$' | head -n 1)
[ -n "$WINDOW" ] || { echo "screenshot: the window did not appear"; cat "$WORK/spoolex.log"; exit 1; }
xdotool windowmove "$WINDOW" 20 20

mkdir -p "$OUT"
shot() { sleep 0.8; import -window "$WINDOW" "$OUT/$1"; echo "screenshot: $OUT/$1"; }
/usr/bin/python3 scripts/atspi-press.py "Übersicht"
shot uebersicht.png
/usr/bin/python3 scripts/atspi-press.py "1 Fehler!"
shot fehlerhinweis.png
/usr/bin/python3 scripts/atspi-press.py "Fehlerhinweis schließen"
/usr/bin/python3 scripts/atspi-press.py "Formular-Einstellungen"
shot formular-einstellungen.png
# The designer on the barcode-label template of the selected department (LAGER), with the demo's
# article of the smallest inventory number; it is a window of its own, found as the program's
# visible window other than the main one.
/usr/bin/python3 scripts/atspi-press.py "Etikett (Barcode): Designer..."
DESIGNER=""
for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --pid "$SPOOLEX_PID" 2>/dev/null); do
        [ "$w" != "$WINDOW" ] || continue
        eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/W_/')"
        # Tool tips and menus are small; the designer fills much of the screen.
        if [ "$W_WIDTH" -ge 600 ] && [ "$W_HEIGHT" -ge 400 ]; then DESIGNER=$w; break 2; fi
    done
    sleep 0.2
done
if [ -n "$DESIGNER" ]; then
    xdotool windowmove "$DESIGNER" 20 20
    sleep 1.5
    import -window "$DESIGNER" "$OUT/designer-etikett.png"
    echo "screenshot: $OUT/designer-etikett.png"
    # Closed unchanged (Ctrl+W): nothing to save, no question.
    xdotool windowfocus --sync "$DESIGNER" 2>/dev/null || true
    xdotool key ctrl+w 2>/dev/null || true
    for _ in $(seq 25); do
        xdotool search --onlyvisible --pid "$SPOOLEX_PID" 2>/dev/null | grep -qx "$DESIGNER" || break
        sleep 0.2
    done
else
    echo "screenshot: the designer did not open (see $WORK/spoolex.log)" >&2
    # A box in its place (a build without the designer) would block the next pages.
    for w in $(xdotool search --onlyvisible --pid "$SPOOLEX_PID" 2>/dev/null); do
        [ "$w" = "$WINDOW" ] || xdotool key --window "$w" Escape 2>/dev/null || true
    done
    sleep 0.5
fi
/usr/bin/python3 scripts/atspi-press.py "Allgemeine Einstellungen"
shot allgemeine-einstellungen.png
/usr/bin/python3 scripts/atspi-press.py "Übersicht"
# "Beenden" puts the window away; the service lives on in the tray.
/usr/bin/python3 scripts/atspi-press.py "Beenden"
sleep 0.5

# The tray menu: a right click on the icon in the tray host.
TRAY=$(xdotool search --onlyvisible --class trayer | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$TRAY" | sed 's/^/TRAY_/')"
# trayer lines its icons up at its right end.
xdotool mousemove $((TRAY_X + TRAY_WIDTH - 12)) $((TRAY_Y + TRAY_HEIGHT / 2)) click 3
sleep 1
import -window root -crop 420x260+$((1600 - 420))+$((1000 - 260)) +repage "$OUT/tray-menue.png"
echo "screenshot: $OUT/tray-menue.png"
xdotool key Escape
