#!/bin/sh
# qzsvc's install and remove through the real program: a unit that cannot
# be written fails the install with a message and status 1 and keeps no
# service; a unit written at install is removed with the service without
# the unit folder given again; a unit that cannot be removed fails the
# removal and keeps the service. The service runs as the built-in account,
# so no user is made and nothing is handed over.
# Usage: qzsvc_command_line.sh QZSVC (run in a world of its own: QZ_WINDIR set)
set -u
qzsvc=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${QZ_WINDIR:-}" ] || fail "QZ_WINDIR is not set"
mkdir -p "$QZ_WINDIR"
printf '[QZServer]\r\nServiceUser=LocalSystem\r\n' > "$QZ_WINDIR/QZ.INI"
mkdir -p bases && : > bases/Demo.QZB
structure="$work/bases/Demo.QZB"

: > plain
"$qzsvc" install /usr/bin/true "$structure" --unit-dir "$work/plain/units" > out.txt 2> err.txt && fail "install without its unit succeeded"
grep -q 'writing the systemd unit failed' err.txt || fail "message: $(cat err.txt)"
grep -q installed out.txt && fail "said installed: $(cat out.txt)"
[ -z "$("$qzsvc" list)" ] || fail "a service was kept: $("$qzsvc" list)"

"$qzsvc" install /usr/bin/true "$structure" --unit-dir units > out.txt 2> err.txt || fail "install: $(cat err.txt)"
unit=$(ls units/*.service 2> /dev/null)
[ -f "$unit" ] || fail "no unit written"
cd / && "$qzsvc" remove "$structure" 2> "$work/err.txt" || fail "remove: $(cat "$work/err.txt")"
cd "$work" || exit 1
[ -e "$unit" ] && fail "the unit was left behind"

"$qzsvc" install /usr/bin/true "$structure" --unit-dir units > /dev/null 2> err.txt || fail "install again: $(cat err.txt)"
rm "$unit" && mkdir -p "$unit/in" || exit 1
"$qzsvc" remove "$structure" 2> err.txt && fail "remove with its unit in the way succeeded"
grep -q 'removing the systemd unit failed' err.txt || fail "message: $(cat err.txt)"
[ -n "$("$qzsvc" list)" ] || fail "the service went without its unit"
rm -r "$unit"
"$qzsvc" remove "$structure" 2> err.txt || fail "remove once the unit is gone: $(cat err.txt)"
[ -z "$("$qzsvc" list)" ] || fail "the service is still listed"
echo "qzsvc install and remove: ok"
