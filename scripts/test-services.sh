#!/usr/bin/env bash
# Private services for the tests, all on this machine and all below one folder:
#   - a MariaDB server on 127.0.0.1 (own port, own socket) with the database
#     `spoolex` loaded from db/mariadb/schema.sql and the user spoolex/spoolpw;
#   - a unixODBC configuration (drivers and the DSN SpoolexTest) that applies
#     only to processes given ODBCSYSINI/ODBCINI;
#   - a CUPS scheduler listening on a socket only, with the queues
#     "Spoolex-PDF" (cups-pdf) and "Spoolex-RAW" (keeps every job's bytes).
#
# Usage: scripts/test-services.sh start|stop|restart-db|stop-db|start-db|status
#   start       (re)starts everything; the database is recreated empty
#               (schema only) and the print queues begin without jobs
#   stop        stops whatever runs; safe to repeat
#   restart-db  stops and starts the database server, keeping its data
#               (simulates a server restart under an open connection)
#   stop-db     stops only the database server, keeping its data
#   start-db    starts it again after stop-db, on the same port (a database
#               server that comes up after its clients)
#   status      tells what runs
#
# Folder: $SPOOLEX_TEST_SERVICES_DIR if set, else <build>/test-services with
# <build> = $SPOOLEX_BUILD_DIR or the repository's build/.
# `start` writes the clients' settings as KEY=VALUE lines to <folder>/env.
# Nothing global is changed, with one exception: cups-pdf reads its settings
# from a path compiled into it, /etc/cups/cups-pdf-<queue id>.conf, so that one
# file is written at start and removed at stop.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=SPOOLEX_BUILD_DIR,SPOOLEX_TEST_SERVICES_DIR bash "$0" "$@"
fi

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ -n "${SPOOLEX_TEST_SERVICES_DIR:-}" ]; then
    BASE=$SPOOLEX_TEST_SERVICES_DIR
else
    BASE=${SPOOLEX_BUILD_DIR:-$ROOT/build}/test-services
fi
mkdir -p "$BASE"
BASE=$(cd "$BASE" && pwd)

DB_NAME=spoolex
DB_USER=spoolex
DB_PASSWORD=spoolpw
DB_FIRST_PORT=33306
DSN_NAME=SpoolexTest
PDF_QUEUE=Spoolex-PDF
RAW_QUEUE=Spoolex-RAW

MY=$BASE/mariadb
CU=$BASE/cups
ODBC=$BASE/odbc
PDF_DIR=$BASE/pdf
RAW_DIR=$BASE/raw
ENV_FILE=$BASE/env

# Unix socket paths are limited to 107 bytes; a deep build folder gets its
# sockets in a short folder below /tmp, named after the services folder.
RUN=$BASE/run
if [ ${#RUN} -gt 80 ]; then
    RUN=/tmp/spoolex-run-$(printf '%s' "$BASE" | md5sum | cut -c1-10)
fi
DB_SOCKET=$RUN/mysqld.sock
CUPS_SOCKET=$RUN/cups.sock

# cups-pdf finds its settings by the queue's device URI cups-pdf:/<id>; the id
# is unique per services folder so that parallel instances do not share it.
CUPS_PDF_ID=spoolex-$(printf '%s' "$BASE" | md5sum | cut -c1-8)
CUPS_PDF_CONF=/etc/cups/cups-pdf-$CUPS_PDF_ID.conf

say() { echo "test-services: $*"; }
fail() { echo "test-services: ERROR: $*" >&2; exit 1; }

# A process counts as running when it exists and is not a zombie (an exited
# child that nobody reaped yet).
pid_running() {
    local pid=$1 state
    [ -n "$pid" ] || return 1
    state=$(ps -o stat= -p "$pid" 2>/dev/null | tr -d ' ') || return 1
    [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}

pid_from_file() { [ -f "$1" ] && tr -dc '0-9' < "$1" || true; }

# stop_pid <pid file> <name>: TERM, wait up to 30 s, then KILL.
stop_pid() {
    local file=$1 name=$2 pid i
    pid=$(pid_from_file "$file")
    if pid_running "$pid"; then
        kill -TERM "$pid" 2>/dev/null || true
        for ((i = 0; i < 300; i++)); do
            pid_running "$pid" || break
            sleep 0.1
        done
        if pid_running "$pid"; then
            say "$name did not stop within 30 s; killing it"
            kill -KILL "$pid" 2>/dev/null || true
            sleep 0.2
        fi
    fi
    rm -f "$file"
}

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# ---------------------------------------------------------------- MariaDB

mariadb_pid() { pid_from_file "$MY/mysqld.pid"; }

mariadb_admin() {
    mariadb --no-defaults --default-character-set=utf8mb4 --protocol=socket --socket="$DB_SOCKET" -uroot "$@"
}

mariadb_ping() {
    mariadb-admin --no-defaults --protocol=tcp -h127.0.0.1 -P"$(cat "$MY/port")" \
        -u"$DB_USER" -p"$DB_PASSWORD" --connect-timeout=2 ping >/dev/null 2>&1
}

mariadb_launch() {
    local port=$1 pid i
    mkdir -p "$RUN"
    echo "$port" > "$MY/port"
    # sql_mode: the server's defaults plus PAD_CHAR_TO_FULL_LENGTH, so that
    # CHAR(n) values come back padded with blanks to their full length (the
    # service must cope with that in the parameter table).
    setsid mariadbd --no-defaults --user=root \
        --datadir="$MY/data" --socket="$DB_SOCKET" --pid-file="$MY/mysqld.pid" \
        --log-error="$MY/mysqld.err" --bind-address=127.0.0.1 --port="$port" \
        --skip-name-resolve --character-set-server=utf8mb4 \
        --collation-server=utf8mb4_unicode_ci \
        --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION,PAD_CHAR_TO_FULL_LENGTH \
        --innodb-buffer-pool-size=64M --innodb-flush-log-at-trx-commit=2 \
        --skip-log-bin --init-file="$MY/init.sql" \
        </dev/null >>"$MY/mysqld.out" 2>&1 &
    pid=$!
    echo "$pid" > "$MY/mysqld.pid"
    for ((i = 0; i < 300; i++)); do
        mariadb_ping && return 0
        pid_running "$pid" || break
        sleep 0.1
    done
    tail -n 20 "$MY/mysqld.err" >&2 2>/dev/null || true
    fail "MariaDB did not answer on 127.0.0.1:$port within 30 s (log: $MY/mysqld.err)"
}

mariadb_start() {
    local port
    mkdir -p "$MY"
    if [ ! -d "$MY/data/mysql" ]; then
        rm -rf "$MY/data"
        mariadb-install-db --no-defaults --user=root --datadir="$MY/data" \
            --auth-root-authentication-method=normal --skip-test-db \
            --skip-name-resolve >"$MY/install.log" 2>&1 \
            || { tail -n 20 "$MY/install.log" >&2; fail "mariadb-install-db failed (log: $MY/install.log)"; }
    fi
    # Read at every server start: the test user exists whatever happened to
    # the data folder in between.
    cat > "$MY/init.sql" <<EOF
CREATE DATABASE IF NOT EXISTS \`$DB_NAME\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
CREATE USER IF NOT EXISTS '$DB_USER'@'%' IDENTIFIED BY '$DB_PASSWORD';
GRANT ALL PRIVILEGES ON \`$DB_NAME\`.* TO '$DB_USER'@'%';
GRANT ALL PRIVILEGES ON \`${DB_NAME}\\_%\`.* TO '$DB_USER'@'%';
EOF
    port=$DB_FIRST_PORT
    while port_in_use "$port"; do
        port=$((port + 1))
        [ "$port" -lt $((DB_FIRST_PORT + 100)) ] || fail "no free port in $DB_FIRST_PORT..$((DB_FIRST_PORT + 99))"
    done
    mariadb_launch "$port"
    # Fresh database with the product tables for every test run.
    { echo "DROP DATABASE IF EXISTS \`$DB_NAME\`;"
      echo "CREATE DATABASE \`$DB_NAME\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;"
    } | mariadb_admin || fail "cannot recreate database $DB_NAME"
    mariadb_admin "$DB_NAME" < "$ROOT/db/mariadb/schema.sql" || fail "cannot load db/mariadb/schema.sql"
    say "MariaDB ready on 127.0.0.1:$port, database $DB_NAME, user $DB_USER"
}

mariadb_stop() { stop_pid "$MY/mysqld.pid" MariaDB; }

mariadb_restart() {
    [ -f "$MY/port" ] || fail "MariaDB was never started here ($MY)"
    pid_running "$(mariadb_pid)" || fail "MariaDB is not running; use start"
    mariadb_stop
    local port
    port=$(cat "$MY/port")
    # Another process may have taken the port in between; that is an error
    # here, since clients hold the old port.
    port_in_use "$port" && fail "port $port was taken while the database was down"
    mariadb_launch "$port"
    say "MariaDB restarted on 127.0.0.1:$port"
}

mariadb_start_again() {
    [ -f "$MY/port" ] || fail "MariaDB was never started here ($MY)"
    if pid_running "$(mariadb_pid)"; then
        say "MariaDB runs already"
        return 0
    fi
    local port
    port=$(cat "$MY/port")
    port_in_use "$port" && fail "port $port was taken while the database was down"
    mariadb_launch "$port"
    say "MariaDB started again on 127.0.0.1:$port"
}

# ---------------------------------------------------------------- ODBC

find_odbc_driver() {
    local lib
    for lib in "/usr/lib/$(uname -m)-linux-gnu/odbc/$1" "/usr/lib/odbc/$1" "/usr/lib64/$1" "/usr/lib/$1"; do
        [ -f "$lib" ] && { echo "$lib"; return 0; }
    done
    return 1
}

odbc_write() {
    local maria tds sqlite
    mkdir -p "$ODBC"
    maria=$(find_odbc_driver libmaodbc.so) || fail "MariaDB ODBC driver libmaodbc.so not found (package odbc-mariadb)"
    {
        echo "[MariaDB Unicode]"
        echo "Description=MariaDB Connector/ODBC (Unicode)"
        echo "Driver=$maria"
        echo "Threading=0"
        echo
        echo "; The same driver under the name that the MySQL driver connection"
        echo "; string of the service asks for."
        echo "[MySQL ODBC 3.51 Driver]"
        echo "Description=MariaDB Connector/ODBC registered as MySQL ODBC 3.51 Driver"
        echo "Driver=$maria"
        echo "Threading=0"
        if tds=$(find_odbc_driver libtdsodbc.so); then
            echo
            echo "[FreeTDS]"
            echo "Description=FreeTDS (SQL Server)"
            echo "Driver=$tds"
        fi
        if sqlite=$(find_odbc_driver libsqlite3odbc.so); then
            echo
            echo "[SQLite3]"
            echo "Description=SQLite3 ODBC driver"
            echo "Driver=$sqlite"
        fi
    } > "$ODBC/odbcinst.ini"
    # System DSNs. No user or password here: clients pass UID/PWD.
    cat > "$ODBC/odbc.ini" <<EOF
[$DSN_NAME]
Description=Spoolex test database
Driver=MariaDB Unicode
Server=127.0.0.1
Port=$(cat "$MY/port")
Database=$DB_NAME
EOF
    # ODBCINI names the user DSN file; an empty one keeps ~/.odbc.ini out.
    : > "$ODBC/user-odbc.ini"
}

# ---------------------------------------------------------------- CUPS

cups_pid() { pid_from_file "$CU/cupsd.pid"; }

cups_start() {
    local d pid i
    rm -rf "$CU" "$PDF_DIR" "$RAW_DIR"
    mkdir -p "$CU"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log,serverbin,cups-pdf-spool,gstmp} \
        "$RUN" "$PDF_DIR" "$RAW_DIR"
    chgrp lp "$CU/spool" && chmod 0710 "$CU/spool"
    chgrp lp "$CU/spool/tmp" && chmod 1770 "$CU/spool/tmp"
    chmod 0777 "$CU/cups-pdf-spool" "$CU/gstmp"
    chmod 0755 "$PDF_DIR" "$RAW_DIR"

    # The scheduler's helper programs: the system's, plus our backend. A
    # backend that only root may run (0700) is run as root by CUPS.
    for d in /usr/lib/cups/*; do
        [ "$(basename "$d")" = backend ] && continue
        ln -s "$d" "$CU/serverbin/$(basename "$d")"
    done
    mkdir -p "$CU/serverbin/backend"
    for d in /usr/lib/cups/backend/*; do
        ln -s "$d" "$CU/serverbin/backend/$(basename "$d")"
    done
    cc -O2 -o "$CU/serverbin/backend/spoolex-raw" "$ROOT/scripts/cups/spoolex-raw.c" ||
        fail "cannot build the test backend scripts/cups/spoolex-raw.c"
    chmod 0700 "$CU/serverbin/backend/spoolex-raw"

    cat > "$CU/etc/cups-files.conf" <<EOF
SystemGroup root lpadmin
ServerRoot $CU/etc
RequestRoot $CU/spool
TempDir $CU/spool/tmp
CacheDir $CU/cache
StateDir $CU/state
ServerBin $CU/serverbin
ErrorLog $CU/log/error_log
AccessLog $CU/log/access_log
PageLog $CU/log/page_log
Printcap $CU/printcap
FileDevice Yes
EOF
    cat > "$CU/etc/cupsd.conf" <<EOF
LogLevel info
Listen $CUPS_SOCKET
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
PreserveJobFiles No
MaxJobs 0
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    # Written here because cups-pdf reads this path and no other (see top).
    cat > "$CUPS_PDF_CONF" <<EOF
# Written by $ROOT/scripts/test-services.sh for $BASE; removed at stop.
Out $PDF_DIR
AnonDirName $PDF_DIR
Label 1
Spool $CU/cups-pdf-spool
Log $CU/log
GSTmp $CU/gstmp
UserUMask 0022
EOF

    setsid cupsd -c "$CU/etc/cupsd.conf" -s "$CU/etc/cups-files.conf" -f \
        </dev/null >>"$CU/log/cupsd.out" 2>&1 &
    pid=$!
    echo "$pid" > "$CU/cupsd.pid"
    export CUPS_SERVER=$CUPS_SOCKET
    for ((i = 0; i < 200; i++)); do
        lpstat -r 2>/dev/null | grep -q 'is running' && break
        pid_running "$pid" || { cat "$CU/log/cupsd.out" "$CU/log/error_log" >&2 2>/dev/null || true; fail "cupsd ended at start (log: $CU/log)"; }
        sleep 0.1
    done
    lpstat -r 2>/dev/null | grep -q 'is running' || fail "CUPS scheduler did not answer on $CUPS_SOCKET within 20 s (log: $CU/log)"

    # PDF queue: the stock cups-pdf PPD drops copies unless the PPD says the
    # driver makes the copies itself (then CUPS repeats the pages).
    sed '/^\*LanguageLevel/a *cupsManualCopies: True' /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd > "$CU/Spoolex-PDF.ppd"
    lpadmin -p "$PDF_QUEUE" -E -v "cups-pdf:/$CUPS_PDF_ID" -P "$CU/Spoolex-PDF.ppd" \
        -D "Spoolex test PDF printer" || fail "cannot create queue $PDF_QUEUE"
    lpadmin -p "$RAW_QUEUE" -E -v "spoolex-raw:$RAW_DIR" -m raw \
        -D "Spoolex test raw printer" 2>/dev/null || fail "cannot create queue $RAW_QUEUE"
    # Default destination: the PDF queue, so that a print that falls back to
    # the default printer leaves a visible file instead of vanishing.
    lpadmin -d "$PDF_QUEUE" || fail "cannot set the default destination"
    for i in "$PDF_QUEUE" "$RAW_QUEUE"; do
        lpstat -p "$i" >/dev/null 2>&1 || fail "queue $i is missing after set-up"
    done
    say "CUPS ready on $CUPS_SOCKET with queues $PDF_QUEUE ($PDF_DIR) and $RAW_QUEUE ($RAW_DIR)"
}

cups_stop() {
    stop_pid "$CU/cupsd.pid" cupsd
    rm -f "$CUPS_PDF_CONF"
}

# ---------------------------------------------------------------- env file

env_write() {
    cat > "$ENV_FILE.part" <<EOF
SPOOLEX_TEST_SERVICES_DIR=$BASE
SPOOLEX_TEST_SERVICES_SCRIPT=$ROOT/scripts/test-services.sh
SPOOLEX_TEST_MYSQL_HOST=127.0.0.1
SPOOLEX_TEST_MYSQL_PORT=$(cat "$MY/port")
SPOOLEX_TEST_MYSQL_DB=$DB_NAME
SPOOLEX_TEST_MYSQL_USER=$DB_USER
SPOOLEX_TEST_MYSQL_PASSWORD=$DB_PASSWORD
SPOOLEX_TEST_MYSQL_SOCKET=$DB_SOCKET
SPOOLEX_TEST_DSN=$DSN_NAME
ODBCSYSINI=$ODBC
ODBCINI=$ODBC/user-odbc.ini
CUPS_SERVER=$CUPS_SOCKET
SPOOLEX_TEST_PDF_PRINTER=$PDF_QUEUE
SPOOLEX_TEST_RAW_PRINTER=$RAW_QUEUE
SPOOLEX_TEST_PDF_DIR=$PDF_DIR
SPOOLEX_TEST_RAW_DIR=$RAW_DIR
EOF
    mv -f "$ENV_FILE.part" "$ENV_FILE"
    chmod 0644 "$ENV_FILE"
}

status() {
    local rc=0
    if pid_running "$(mariadb_pid)"; then
        echo "MariaDB: running (pid $(mariadb_pid), 127.0.0.1:$(cat "$MY/port"))"
    else
        echo "MariaDB: stopped"; rc=1
    fi
    if pid_running "$(cups_pid)"; then
        echo "CUPS: running (pid $(cups_pid), $CUPS_SOCKET)"
    else
        echo "CUPS: stopped"; rc=1
    fi
    [ -f "$ENV_FILE" ] && echo "env: $ENV_FILE"
    return $rc
}

stop_all() {
    cups_stop
    mariadb_stop
    rm -f "$ENV_FILE"
    # The short socket folder below /tmp is ours alone.
    [ "$RUN" = "$BASE/run" ] || rm -rf "$RUN"
}

case "${1:-}" in
    start)
        stop_all
        mariadb_start
        odbc_write
        cups_start
        env_write
        say "settings in $ENV_FILE:"
        cat "$ENV_FILE"
        ;;
    stop)
        stop_all
        say "stopped"
        ;;
    restart-db)
        mariadb_restart
        ;;
    stop-db)
        mariadb_stop
        say "MariaDB stopped"
        ;;
    start-db)
        mariadb_start_again
        ;;
    status)
        status
        ;;
    *)
        echo "Usage: $0 start|stop|restart-db|stop-db|start-db|status" >&2
        exit 2
        ;;
esac
