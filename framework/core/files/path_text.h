// Small conversions between framework strings and the texts the system calls
// take, shared by the file and folder classes.
#pragma once

#include <cstdint>
#include <string>

class VString;

// The string's characters as UTF-16.
std::u16string UnitsOf(const VString* text);
// Replaces the string's text.
void SetUnits(VString* text, const std::u16string& units);
// Windows-set text from UTF-16 and back, through the text converter.
std::string AnsiOf(const std::u16string& units);
std::u16string UnitsOfAnsi(const std::string& ansi);

// The part of a "\"-separated path after its last "\" (the whole path when
// it has none). With cutTrailingSeparator a final "\" is ignored, so a
// folder path gives the folder's name; with cutExtension the name stops
// before its last ".".
void PathLastName(const VString* path, VString* name, bool cutExtension, bool cutTrailingSeparator);
// The part before the last "\" (empty when there is none).
void PathParent(const VString* path, VString* folder);
