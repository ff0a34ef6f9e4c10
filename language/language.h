// The language as the layers above it use it: the shell's processes, the
// forms' methods and variables, the command library, the web's pages, the
// import and export runs, the plug-in host, the debugger and the tools.
// Code above the language includes only this header (the program's
// composition, which installs the language's services, and the tests reach
// further); tools/check_layers.py holds the tree to that. Each header below
// opens with its contract.
#pragma once

// Programs as data: tokens, the language's words, where methods live, and
// parsing formulas and method lines to tokens and back.
#include "language/parser/field_refs.h"
#include "language/parser/formula_parse.h"
#include "language/parser/method_names.h"
#include "language/parser/token_text.h"
#include "language/tokens/method_store.h"
#include "language/tokens/symbols.h"
#include "language/tokens/token.h"

// Values: the value record's operations and arrays.
#include "language/values/array_value.h"
#include "language/values/value_ops.h"

// Variables: by name and by reference, their tables and scopes, the
// per-process state, OK, run-time errors, pointers, delimiters and links.
#include "language/variables/data_link_list.h"
#include "language/variables/delimiter_variables.h"
#include "language/variables/language_state.h"
#include "language/variables/ok_variable.h"
#include "language/variables/pointer_value.h"
#include "language/variables/runtime_error.h"
#include "language/variables/variable_refs.h"
#include "language/variables/variable_scopes.h"
#include "language/variables/variable_table.h"
#include "language/variables/variables.h"

// Running methods: the executor and its context, the evaluator and the
// operators, field access, calls of methods, commands and plug-in
// commands, the debugger's hooks and the per-process globals.
#include "language/interpreter/assignment_notes.h"
#include "language/interpreter/builtin_dispatch.h"
#include "language/interpreter/command_calls.h"
#include "language/interpreter/command_parameter_block.h"
#include "language/interpreter/command_process_block.h"
#include "language/interpreter/debug_hooks.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/interpreter/executor.h"
#include "language/interpreter/field_access.h"
#include "language/interpreter/interpreter_globals.h"
#include "language/interpreter/method_calls.h"
#include "language/interpreter/operators.h"
#include "language/interpreter/plugin_calls.h"
#include "language/interpreter/text_references.h"
