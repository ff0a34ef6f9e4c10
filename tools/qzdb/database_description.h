// A database described as text (the language of README.md beside this file)
// parsed into a plain description, and the writer that makes the described
// structure and data files: the tables, methods, accounts and records go
// through BuildDatabase (shell/start/database_model.h), the forms through the
// form compiler and the structure's form lists, the web settings into the
// resources the web server reads them from (web_settings.h), and each
// published method's SOAP parameters, read from the declarations of its
// text, as saving the method stores them (published_methods.h).
//
// Contract:
// - ParseDatabaseDescription stops at the first problem and answers it with
//   its line (from 1); a description that parses also passes the model's
//   own checks (names, relations, record values) and its forms compile.
// - Warnings (an attribute the structure has no place for) do not stop it.
// - WriteDescribedDatabase needs the program's resources and the language's
//   symbols loaded (the methods are parsed); it installs the resource value
//   services for the open structure while it writes the web settings, and
//   leaves them uninstalled: it is for a program that builds databases, not
//   for the running server. It makes the folder when missing (0700), refuses
//   existing files unless `replace`, and after a failure leaves nothing of
//   its own behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell.h"

struct FormDescription {
  std::string table;  // empty: a project form
  std::string name;
  std::vector<uint8_t> bytes;  // the compiled 'FOQZ' resource
  int32_t line = 0;
  std::string method;       // the form method's lines, each ended by "\r"; empty: none
  int32_t methodLine = 0;   // its `formmethod` line
};
struct WebSettingDescription {
  std::string name;
  int32_t value = 0;   // 32-bit settings and the listen address (host order)
  std::string text;    // text settings
  int32_t line = 0;
};
// A menu bar: its menus in order, each with its items (text, the project
// method it runs, whether it runs that method in a new process).
struct MenuItemDescription {
  std::string text;
  std::string method;
  bool newProcess = false;
};
struct MenuDescription {
  std::string title;
  std::vector<MenuItemDescription> items;
};
struct MenuBarDescription {
  std::vector<MenuDescription> menus;
  int32_t line = 0;
};
struct DatabaseDescription {
  std::string name;  // the files' stem
  DatabaseModel model;
  std::vector<FormDescription> forms;
  std::vector<MenuBarDescription> menuBars;  // bar 1 first
  std::vector<WebSettingDescription> web;
  std::vector<std::string> warnings;  // "line N: message"
};

// True with the description; false with the problem's line and message.
bool ParseDatabaseDescription(const std::string& text, DatabaseDescription* description, ModelProblem* problem);

// The files written in a folder: NAME.QZB and NAME.QZD.
std::string DescribedStructurePath(const DatabaseDescription& description, const std::string& folder);
std::string DescribedDataPath(const DatabaseDescription& description, const std::string& folder);

// Writes the described database into the folder (a POSIX path). True when
// both files are made.
bool WriteDescribedDatabase(const DatabaseDescription& description, const std::string& folder, bool replace,
                            ModelProblem* problem);
