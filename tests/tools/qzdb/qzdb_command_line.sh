#!/bin/sh
# qzdb's command line: the first error as "DESCRIPTION: line N: message"
# with nothing left behind, the structure's path on success, existing files
# kept without -f; the example description of qzdb's README makes its
# database as written.
# Usage: qzdb_command_line.sh QZDB README
set -u
qzdb=$1
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME"
cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }

printf 'database Bad\ntable T\n  field F alpha 90\nend\n' > bad.txt
"$qzdb" bad.txt out 2> err.txt && fail "a bad description was accepted"
grep -qx 'bad.txt: line 3: an alpha field takes its length, 1 to 80' err.txt || fail "message: $(cat err.txt)"
[ -e out ] && fail "a failed run left its folder"

printf 'database Good\ntable T\n  field F longint indexed\nend\nrecords T\n  1\nend\n' > good.txt
made=$("$qzdb" good.txt out) || fail "a good description was refused"
[ "$made" = "$work/out/Good.QZB" ] || fail "printed $made"
[ -s out/Good.QZB ] && [ -s out/Good.QZD ] || fail "files missing"
"$qzdb" good.txt out 2> err.txt && fail "existing files were overwritten"
grep -q 'exists' err.txt || fail "message: $(cat err.txt)"
"$qzdb" -f good.txt out > /dev/null || fail "-f did not replace the files"
"$qzdb" 2> /dev/null; [ $? -eq 2 ] || fail "no usage error without arguments"

# The README's example: its indented block after the format's heading.
awk '/^## The format/ { inside = 1; next }
     inside && /^    / { print substr($0, 5); seen = 1; next }
     inside && seen && /^$/ { print; next }
     inside && seen { exit }' "$readme" > example.txt
grep -q '^database "Stock"' example.txt || fail "no example found in $readme"
"$qzdb" example.txt example > /dev/null 2> err.txt || fail "the README's example: $(cat err.txt)"
[ -s example/Stock.QZB ] && [ -s example/Stock.QZD ] || fail "the README's example made no files"
echo ok
