// The plug-in commands a database's methods may call, read from the
// plug-ins' resource files (*.RSR of a folder) without loading the plug-ins:
// each file's first 'QBNX' names its command list ('STR#' at bytes 8-9),
// whose declarations give the names (up to "(" or ":"). Names the host never
// finds (starting "@") and area commands ("_") are left out. Installed as
// the language's plug-in command look-up while the methods are parsed, so a
// call such as QZW_GetOption(0;8;$v;$t) is stored as the plug-in command the
// server resolves by name once it has loaded its plug-ins.
#pragma once

#include <string>

// Reads the folder's plug-ins and installs the look-up; false (with a
// message) when the folder cannot be read.
bool KnowPluginCommands(const std::string& folder, std::string* problem);
