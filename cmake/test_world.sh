#!/usr/bin/env bash
# Runs one test program in a world of its own, so that no test reads or
# writes the user's folders or finds what an earlier run left there:
#   test_world.sh PROGRAM [ARGUMENTS...]
# A fresh temporary folder holds the program's HOME, configuration, data,
# cache, runtime and Windows folders and its working folder. The folder goes
# when this script ends, however it ends. CTest's time-out kills the script
# and its children with SIGKILL, which no trap sees: so a detached reader of
# a pipe that only this script holds (not a child by then, nor in its group)
# removes it at end of file, and the program gets SIGKILL when the script
# dies. The program's exit status (or its signal) is the script's.
set -u

world=$(mktemp -d "${TMPDIR:-/tmp}/qz-world-XXXXXX") || {
  echo "test_world.sh: cannot make a temporary folder" >&2
  exit 1
}
# (A background command reads /dev/null unless told otherwise: hence fd 8.)
exec 9> >(exec 8<&0; setsid sh -c 'cat <&8; rm -rf -- "$0"' "$world" >/dev/null 2>&1 &)

mkdir -p "$world/home" "$world/config" "$world/data" "$world/cache" "$world/runtime" "$world/windows" "$world/work"
chmod 700 "$world/runtime"
export HOME="$world/home" XDG_CONFIG_HOME="$world/config" XDG_DATA_HOME="$world/data" \
       XDG_CACHE_HOME="$world/cache" XDG_RUNTIME_DIR="$world/runtime" QZ_WINDIR="$world/windows"
cd "$world/work" || exit 1

setpriv --pdeathsig KILL -- "$@" 9>&-
status=$?
rm -rf -- "$world"
# A program ended by a signal ends the script by the same one, so CTest
# still reports the crash as a crash.
if [ "$status" -gt 128 ] && [ "$status" -lt 160 ]; then
  kill -"$((status - 128))" $$
fi
exit "$status"
