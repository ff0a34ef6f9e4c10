/*
 * Finds and edits keys in INI text by splitting it into lines and classifying each one. Lookup and
 * editing share the same splitter and parser, so they agree on what counts as a section or a key.
 * Editing rebuilds the text from a list of lines, copying those it does not change.
 */
#include "platform/config/profile_text.h"

#include "platform/text/charsets.h"

#include <cstdint>
#include <vector>

namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Both views point into the text that was split, which must outlive them.
struct Line {
  std::string_view text;  // without its line end
  std::string_view end;   // "\r\n", "\n", "\r" or "" at the end of the text
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) {
      lines.push_back({text.substr(pos), {}});
      break;
    }
    // A "\r\n" pair counts as one line end, otherwise it would yield an extra empty line.
    size_t endLen = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n' ? 2 : 1;
    lines.push_back({text.substr(pos, stop - pos), text.substr(stop, endLen)});
    pos = stop + endLen;
  }
  return lines;
}

enum class Kind { kOther, kSection, kKey };

struct Parsed {
  Kind kind = Kind::kOther;
  std::string_view name;   // section or key name
  std::string_view value;  // key lines only
};

Parsed ParseLine(std::string_view raw) {
  std::string_view s = Trim(raw);
  Parsed p;
  if (s.empty() || s[0] == ';') return p;
  if (s[0] == '[') {
    size_t close = s.find(']');
    p.kind = Kind::kSection;
    // For "[ab]" close is 3, so two characters are taken from position 1.
    p.name = Trim(s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return p;
  }
  size_t eq = s.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Kind::kKey;
  p.name = Trim(s.substr(0, eq));
  std::string_view v = Trim(s.substr(eq + 1));
  // The length test keeps a lone quote from matching itself. Trimming came first, so blanks inside
  // the quotes survive.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  p.value = v;
  return p;
}

}  // namespace

bool FindProfileValue(std::string_view text, std::string_view section, std::string_view key,
                      std::string* value) {
  section = Trim(section);
  key = Trim(key);
  // Keys that stand before the first section header never match.
  bool inSection = false;
  for (const Line& line : SplitLines(text)) {
    Parsed p = ParseLine(line.text);
    if (p.kind == Kind::kSection) {
      inSection = EqualAnsiIgnoringCase(p.name, section);
    } else if (inSection && p.kind == Kind::kKey && EqualAnsiIgnoringCase(p.name, key)) {
      value->assign(p.value);
      return true;
    }
  }
  // The caller's value is untouched when nothing is found.
  return false;
}

std::string EditProfileText(std::string_view text, std::string_view section, const char* key,
                            const char* value) {
  section = Trim(section);
  std::string_view wantedKey = key ? Trim(key) : std::string_view();
  std::vector<Line> lines = SplitLines(text);
  // Also used when the text is empty or its first line ends in a lone "\r": both give "\n".
  std::string eol = !lines.empty() && lines[0].end == "\r\n" ? "\r\n" : "\n";
  std::string keyLine = key && value ? std::string(wantedKey) + "=" + value + eol : std::string();

  std::vector<std::string> out;
  bool inSection = false;
  bool inFirst = false;     // inside the first section of that name
  bool seenFirst = false;
  bool done = false;        // the key was replaced or removed
  size_t insertAt = std::string::npos;  // after the first section's last non-blank line
  for (const Line& line : lines) {
    Parsed p = ParseLine(line.text);
    if (p.kind == Kind::kSection) {
      inSection = EqualAnsiIgnoringCase(p.name, section);
      inFirst = inSection && !seenFirst;
      seenFirst = seenFirst || inSection;
    }
    // A last line without an end gains one, so that a line added after it starts on its own.
    std::string kept = std::string(line.text) + std::string(line.end.empty() ? std::string_view(eol) : line.end);
    // The header line is dropped too, since inSection was set just above.
    if (inSection && !key) continue;  // the whole section goes
    // Only the first matching key is replaced or removed, in whichever section of that name holds
    // it; later duplicates are kept.
    if (inSection && !done && p.kind == Kind::kKey && EqualAnsiIgnoringCase(p.name, wantedKey)) {
      done = true;
      if (!value) continue;
      kept = keyLine;
    }
    out.push_back(std::move(kept));
    // Blank lines do not move the insertion point. Adding y=2 to section a of "[a]", "x=1", "",
    // "[b]" puts it at index 2, before the blank line that separates the sections.
    if (inFirst && !Trim(line.text).empty()) insertAt = out.size();
  }
  // Removing a key that is not there adds nothing.
  if (!done && key && value) {
    if (insertAt != std::string::npos) {
      out.insert(out.begin() + std::ptrdiff_t(insertAt), keyLine);
    } else {
      // Sets a new section off with a blank line, unless the text is empty or already ends with
      // one.
      if (!out.empty() && out.back().find_first_not_of(" \t\r\n") != std::string::npos) out.push_back(eol);
      out.push_back("[" + std::string(section) + "]" + eol);
      out.push_back(keyLine);
    }
  }
  std::string joined;
  for (const std::string& l : out) joined += l;
  return joined;
}
