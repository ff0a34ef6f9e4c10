#!/usr/bin/env python3
"""Holds the tree to its layers: each folder includes only from itself and
the folders below it (quoted or angle-bracket includes of the tree's own
headers alike), declares `extern` no function or variable that only a layer
above it defines, and links only the libraries of itself and the layers
below it (target_link_libraries and the DEPS of qz_library). Code outside
the engine reaches the engine only through its front header (and code above
a subsystem with a front header only through that, or through the units
the foundation's and the framework's front headers list) and changes no
table state by assigning its members. Prints every offending line and exits
1 when there is one; `make test` runs it.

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
    # The chart area is a built-in package: above the plug-in host that
    # registers it and the commands that call it.
    "chart": ["plugins"],
    # Quick reports: the web's character sets for their pages, the plug-in
    # host for their built-in package, the debugger's formula-editor entry
    # for the editor's formula columns.
    "quickreport": ["web", "plugins", "debugger"],
    # Forms as stored and loaded stand on the language and the engine.
    "forms": ["language", "toolkit"],
    # The debugger stands on the shell's processes and the forms it names.
    "debugger": ["shell", "forms"],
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
# The front headers of the other subsystems that have one: code of a layer
# above includes only these of the subsystem's headers. The program's
# composition, which installs the subsystem's parts, and the tests, which
# drive them, reach further.
FRONTS = {
    "commands": {"commands/commands.h"},
    "forms": {"forms/forms.h"},
    # The command syntax compiler, which the build's tool links alone.
    "language": {"language/language.h", "language/syntax/syntax_compiler.h"},
    # The component interface: plug-ins carry the TCP/IP component's client
    # side themselves (network/tcpclient) and call it through this block.
    "network": {"network/network.h", "network/component/net_component_block.h",
                "network/tcpclient/tcp_client.h", "network/requests/login_codec.h"},
    "plugins": {"plugins/plugins.h", "plugins/host/loader/pack_init_block.h"},
    "shell": {"shell/shell.h"},
    "toolkit": {"toolkit/toolkit.h"},
    "web": {"web/web.h"},
}

# The subsystems whose front header lists their interface unit by unit:
# code of a layer above (plug-ins included) includes the front header or a
# unit it lists, never another of the subsystem's headers.
LISTED_FRONTS = {
    "foundation": "foundation/foundation.h",
    "framework": "framework/framework.h",
}
# Libraries that plug-ins link in whole folders of their own: their sources
# include only the platform, their own folder and the few headers named here,
# so that a plug-in that carries one pulls nothing of the layers above the
# platform (the TCP/IP component's client side: no scheduler, no toolkit, no
# language).
STANDALONE = {
    "network/tcpclient/": ("platform/", "network/tcpclient/", "network/network.h",
                           "network/component/net_component_block.h", "network/ssl/ssl_objects.h",
                           "network/ssl/ssl_service.h"),
}

# Folders that are the engine's own although they lie outside engine/: its
# tests, the fuzz targets of its file readers, its benchmarks.
ENGINE_OWN = ("engine/", "tests/engine/", "tests/fuzz/", "bench/engine/")

# The table state, whose members only the engine assigns.
TABLE_STATE_HEADER = "engine/records/table_state.h"

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")
# Quoted includes, and angle-bracket ones whose file is in the tree (the tree's
# root is an include folder, so <web/http/web_request.h> compiles anywhere).
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)')
# An `extern` declaration of one function or variable (not an extern "C" block).
EXTERN = re.compile(r'^\s*extern\s+(?:"C\+*"\s+)?(?!"|\{)([^;{]*)')
# A function or variable defined at file level in a source file: a line at
# column 0 that names it unqualified, not static, not a declaration.
DEFINITION = re.compile(
    r'^(?!(?:static|extern|using|typedef|return|namespace|struct|class|enum|union|template|friend|else|case)\b)'
    r'[A-Za-z_][\w<>,:\s*&]*?(?<![:\w])([A-Za-z_]\w*)\s*(?:\((?:[^;]*$|[^;]*\)\s*(?:const\s*)?(?:noexcept\s*)?\{)|(?:\[[^\]]*\])?\s*(?:=(?!=)|;|\{))')
# A function pointer variable defined at file level.
POINTER_DEFINITION = re.compile(r'^(?!(?:static|extern|using|typedef)\b)[A-Za-z_][\w<>,:\s*&]*\(\s*\*\s*(\w+)\s*\)\s*\([^;]*\)\s*(?:=|;)')
CMAKE_FILES = ("CMakeLists.txt",)
CMAKE_ENDING = ".cmake"
# Folders with no layer of their own: the build's helpers, the tests and the
# benchmarks, which link whatever they check.
CMAKE_SKIPPED = ("cmake/", "tests/", "bench/")
# The program's composition links every layer.
PROGRAM_CMAKE = {"shell/program.cmake"}
CMAKE_COMMAND = re.compile(r'\b(add_library|add_executable|qz_library|target_link_libraries)\s*\(([^()]*)\)', re.S)
CMAKE_WORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "MODULE", "OBJECT"}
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


def extern_name(declaration):
    """The name an `extern` declaration declares: a function pointer's, a
    function's or a variable's."""
    m = re.search(r"\(\s*\*\s*(\w+)\s*\)", declaration)
    if m:
        return m.group(1)
    head = re.split(r"[(\[=]", declaration, 1)[0]
    names = re.findall(r"\w+", head)
    return names[-1] if names else None


def read_lines(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.readlines()


def definitions(root, paths):
    """Each name defined at file level, with the layers whose sources define it."""
    found = {}
    for path in paths:
        own = layer_of(path)
        if own is None or not path.endswith((".cpp", ".cc", ".c")):
            continue
        for line in read_lines(root, path):
            m = POINTER_DEFINITION.match(line) or DEFINITION.match(line)
            if m:
                found.setdefault(m.group(1), set()).add(own)
    return found


def interfaces(root):
    """Each listed front header's interface: itself and the units it includes."""
    found = {}
    for layer, front in LISTED_FRONTS.items():
        units = {front}
        if os.path.isfile(os.path.join(root, front)):
            for line in read_lines(root, front):
                m = INCLUDE.match(line)
                if m:
                    units.add(m.group(1) or m.group(2))
        found[layer] = units
    return found


def source_problems(root, below):
    writes = table_state_writes(root)
    listed = interfaces(root)
    paths = list(source_files(root))
    defined = definitions(root, paths)
    found = []
    for path in paths:
        lines = read_lines(root, path)
        own = layer_of(path)
        outside_engine = not path.startswith(ENGINE_OWN)
        joins_layers = own is None or path in PROGRAM_FILES or path.startswith(PROGRAM_FOLDER)
        for number, line in enumerate(lines, 1):
            if outside_engine and writes.search(line):
                found.append(f"{path}:{number}: assigns a member of a table state; ask the engine (table_state_changes.h)")
            e = EXTERN.match(line)
            if e and not joins_layers:
                name = extern_name(e.group(1))
                owners = defined.get(name, set())
                if name and own not in owners:
                    for other in sorted(owners - below[own]):
                        found.append(f"{path}:{number}: declares extern {name} of {other}: {own} stands below {other}")
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1) or m.group(2)
            if m.group(2) and not os.path.isfile(os.path.join(root, target)):
                continue
            where = f"{path}:{number}: includes {target}"
            for folder, allowed in STANDALONE.items():
                if path.startswith(folder) and not target.startswith(allowed):
                    found.append(f"{where}: {folder} is linked into plug-ins, include only {', '.join(allowed)}")
            if target.startswith("engine/") and target not in ENGINE_FRONT and not path.startswith(ENGINE_OWN):
                found.append(f"{where}: outside the engine, include engine/engine.h")
            if joins_layers:
                continue
            other = layer_of(target)
            if other in FRONTS and other in below[own] and target not in FRONTS[other]:
                fronts = " or ".join(sorted(FRONTS[other]))
                found.append(f"{where}: above {other}, include {fronts}")
            if other in listed and other in below[own] and target not in listed[other]:
                found.append(f"{where}: above {other}, include {LISTED_FRONTS[other]} or a unit it lists")
            if other is None or other == own:
                continue
            if other not in below[own]:
                found.append(f"{where}: {own} stands below {other}")
    return found


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS and not d.startswith("."))
        for name in sorted(files):
            if name in CMAKE_FILES or name.endswith(CMAKE_ENDING):
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                if not path.startswith(CMAKE_SKIPPED):
                    yield path


def cmake_commands(root, path):
    """Each library command of a CMake file: its line, its name and its words."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    for m in CMAKE_COMMAND.finditer(text):
        words = m.group(2).split()
        if words:
            yield text.count("\n", 0, m.start()) + 1, m.group(1), words


def cmake_problems(root, below):
    """Each library's links against the arrows: a target belongs to the layer
    of the folder whose CMake file makes it."""
    files = list(cmake_files(root))
    owner = {}
    for path in files:
        for _, command, words in cmake_commands(root, path):
            if command != "target_link_libraries":
                owner.setdefault(words[0], layer_of(path))
    found = []
    for path in files:
        if path in PROGRAM_CMAKE:
            continue
        for number, command, words in cmake_commands(root, path):
            if command == "target_link_libraries":
                deps = words[1:]
            elif command == "qz_library" and "DEPS" in words:
                deps = words[words.index("DEPS") + 1:]
            else:
                continue
            own = owner.get(words[0])
            if own is None:
                continue
            for dep in deps:
                other = owner.get(dep)
                if dep in CMAKE_WORDS or other is None or other == own:
                    continue
                if other not in below[own]:
                    found.append(f"{path}:{number}: {words[0]} links {dep}: {own} stands below {other}")
    return found


def problems(root):
    below = reachable()
    return source_problems(root, below) + cmake_problems(root, below)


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
