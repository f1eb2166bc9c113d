#!/usr/bin/env bash
# Packs the build tree with scripts/package.sh and checks what the package holds and declares.
set -euo pipefail
SOURCE=$1
BUILD=$2
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
deb=$(SPOOLEX_PACKAGE_DIR=$OUT bash "$SOURCE/scripts/package.sh" "$BUILD" | tail -n1)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
expect_file() {
    grep -qx "\./$1" <<<"$contents" || { echo "missing in package: /$1"; fail=1; }
}
expect_field() { # field, extended regular expression
    local value
    value=$(dpkg-deb -f "$deb" "$1")
    grep -Eq "$2" <<<"$value" || { echo "field $1 is \"$value\", expected /$2/"; fail=1; }
}
expect_file usr/bin/spoolex
expect_file usr/share/spoolex/help/Spoolex_Bedienungsanleitung_Hauptfenster.html
expect_file usr/share/applications/spoolex.desktop
expect_file usr/share/icons/hicolor/scalable/apps/spoolex.svg
expect_file usr/lib/systemd/system/spoolex.service
expect_file etc/default/spoolex
grep -q '^\./usr/share/spoolex/templates/.*\.fr3$' <<<"$contents" || { echo "no templates"; fail=1; }
if grep -q '^\./usr/local/\|^\./root/\|/build/' <<<"$contents"; then
    echo "files outside the package layout:"; grep '^\./usr/local/\|^\./root/\|/build/' <<<"$contents"; fail=1
fi
expect_field Package '^spoolex$'
expect_field Depends 'libqt6core6'
expect_field Depends 'libqt6httpserver6'
expect_field Depends 'libzint'
expect_field Depends 'libcups2'
expect_field Depends 'libsystemd0'
expect_field Depends 'unixodbc'
expect_field Depends 'libqt6sql6-odbc'
expect_field Recommends 'odbc-mariadb'
expect_field Recommends 'tdsodbc'

# Maintainer scripts and the unit: a system user, never root; the sandbox and the watchdog.
control=$(mktemp -d -p "$OUT")
dpkg-deb -e "$deb" "$control"
grep -q 'adduser --system' "$control/postinst" || { echo "postinst creates no system user"; fail=1; }
grep -qx '/etc/default/spoolex' "$control/conffiles" || { echo "/etc/default/spoolex is no conffile"; fail=1; }
files=$(mktemp -d -p "$OUT")
dpkg-deb -x "$deb" "$files"
unit=$files/usr/lib/systemd/system/spoolex.service
for line in 'Type=notify' 'User=spoolex' 'NoNewPrivileges=yes' 'ProtectSystem=strict' 'PrivateTmp=yes' \
    'ProtectHome=yes' 'Restart=on-failure' 'EnvironmentFile=/etc/default/spoolex'; do
    grep -qx "$line" "$unit" || { echo "unit lacks $line"; fail=1; }
done
grep -q '^WatchdogSec=' "$unit" || { echo "unit has no watchdog"; fail=1; }
grep -q '^ReadWritePaths=' "$unit" || { echo "unit has no ReadWritePaths"; fail=1; }
"$files/usr/bin/spoolex" --version | grep -Eq '^spoolex [0-9]+\.[0-9]+\.[0-9]+\.[0-9]{4}$' ||
    { echo "spoolex --version"; fail=1; }
exit $fail
