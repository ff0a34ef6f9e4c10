// The syntax tool kept in the server: compiles the program's "List syntax"
// text (the language's syntax compiler, language/syntax/syntax_compiler.h)
// into the resource file "SYNT.QZXR" of type 'QZRS' and creator 'QZ>6':
// 'SYNT' 0 the parameter graphs, 'GRAM' 1 the grammar with result types,
// and the command names (STR# 8) as "Debug Command list". Nothing in the
// server calls it; it is kept for the developers' use.
#pragma once

#include <string>

#include "platform/base/types.h"

// Into the extensions folder (kind 5).
OSErr CompileSyntaxFile(std::string* error);
// Into the folder of that Windows path. Errors: -192 no "List syntax" text,
// -1 a malformed line (its message in *error), the file system's and the
// resource layer's own codes.
OSErr CompileSyntaxFileInto(const std::string& folder, std::string* error);
