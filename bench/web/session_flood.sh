#!/bin/sh
# A crowd of first visits against a database that keeps web sessions, and a
# sessionless page asked for beside it: the page's rate on the quiet server,
# after the crowd, and the server's memory (RSS) before, at the peak and once
# the crowd's sessions have timed out. The database is made by qzdb; the
# real QZServer serves it on free loopback ports.
#
#   bench/web/session_flood.sh BUILD_DIR [VISITS] [SESSIONS_PER_ADDRESS]
#
# VISITS (13000) requests for "/" come 20 at a time; each starts a session
# while the bounds allow, 503 past them. SESSIONS_PER_ADDRESS (the server's
# default when empty) is given as WEBSESSIONSPERADDRESS and WEBSESSIONS, so
# a large value lets every visit keep a session until its time-out (10 s).
set -eu
build=${1:?build folder}
visits=${2:-13000}
per_address=${3:-}
work=$(mktemp -d)
qz=0
trap 'kill $qz 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

for folder in Windows home config data cache run db; do mkdir -m 700 -p "$work/$folder"; done
{
  echo "[QZServer]"
  if [ -n "$per_address" ]; then
    echo "WEBSESSIONS=$per_address"
    echo "WEBSESSIONSPERADDRESS=$per_address"
  fi
} > "$work/Windows/QZ.INI"
cat > "$work/flood.qzdb" <<'DESC'
database "Flood"
table Visits
  field Id longint indexed
end
web
  WebNoContext off
  xtimeoutw 600
  WebLog 0
end
DESC

export QZ_WINDIR="$work/Windows" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run"
structure=$("$build/tools/qzdb/qzdb" "$work/flood.qzdb" "$work/db" | tail -n 1)

free_port() {
  python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1]); s.close()"
}
web_port=$(free_port)
QZ_LISTEN_ADDRESS=127.0.0.1 QZ_CLIENT_PORT=$(free_port) QZ_WEB_PORT=$web_port \
  "$build/shell/QZServer" "$structure" > "$work/server.out" 2>&1 &
qz=$!
tries=0
until curl -s -o /dev/null "http://127.0.0.1:$web_port/QZBLANK"; do
  tries=$((tries + 1))
  [ $tries -lt 200 ] || { echo "the server did not answer" >&2; cat "$work/server.out" >&2; exit 1; }
  sleep 0.1
done

rss_mb() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$qz/status"; }
# ab's rate, and the replies that were not 2xx.
ask() {
  ab -q -n "$1" -c "$2" "http://127.0.0.1:$web_port$3" > "$work/ab.out" 2>/dev/null || true
  awk '/Requests per second/ {rate=$4} /Non-2xx responses/ {other=$3}
       END {printf "%s\t%s", rate, other ? other : 0}' "$work/ab.out"
}
# A short run is at the mercy of the machine's other work: the median of five.
ask5() {
  for run in 1 2 3 4 5; do ask "$@"; echo; done | sort -n | sed -n 3p
}

# Sessions started since the web server's start, from its statistics page.
started() { curl -s "http://127.0.0.1:$web_port/QZSTATS" | awk -F': ' '/^Sessions:/ {print $2}' | tr -d '\r'; }

printf 'step\trequests\tconcurrency\trequests_per_second\tnot_2xx\trss_mb\n'
printf 'quiet /QZBLANK\t300\t10\t%s\t%s\n' "$(ask5 300 10 /QZBLANK)" "$(rss_mb)"
printf 'flood /\t%s\t20\t%s\t%s\n' "$visits" "$(ask "$visits" 20 /)" "$(rss_mb)"
printf 'after /QZBLANK\t300\t10\t%s\t%s\n' "$(ask5 300 10 /QZBLANK)" "$(rss_mb)"
printf 'sessions started: %s\n' "$(started)"
# The sessions time out after 600 ticks; their processes then end, and the
# scheduler hands their memory back within 600 more.
sleep 25
printf 'expired /QZBLANK\t300\t10\t%s\t%s\n' "$(ask5 300 10 /QZBLANK)" "$(rss_mb)"
