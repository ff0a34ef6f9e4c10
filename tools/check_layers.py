#!/usr/bin/env python3
"""Holds the tree to its layers: each folder includes only from itself and
the folders below it, and code outside the engine reaches the engine only
through its front header and changes no table state by assigning its
members. Prints every offending line and exits 1 when there is one;
`make test` runs it.

Usage: check_layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

# Each layer with the layers directly below it; a layer may include from
# every layer it stands on, directly or not. A layer is a top-level folder
# or, for the framework root, its own folder below framework/ (ROOT_FOLDER).
LAYERS = {
    "platform": [],
    "framework root": ["platform"],
    "foundation": ["framework root"],
    "framework": ["foundation"],
    "engine": ["framework"],
    # The toolkit's looks, colours and style sheets stand on the framework.
    "toolkit": ["framework"],
    "language": ["engine"],
    "shell": ["language"],
    # The network component's own dialogs are toolkit windows.
    "network": ["shell", "toolkit"],
    # The command library stands on the language and the forms: it reaches
    # the shell and the network through the services the program installs.
    "commands": ["language", "forms"],
    # The web's own language commands stand on the command library; its
    # form pages write the forms the run time shows.
    "web": ["commands", "network", "forms"],
    "impexp": ["commands", "network"],
    "plugins": ["commands", "network"],
    # Forms as stored and loaded stand on the language and the engine.
    "forms": ["language", "toolkit"],
    # The programs: the build's tools, the service tool and qzdb, which
    # writes the web server's settings into the databases it makes.
    "tools": ["shell", "forms", "web"],
}

# The framework root: the object root and its pool, the stream channel and
# its makers, the swapping of framework resources; what the foundation
# stands on, built as qz_framework_root.
ROOT_FOLDER = "framework/root/"

# The program's entry point and its composition (shell/wiring/) stand above
# every layer: they join the layers together.
PROGRAM_FILES = {"shell/qzserver_main.cpp"}
PROGRAM_FOLDER = "shell/wiring/"

# The engine's front header(s): the only engine headers code outside the
# engine includes.
ENGINE_FRONT = {"engine/engine.h"}
# Folders that are the engine's own although they lie outside engine/: its
# tests, the fuzz targets of its file readers, its benchmarks.
ENGINE_OWN = ("engine/", "tests/engine/", "tests/fuzz/", "bench/engine/")

# The table state, whose members only the engine assigns.
TABLE_STATE_HEADER = "engine/records/table_state.h"

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SKIPPED_DIRS = {"build", ".git"}


def layer_of(path):
    if path.startswith(ROOT_FOLDER):
        return "framework root"
    top = path.split("/", 1)[0]
    return top if top in LAYERS else None


def reachable():
    below = {}
    for layer in LAYERS:
        seen, todo = set(), list(LAYERS[layer])
        while todo:
            low = todo.pop()
            if low not in seen:
                seen.add(low)
                todo.extend(LAYERS[low])
        below[layer] = seen
    return below


def source_files(root):
    for top in sorted(os.listdir(root)):
        if top in SKIPPED_DIRS or top.startswith(".") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def table_state_writes(root):
    """A pattern for an assignment to a member of a table state reached through
    `state->` or CurrentTableState(...)->, with the members read from the
    struct's definition."""
    with open(os.path.join(root, TABLE_STATE_HEADER), encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("struct TableState {"):]
    body = body[: body.index("\n};")]
    members = re.findall(r"^\s+[\w:<>*\s]+?\b(\w+)(?:\[[^\]]*\])?;", body, re.M)
    names = "|".join(sorted(set(members)))
    holder = r"(?:\bstate|CurrentTableState\([^()]*\))->"
    member = rf"(?:{names})\b(?:\[[^\]]*\])?(?:\.\w+)*"
    return re.compile(rf"{holder}{member}\s*(?:[-+*/|&^]?=(?!=)|\+\+|--)|(?:\+\+|--){holder}{member}")


def problems(root):
    below = reachable()
    writes = table_state_writes(root)
    found = []
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        own = layer_of(path)
        outside_engine = not path.startswith(ENGINE_OWN)
        for number, line in enumerate(lines, 1):
            if outside_engine and writes.search(line):
                found.append(f"{path}:{number}: assigns a member of a table state; ask the engine (table_state_changes.h)")
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            where = f"{path}:{number}: includes {target}"
            if target.startswith("engine/") and target not in ENGINE_FRONT and not path.startswith(ENGINE_OWN):
                found.append(f"{where}: outside the engine, include engine/engine.h")
            if own is None or path in PROGRAM_FILES or path.startswith(PROGRAM_FOLDER):
                continue
            other = layer_of(target)
            if other is None or other == own:
                continue
            if other not in below[own]:
                found.append(f"{where}: {own} stands below {other}")
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    found = problems(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} lines break the layering")
        return 1
    print("layering holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
