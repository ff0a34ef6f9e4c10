#include "platform/config/registry_text.h"

#include <algorithm>

#include "platform/config/profile_text.h"
#include "platform/text/charsets.h"

namespace {

constexpr uint32_t kText = 1, kExpandText = 2, kNumber = 4;

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// Orders names ignoring ASCII case (enumeration order); equality ignores the
// case of every letter of the Windows character set.
bool NameBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return Upper(uint8_t(x)) < Upper(uint8_t(y));
  });
}

const char kHex[] = "0123456789abcdef";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A byte of the Windows character set that survives UTF-8 and back.
bool PrintableAnsi(uint8_t c) {
  if (c < 0x80) return c >= 0x20 && c != 0x7F;
  char16_t u = AnsiToUnicode(c);
  return u >= 0xA0 && UnicodeToAnsi(u) == c;
}

std::string EscapeName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    uint8_t c = uint8_t(ch);
    if (PrintableAnsi(c) && c != '%' && c != '\\') {
      out += AnsiToUtf8(std::string_view(&ch, 1));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UnescapeName(std::string_view s) {
  std::string out, run;  // run: UTF-8 not yet converted
  for (size_t i = 0; i < s.size(); ++i) {
    int hi, lo;
    if (s[i] == '%' && i + 2 < s.size() && (hi = HexDigit(s[i + 1])) >= 0 &&
        (lo = HexDigit(s[i + 2])) >= 0) {
      out += Utf8ToAnsi(run);
      run.clear();
      out += char(hi * 16 + lo);
      i += 2;
    } else {
      run += s[i];
    }
  }
  return out + Utf8ToAnsi(run);
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (PrintableAnsi(c)) {
          out += AnsiToUtf8(std::string_view(&ch, 1));
        } else {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
    }
  }
  return out + "\"";
}

// Reads a quoted text at s[*pos]; false when it is broken (no closing quote,
// an unknown or cut escape).
bool Unquote(std::string_view s, size_t* pos, std::string* text) {
  size_t i = *pos;
  if (i >= s.size() || s[i] != '"') return false;
  std::string out, run;
  for (++i; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      *text = out + Utf8ToAnsi(run);
      *pos = i + 1;
      return true;
    }
    if (c != '\\') {
      run += c;
      continue;
    }
    if (++i >= s.size()) return false;
    out += Utf8ToAnsi(run);
    run.clear();
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
        int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

std::string FormatData(const RegValue& v) {
  if (v.type == kText) return "sz:" + Quote(v.data);
  if (v.type == kExpandText) return "expand:" + Quote(v.data);
  if (v.type == kNumber && v.data.size() == 4) {
    std::string out = "dword:";
    for (int i = 3; i >= 0; --i) {  // the value is kept little-endian
      uint8_t b = uint8_t(v.data[size_t(i)]);
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    return out;
  }
  std::string out = "hex(" + std::to_string(v.type) + "):";
  for (size_t i = 0; i < v.data.size(); ++i) {
    if (i) out += ',';
    out += kHex[uint8_t(v.data[i]) >> 4];
    out += kHex[uint8_t(v.data[i]) & 15];
  }
  return out;
}

bool ParseData(std::string_view s, RegValue* v) {
  size_t pos;
  if (s.starts_with("sz:") || s.starts_with("expand:")) {
    v->type = s[0] == 's' ? kText : kExpandText;
    pos = s.find(':') + 1;
    return Unquote(s, &pos, &v->data) && pos == s.size();
  }
  if (s.starts_with("dword:")) {
    s.remove_prefix(6);
    if (s.size() != 8) return false;
    uint32_t n = 0;
    for (char c : s) {
      int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + uint32_t(d);
    }
    v->type = kNumber;
    v->data = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
    return true;
  }
  if (!s.starts_with("hex(")) return false;
  size_t close = s.find("):");
  if (close == std::string_view::npos || close == 4 || close > 13) return false;  // 1 to 9 digits
  uint32_t type = 0;
  for (char c : s.substr(4, close - 4)) {
    if (c < '0' || c > '9') return false;
    type = type * 10 + uint32_t(c - '0');
  }
  std::string_view bytes = s.substr(close + 2);
  if ((bytes.size() + 1) % 3 != 0 && !bytes.empty()) return false;  // "01,02": no comma at the end
  std::string data;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    int hi = HexDigit(bytes[i]);
    int lo = i + 1 < bytes.size() ? HexDigit(bytes[i + 1]) : -1;
    if (hi < 0 || lo < 0 || (i + 2 < bytes.size() && bytes[i + 2] != ',')) return false;
    data += char(hi * 16 + lo);
  }
  v->type = type;
  v->data = std::move(data);
  return true;
}

void ParseValueLine(std::string_view line, RegNode* key) {
  RegValue v;
  size_t pos = 0;
  if (line.starts_with("@=")) {
    pos = 1;
  } else if (!Unquote(line, &pos, &v.name) || pos >= line.size() || line[pos] != '=') {
    return;
  }
  if (!ParseData(line.substr(pos + 1), &v)) return;
  if (RegValue* old = key->Value(v.name)) {
    *old = std::move(v);
  } else {
    key->values.push_back(std::move(v));
  }
}

RegNode* MakePath(RegNode* root, std::string_view path) {
  RegNode* node = root;
  bool made;
  while (!path.empty()) {
    size_t cut = path.find('\\');
    std::string_view part = path.substr(0, cut);
    if (!part.empty()) node = node->MakeChild(UnescapeName(part), &made);
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  }
  return node;
}

void FormatNode(const RegNode& node, const std::string& path, std::string* out) {
  if (!path.empty() || !node.values.empty()) {
    *out += "\n[" + path + "]\n";
    for (const RegValue& v : node.values)
      *out += (v.name.empty() ? std::string("@") : Quote(v.name)) + "=" + FormatData(v) + "\n";
  }
  for (const auto& child : node.children)
    FormatNode(*child, path.empty() ? EscapeName(child->name) : path + "\\" + EscapeName(child->name), out);
}

}  // namespace

RegNode* RegNode::Child(std::string_view childName) const {
  for (const auto& c : children)
    if (EqualAnsiIgnoringCase(c->name, childName)) return c.get();
  return nullptr;
}

RegNode* RegNode::MakeChild(std::string_view childName, bool* made) {
  *made = false;
  if (RegNode* old = Child(childName)) return old;
  auto node = std::make_unique<RegNode>();
  node->name.assign(childName);
  auto at = std::upper_bound(children.begin(), children.end(), childName,
                             [](std::string_view n, const auto& c) { return NameBefore(n, c->name); });
  *made = true;
  return children.insert(at, std::move(node))->get();
}

void RegNode::RemoveChild(const RegNode* child) {
  std::erase_if(children, [child](const auto& c) { return c.get() == child; });
}

RegValue* RegNode::Value(std::string_view valueName) {
  for (RegValue& v : values)
    if (EqualAnsiIgnoringCase(v.name, valueName)) return &v;
  return nullptr;
}

void ParseRegistryText(std::string_view text, RegNode* root) {
  root->values.clear();
  root->children.clear();
  RegNode* key = root;
  while (!text.empty()) {
    size_t cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.starts_with("[")) {
      size_t close = line.rfind(']');
      // A key line without its "]" is damaged: its values go nowhere.
      key = close == std::string_view::npos ? nullptr : MakePath(root, line.substr(1, close - 1));
    } else if (key && (line.starts_with("\"") || line.starts_with("@="))) {
      ParseValueLine(line, key);
    }
  }
}

std::string FormatRegistryText(const RegNode& root, std::string_view title) {
  std::string out = "; QZ Server registry store: " + std::string(title) + "\n";
  FormatNode(root, std::string(), &out);
  return out;
}
