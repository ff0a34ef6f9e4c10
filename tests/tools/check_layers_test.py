#!/usr/bin/env python3
"""The layering check over a small tree of a few layers: the tree as built
holds, and each kind of break put into a copy of it fails the check with a
line that names the file and the arrow broken.

Usage: check_layers_test.py PATH_TO_CHECK_LAYERS_PY
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = None

# A platform below the foundation, the framework and the engine below the
# web and the plug-ins, and a table state for the check's table state rule
# to read. The foundation and the framework are reached through their front
# headers or the units these list.
TREE = {
    "foundation/memory/handle_list.h": "struct HandleList;\n",
    "foundation/memory/tagged_value.h": "struct TaggedValue { int tag; };\n",
    "foundation/foundation.h": '#include "foundation/memory/tagged_value.h"\n',
    "framework/core/files/vfile.h": '#include "foundation/memory/tagged_value.h"\nclass VFile {};\n',
    "framework/core/files/vfile_cache.h": '#include "framework/core/files/vfile.h"\n',
    "framework/framework.h": '#include "framework/core/files/vfile.h"\n',
    "plugins/qzopen/commands.cpp": '#include "foundation/foundation.h"\n#include "framework/core/files/vfile.h"\n',
    "engine/records/table_state.h": "struct TableState {\n  int records;\n};\n",
    "engine/engine.h": '#include "engine/records/table_state.h"\n',
    "platform/base/byte_io.h": "int LoadWord(const unsigned char* at);\n",
    "platform/base/byte_io.cpp": '#include "platform/base/byte_io.h"\n#include <vector>\n'
                                 "int LoadWord(const unsigned char* at) { return at[0]; }\n"
                                 "int PlatformCount = 0;\n",
    "platform/CMakeLists.txt": "qz_library(qzp_base SOURCES base/byte_io.cpp)\n",
    "engine/records/records.cpp": '#include <platform/base/byte_io.h>\n'
                                  "extern int PlatformCount;\n"
                                  "int RecordCount(int tables) {\n  return tables;\n}\n",
    "engine/CMakeLists.txt": "add_library(qz_engine STATIC records/records.cpp)\n"
                             "target_link_libraries(qz_engine PUBLIC qzp_base OpenSSL::Crypto)\n",
    "network/network.h": "int NcAltIdle();\n",
    "network/component/net_wrappers.h": '#include "network/network.h"\nint NcIdleAll();\n',
    "network/tcpclient/tcp_client.cpp": '#include "network/network.h"\n#include "platform/base/byte_io.h"\n',
    "web/http/web_request.h": '#include "network/network.h"\nstruct WebRequest { int length; };\n',
    "web/http/web_request.cpp": '#include "web/http/web_request.h"\n#include "engine/engine.h"\n'
                                "void (*WebRequestHook)(int) = nullptr;\n"
                                "int WebRequestCount(int n) { return n; }\n",
    "web/CMakeLists.txt": "qz_library(qz_web SOURCES http/web_request.cpp\n"
                          "           DEPS qz_engine qzp_base)\n",
}

# Each break: the file it changes, the text it adds, what the report says.
BREAKS = [
    ("quoted include going up", "platform/base/byte_io.cpp",
     '#include "web/http/web_request.h"\n', "includes web/http/web_request.h: platform stands below web"),
    ("angle-bracket include going up", "platform/base/byte_io.cpp",
     "#include <web/http/web_request.h>\n", "includes web/http/web_request.h: platform stands below web"),
    ("engine internals outside the engine", "web/http/web_request.cpp",
     '#include "engine/records/table_state.h"\n', "outside the engine, include engine/engine.h"),
    ("a subsystem's internals above it", "web/http/web_request.cpp",
     '#include "network/component/net_wrappers.h"\n',
     "above network, include network/component/net_component_block.h or network/network.h"),
    ("a framework unit its front does not list, in a plug-in", "plugins/qzopen/commands.cpp",
     '#include "framework/core/files/vfile_cache.h"\n',
     "above framework, include framework/framework.h or a unit it lists"),
    ("a foundation unit its front does not list, above it", "engine/records/records.cpp",
     '#include "foundation/memory/handle_list.h"\n',
     "above foundation, include foundation/foundation.h or a unit it lists"),
    ("a plug-in's library reaching past its own headers", "network/tcpclient/tcp_client.cpp",
     '#include "network/component/net_wrappers.h"\n', "network/tcpclient/ is linked into plug-ins, include only"),
    ("extern function of a layer above", "engine/records/records.cpp",
     "extern int WebRequestCount(int n);\n", "declares extern WebRequestCount of web: engine stands below web"),
    ('extern "C" function of a layer above', "platform/base/byte_io.cpp",
     'extern "C" int RecordCount(int tables);\n', "declares extern RecordCount of engine"),
    ("extern function pointer of a layer above", "engine/records/records.cpp",
     "extern void (*WebRequestHook)(int);\n", "declares extern WebRequestHook of web"),
    ("link against the arrows", "engine/CMakeLists.txt",
     "target_link_libraries(qz_engine\n  PRIVATE qz_web)\n", "engine/CMakeLists.txt:3: qz_engine links qz_web: engine stands below web"),
    ("library DEPS against the arrows", "platform/CMakeLists.txt",
     "qz_library(qzp_mem SOURCES base/mem.cpp DEPS qzp_base qz_engine)\n", "qzp_mem links qz_engine: platform stands below engine"),
    ("table state assigned outside the engine", "web/http/web_request.cpp",
     "void Clear(TableState* state) { state->records = 0; }\n", "assigns a member of a table state"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run_check(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        write_tree(self.root, TREE)

    def test_small_tree_holds(self):
        # Includes, externs and links that go down or stay in their layer,
        # a system header and an outside library are no break.
        status, output = run_check(self.root)
        self.assertEqual(status, 0, output)
        self.assertIn("layering holds", output)

    def test_each_break_fails(self):
        for name, path, text, expected in BREAKS:
            with self.subTest(name):
                files = dict(TREE)
                files[path] = files[path] + text
                write_tree(self.root, files)
                status, output = run_check(self.root)
                write_tree(self.root, TREE)
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)
                self.assertIn("1 lines break the layering", output)

    def test_angle_include_outside_tree_ignored(self):
        # A library's header that shares a layer's first folder name but is
        # not in the tree belongs to that library.
        files = dict(TREE)
        files["platform/base/byte_io.cpp"] += "#include <web/absent_library.h>\n"
        write_tree(self.root, files)
        status, output = run_check(self.root)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    CHECK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
