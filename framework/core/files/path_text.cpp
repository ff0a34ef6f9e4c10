/*
 * Converts framework strings to UTF-16 units, edits those as std::u16string and writes the result
 * back. UnitsOf and SetUnits are the two ends of that path; the path functions search for "\"
 * between them, while the ANSI conversions go through a temporary VUniString.
 */
#include "framework/core/files/path_text.h"

#include "framework/core/strings/vansi_string.h"
#include "framework/core/strings/vuni_string.h"

std::u16string UnitsOf(const VString* text) {
  std::u16string units;
  if (text == nullptr) return units;
  int32_t length = text->GetLength();
  units.reserve(size_t(length));
  // Framework strings count characters from 1, so the loop includes length.
  for (int32_t i = 1; i <= length; ++i) units.push_back(text->GetUniChar(i));
  return units;
}

void SetUnits(VString* text, const std::u16string& units) {
  text->SetUniAt(units.data(), 0, int32_t(units.size()));
}

std::string AnsiOf(const std::u16string& units) {
  VUniString wide;
  SetUnits(&wide, units);
  // Two bytes for each unit and one for the closing zero: 3 units get 7 bytes. The unused rest is
  // cut off below.
  std::string ansi(units.size() * 2 + 1, '\0');
  wide.GetCString(ansi.data(), int32_t(ansi.size()), kCharSetAnsi);
  ansi.resize(std::char_traits<char>::length(ansi.c_str()));
  return ansi;
}

std::u16string UnitsOfAnsi(const std::string& ansi) {
  VUniString wide;
  wide.SetCString(ansi.c_str(), 1);
  return UnitsOf(&wide);
}

void PathLastName(const VString* path, VString* name, bool cutExtension, bool cutTrailingSeparator) {
  std::u16string units = UnitsOf(path);
  if (cutTrailingSeparator && !units.empty() && units.back() == u'\\') units.pop_back();
  const size_t cut = units.rfind(u'\\');
  std::u16string last = cut == std::u16string::npos ? units : units.substr(cut + 1);
  if (cutExtension) {
    // The last dot counts: "a.tar.gz" becomes "a.tar", and ".cfg" becomes empty.
    const size_t dot = last.rfind(u'.');
    if (dot != std::u16string::npos) last.resize(dot);
  }
  SetUnits(name, last);
}

void PathParent(const VString* path, VString* folder) {
  std::u16string units = UnitsOf(path);
  const size_t cut = units.rfind(u'\\');
  units.resize(cut == std::u16string::npos ? 0 : cut);
  SetUnits(folder, units);
}
