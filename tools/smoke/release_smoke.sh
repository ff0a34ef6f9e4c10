#!/usr/bin/env bash
# Starts a built QZServer as `make run` does (the demo database beside the
# program) and checks what a newcomer meets first: the greeting on the
# client/server port, a login over the client protocol, a page from the web
# port, and a clean quit on SIGTERM within 10 seconds.
#
# Usage: tools/smoke/release_smoke.sh [path/to/QZServer]
#        (default: build/release/shell/QZServer)
#
# The server gets free loopback ports and a temporary settings folder (HOME,
# QZ_WINDIR and the XDG folders all point into it), so the user's own
# settings are never touched; the demo database is the one beside the
# program, as with `make run`. Answers 0 when every step passed, 1 with the
# failing step on the standard error otherwise.
set -euo pipefail

server=${1:-build/release/shell/QZServer}
if [[ ! -x $server ]]; then
  echo "release smoke: FAIL: no program at $server (build it with: make release)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qzsmoke.XXXXXX")
pid=
cleanup() {
  if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "release smoke: FAIL: $*" >&2
  echo "--- server output:" >&2
  cat "$work/out" "$work/err" >&2 2>/dev/null || true
  exit 1
}

# Two ports the kernel finds free now (both held at once, so they differ);
# another program may take one before the server binds it, which the wait
# below then reports.
ports=$(python3 -c '
import socket
held = [socket.socket() for _ in range(2)]
for s in held:
    s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in held])') || fail "no free ports found"
read -r client_port web_port <<<"$ports"

mkdir -p "$work/home" "$work/settings" "$work/config" "$work/data" "$work/cache" "$work/state" "$work/run"
chmod 700 "$work/run"
# Unset: what would move it off loopback or make it a service.
env -u QZ_LISTEN_ADDRESS -u QZ_SERVICE -u NOTIFY_SOCKET HOME="$work/home" QZ_WINDIR="$work/settings" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_STATE_HOME="$work/state" \
  XDG_RUNTIME_DIR="$work/run" QZ_CLIENT_PORT="$client_port" QZ_WEB_PORT="$web_port" \
  "$server" >"$work/out" 2>"$work/err" </dev/null &
pid=$!

# The program prints both addresses once its database process has published
# them; the first start also makes the demo database.
for ((tenths = 0; tenths < 600; ++tenths)); do
  grep -q "web server on 127.0.0.1:$web_port" "$work/out" 2>/dev/null &&
    grep -q "listening on 127.0.0.1:$client_port" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the server ended before it listened on $client_port and $web_port"
  sleep 0.1
done
((tenths < 600)) || fail "the server did not listen on $client_port and $web_port within 60 s"

# The greeting, the link's open and a login with the demo's designer (no
# password), then a ping as the logged-in client.
python3 - "$client_port" <<'PY' || fail "the client/server port $client_port (the step above)"
import socket, struct, sys

LOGIN, PING = 44, 195
FRAME_OPEN, FRAME_CLOSE, FRAME_DATA = 1, 2, 3

def frame(kind, value):
    # Type, connection 1, length or value, then the four check bytes.
    return struct.pack(">BxHI4B", kind, 1, value, 1, 2, 3, 4)

def exactly(sock, n):
    data = b""
    while len(data) < n:
        piece = sock.recv(n - len(data))
        if not piece:
            raise ConnectionError(f"the server closed the link after {len(data)} of {n} bytes")
        data += piece
    return data

def data_frame(sock):
    while True:
        kind, length = struct.unpack(">BxxxI4x", exactly(sock, 12))
        if kind == FRAME_CLOSE:
            raise ConnectionError("the server closed the connection")
        if kind == FRAME_DATA:
            return exactly(sock, length)

def request(sock, code, body=b""):
    # A 6-byte request header (code, body length; little-endian), then the body.
    out = frame(FRAME_DATA, 6) + struct.pack("<hI", code, len(body))
    if body:
        out += frame(FRAME_DATA, len(body)) + body
    sock.sendall(out)
    reply = data_frame(sock)
    if len(reply) != 6:
        sys.exit(f"request {code}: a reply header of {len(reply)} bytes")
    status, length = struct.unpack("<hi", reply)
    data = data_frame(sock) if length > 0 else b""
    return status, data

def slot(text):
    raw = text.encode("latin-1")
    return bytes([len(raw)]) + raw + bytes(31 - len(raw))

step = "connect"

def session(port):
    sock = socket.create_connection(("127.0.0.1", port), timeout=10)
    greet(sock)
    log_in(sock)
    sock.close()

def greet(sock):
    global step
    step = "greeting"
    size, version, name_length = struct.unpack(">IIB", exactly(sock, 9))
    name = exactly(sock, 63)[:name_length]
    if size != 72 or version != 2 or not name:
        sys.exit(f"greeting: size {size}, version {version}, name {name!r}")
    print(f"release smoke: greeting from {name.decode('latin-1')!r}")

def log_in(sock):
    global step
    step = "open"
    sock.sendall(frame(FRAME_OPEN, 0))
    accepted = data_frame(sock)
    if len(accepted) != 2 or accepted[0] != 0xFF:
        sys.exit(f"the connection was not accepted: {accepted.hex()}")
    # Station, user, password and process names in 32-byte slots, then the
    # API-client byte.
    step = "login"
    login = slot("smoke") + slot("Designer") + slot("") + slot("release smoke") + b"\0"
    status, token = request(sock, LOGIN, login)
    if status != 0 or len(token) != 16:
        sys.exit(f"login: status {status}, {len(token)} bytes of session token")
    step = "ping"
    status, _ = request(sock, PING)
    if status != 0:
        sys.exit(f"ping after the login: status {status}")
    print("release smoke: logged in as Designer")

try:
    session(int(sys.argv[1]))
except OSError as error:
    # A timeout included: the server did not answer within 10 s.
    sys.exit(f"{step}: {error or type(error).__name__}")
PY

page=$(curl -fsS --max-time 10 "http://127.0.0.1:$web_port/") || fail "no page from web port $web_port"
grep -qi "<html" <<<"$page" || fail "the web port's page is no HTML page: ${page:0:200}"
echo "release smoke: web page from port $web_port"

kill -TERM "$pid"
for ((tenths = 0; tenths < 100; ++tenths)); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the server still runs 10 s after SIGTERM"
status=0
wait "$pid" || status=$?
pid=
((status == 0)) || fail "the server quit with status $status after SIGTERM"
grep -q "QZServer: stopped" "$work/out" || fail "the server quit without its last line (QZServer: stopped)"
echo "release smoke: quit on SIGTERM; all steps passed"
