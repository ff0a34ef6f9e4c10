#!/bin/sh
# Requests per second for a cached 10 KB page over loopback, the web server
# beside nginx-light serving the same folder in the same run, both measured
# by ab with the same requests. Both bind 127.0.0.1 on free high ports.
#
#   bench/web/web_bench.sh BUILD_DIR [REQUESTS] [CONCURRENCY]
set -eu
build=${1:?build folder}
requests=${2:-20000}
concurrency=${3:-10}
work=$(mktemp -d)
trap 'kill $qz $ng 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
qz=0
ng=0

mkdir -p "$work/site" "$work/nginx"
python3 -c "import sys; sys.stdout.write('<HTML><BODY>' + 'x' * (10240 - 26) + '</BODY></HTML>')" > "$work/site/page.html"

free_port() {
  python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1]); s.close()"
}
qz_port=$(free_port)
ng_port=$(free_port)

"$build/bench/web/web_site_server" "$qz_port" "$work/site" > "$work/qz.out" 2>&1 &
qz=$!

cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  open_file_cache max=100;
  server {
    listen 127.0.0.1:$ng_port;
    root $work/site;
    default_type text/html;
  }
}
CONF
nginx -c "$work/nginx/nginx.conf" -p "$work/nginx" &
ng=$!

for port in $qz_port $ng_port; do
  tries=0
  until curl -s -o /dev/null "http://127.0.0.1:$port/page.html"; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || { echo "server on $port did not answer" >&2; exit 1; }
    sleep 0.1
  done
done

rate() {
  ab -q -n "$requests" -c "$concurrency" "http://127.0.0.1:$1/page.html" 2>/dev/null |
    awk '/Requests per second/ {print $4} /Failed requests/ {failed=$3} END {if (failed) print "failed " failed > "/dev/stderr"}'
}
printf 'server\trequests\tconcurrency\trequests_per_second\n'
printf 'qzserver\t%s\t%s\t%s\n' "$requests" "$concurrency" "$(rate "$qz_port")"
printf 'nginx-light\t%s\t%s\t%s\n' "$requests" "$concurrency" "$(rate "$ng_port")"
