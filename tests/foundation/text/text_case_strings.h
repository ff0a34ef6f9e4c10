// Length-prefixed texts for the number, date and format tests: P builds one
// in a std::string, U views it as the routines take it, S reads one back.
#pragma once

#include <string>

#include "platform/base/types.h"

inline std::string P(const std::string& s) { return std::string(1, char(s.size())) + s; }
inline ConstStringPtr U(const std::string& s) { return reinterpret_cast<ConstStringPtr>(s.data()); }
inline std::string S(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
