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
