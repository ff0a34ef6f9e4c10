/*
 * Turns the text form of resources into their stored bytes, line by line. Each line is cut into
 * words, and the parser's state decides how they are read: as a header outside a resource, as an
 * item inside one, or as texts inside a string list. Items append to the data of the open
 * resource, and a syntax error ends the parse before any resource is handed to the caller. Copies
 * are only noted at first; their bytes go in during a separate pass after all sources are
 * compiled. That pass takes the last match for an id, so uniqueness should be checked before it.
 */
#include "tools/rescomp/resource_source.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/base/endian.h"
#include "platform/text/charsets.h"

namespace {

// One line cut into words: bare words, "double-quoted" texts (escapes
// resolved, in the Mac character set) and 'single-quoted' four-character codes.
struct Word {
  enum Kind { kBare, kText, kCode } kind;
  std::string text;
};

class Source {
 public:
  Source(const std::string& fileName, std::vector<CompiledResource>* out,
         std::vector<std::string>* included)
      : file_(fileName), out_(out), included_(included) {}

  bool Compile(const std::string& text, std::string* error);

 private:
  bool Fail(const std::string& message) {
    // Only the first message is kept, with the line number current at that moment. The answer is
    // false in each case, so a caller can report and leave in one statement.
    if (error_.empty()) error_ = file_ + ":" + std::to_string(line_) + ": " + message;
    return false;
  }
  bool Split(const std::string& line, std::vector<Word>* words);
  bool Header(const std::vector<Word>& w);
  bool Item(const std::vector<Word>& w);
  bool ListLine(const std::vector<Word>& w);
  bool Integers(const std::vector<Word>& w, int width, bool bigEndian);
  bool Hex(const std::vector<Word>& w);
  bool Include(const std::vector<Word>& w);
  void Emit(uint64_t value, int width, bool bigEndian);

  std::string file_;
  std::vector<CompiledResource>* out_;
  std::vector<std::string>* included_;
  std::string error_;
  int line_ = 0;
  CompiledResource* current_ = nullptr;  // inside "resource" ... "end"
  bool inList_ = false;                  // inside "strings" ... "end"
  size_t listCountAt_ = 0;
  uint32_t listCount_ = 0;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Words need no blank between them, since a bare word also ends at a quote or a "#": be32'ABCD' is
// two words. A "#" within quotes starts no comment, because the quoted branches read on to their
// closing mark.
bool Source::Split(const std::string& line, std::vector<Word>* words) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // Texts are written in UTF-8 and kept in the Mac character set; "\xHH"
      // gives a byte as it is.
      std::string mac, run;
      bool lossless = true;
      // Converts the UTF-8 gathered so far and appends it. A "\xHH" escape calls this first, so
      // that its byte lands unconverted in the right place: "A\x8EB" becomes A, the byte 8E, then
      // B. One failed conversion keeps `lossless` false for the whole text.
      auto flush = [&] {
        bool ok = true;
        mac += Utf8ToMac(run, &ok);
        lossless = lossless && ok;
        run.clear();
      };
      ++i;
      while (i < line.size() && line[i] != '"') {
        char d = line[i++];
        if (d != '\\') {
          run += d;
          continue;
        }
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
          case 'n': run += '\n'; break;
          case 'r': run += '\r'; break;
          case 't': run += '\t'; break;
          case '"': case '\\': case '\'': run += e; break;
          case 'x': {
            int hi = i < line.size() ? HexDigit(line[i]) : -1;
            int lo = i + 1 < line.size() ? HexDigit(line[i + 1]) : -1;
            if (hi < 0 || lo < 0) return Fail("\\x needs two hex digits");
            flush();
            mac += char(hi * 16 + lo);
            i += 2;
            break;
          }
          default: return Fail(std::string("unknown escape \\") + e);
        }
      }
      if (i >= line.size()) return Fail("text not closed by \"");
      ++i;
      flush();
      if (!lossless) return Fail("text has a character the Mac character set lacks");
      words->push_back({Word::kText, mac});
    } else if (c == '\'') {
      size_t close = line.find('\'', i + 1);
      if (close == std::string::npos) return Fail("code not closed by '");
      words->push_back({Word::kCode, line.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else {
      size_t end = line.find_first_of(" \t\r#\"'", i);
      if (end == std::string::npos) end = line.size();
      words->push_back({Word::kBare, line.substr(i, end - i)});
      i = end;
    }
  }
  return true;
}

// The length is counted in bytes, so a letter that takes two in UTF-8 counts twice. 'ABCD' gives
// 0x41424344; the cast to uint8_t keeps bytes above 0x7F from being sign-extended over the earlier
// ones.
bool ParseCode(const std::string& text, uint32_t* code) {
  if (text.size() != 4) return false;
  *code = 0;
  for (char c : text) *code = (*code << 8) | uint8_t(c);
  return true;
}

// Decimal, or hexadecimal after "0x", with an optional "-"; a 'code' is
// its four characters read big-endian.
bool ParseInteger(const Word& w, int64_t* value) {
  if (w.kind == Word::kCode) {
    uint32_t code;
    if (!ParseCode(w.text, &code)) return false;
    *value = code;
    return true;
  }
  const std::string& t = w.text;
  if (w.kind != Word::kBare || t.empty()) return false;
  size_t i = t[0] == '-' ? 1 : 0;
  bool hex = t.size() > i + 2 && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X');
  if (hex) i += 2;
  if (i >= t.size()) return false;
  uint64_t v = 0;
  for (; i < t.size(); ++i) {
    int d = hex ? HexDigit(t[i]) : (t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1);
    uint64_t base = hex ? 16 : 10;
    // The test comes before the multiplication, since an overflow could not be seen afterwards. In
    // decimal, 1844674407370955161 may still take a 5, which makes UINT64_MAX, but not a 6.
    if (d < 0 || v > (UINT64_MAX - uint64_t(d)) / base) return false;
    v = v * base + uint64_t(d);
  }
  if (t[0] == '-') {
    // INT64_MIN has a magnitude one above INT64_MAX, hence the + 1. The negation is done unsigned,
    // where it cannot overflow.
    if (v > uint64_t(INT64_MAX) + 1) return false;
    *value = int64_t(0 - v);
  } else {
    *value = int64_t(v);  // above INT64_MAX only a 64-bit item takes it
  }
  return true;
}

// Eight bits take -128 to 255, so -1 and 255 both pass and store the same byte FF, while 256
// fails. Width 64 is answered first because shifting a 64-bit value by 64 is undefined.
bool Fits(int64_t v, int width) {
  if (width == 64) return true;
  int64_t lo = -(int64_t(1) << (width - 1));
  int64_t hi = (int64_t(1) << width) - 1;  // signed or unsigned spelling
  return v >= lo && v <= hi;
}

// Writes the low `width` bits and drops the rest unnoticed, so the value must have passed Fits.
// For 0x1234 in 16 bits, big-endian shifts by 8 and then 0, giving 12 34; little-endian gives 34
// 12.
void Source::Emit(uint64_t v, int width, bool bigEndian) {
  std::vector<uint8_t>& d = current_->data;
  int bytes = width / 8;
  for (int k = 0; k < bytes; ++k) {
    int shift = bigEndian ? 8 * (bytes - 1 - k) : 8 * k;
    d.push_back(uint8_t(v >> shift));
  }
}

bool Source::Integers(const std::vector<Word>& w, int width, bool bigEndian) {
  if (w.size() < 2) return Fail(w[0].text + " needs at least one value");
  for (size_t i = 1; i < w.size(); ++i) {
    int64_t v;
    if (!ParseInteger(w[i], &v)) return Fail("not a number: " + w[i].text);
    if (!Fits(v, width)) return Fail(w[i].text + " does not fit in " + std::to_string(width) + " bits");
    Emit(uint64_t(v), width, bigEndian);
  }
  return true;
}

// The words are joined before they are cut into pairs, so blanks may fall anywhere: "hex 0 1F 2"
// gives the bytes 01 F2. Without any digits it adds nothing.
bool Source::Hex(const std::vector<Word>& w) {
  std::string digits;
  for (size_t i = 1; i < w.size(); ++i) {
    if (w[i].kind != Word::kBare) return Fail("hex takes hex digits only");
    digits += w[i].text;
  }
  if (digits.size() % 2) return Fail("hex needs an even number of digits");
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return Fail("not a hex digit in: " + digits.substr(i, 2));
    current_->data.push_back(uint8_t(hi * 16 + lo));
  }
  return true;
}

bool Source::Include(const std::vector<Word>& w) {
  if (w.size() != 2 || w[1].kind != Word::kText) return Fail("file takes one \"path\"");
  std::string path = w[1].text;
  // A relative path starts from the folder of the source, not from the working directory: "b.bin"
  // named in src/a.r is read from src/b.bin.
  size_t slash = file_.find_last_of('/');
  if (!path.empty() && path[0] != '/' && slash != std::string::npos)
    path = file_.substr(0, slash + 1) + path;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read file " + path);
  current_->data.insert(current_->data.end(), std::istreambuf_iterator<char>(in),
                        std::istreambuf_iterator<char>());
  if (included_) included_->push_back(path);
  return true;
}

// The resource is built in a local and added only when the whole line has passed, so a wrong
// attribute leaves no half-made entry behind.
bool Source::Header(const std::vector<Word>& w) {
  if (w.size() < 3) return Fail("resource needs a 'type' and an id");
  uint32_t type;
  if (w[1].kind != Word::kCode || !ParseCode(w[1].text, &type))
    return Fail("resource type must be four characters in single quotes");
  int64_t id;
  if (!ParseInteger(w[2], &id) || w[2].kind != Word::kBare || id < INT16_MIN || id > INT16_MAX)
    return Fail("resource id must be a number from -32768 to 32767");
  CompiledResource r;
  r.entry.type = type;
  r.entry.id = int16_t(id);
  r.origin = file_ + ":" + std::to_string(line_);
  size_t i = 3;
  if (i < w.size() && w[i].kind == Word::kText) {
    r.entry.name = w[i].text;
    if (r.entry.name.size() > 255) return Fail("resource name longer than 255 bytes");
    ++i;
  }
  for (; i < w.size(); ++i) {
    const std::string& a = w[i].text;
    uint8_t bit = a == "preload" ? kResPreload : a == "protected" ? kResProtected
                : a == "locked" ? kResLocked : a == "purgeable" ? kResPurgeable : 0;
    if (!bit || w[i].kind != Word::kBare) return Fail("unknown attribute: " + a);
    r.entry.attributes |= bit;
  }
  out_->push_back(std::move(r));
  // Growing the vector may move its elements, so the pointer is taken after the push_back. It
  // stays valid because no other resource is added until "end" has cleared it.
  current_ = &out_->back();
  return true;
}

// Here "end" closes only the list, so a resource whose last item is a list needs a second "end" of
// its own.
bool Source::ListLine(const std::vector<Word>& w) {
  if (w.size() == 1 && w[0].kind == Word::kBare && w[0].text == "end") {
    // The number of texts is known only now; it replaces the two zero bytes that "strings" put in
    // front of the list.
    StoreBE16(current_->data.data() + listCountAt_, uint16_t(listCount_));
    inList_ = false;
    return true;
  }
  for (const Word& s : w) {
    if (s.kind != Word::kText) return Fail("a string list holds \"texts\" up to its end");
    const std::string& mac = s.text;
    if (mac.size() > 255) return Fail("string longer than 255 bytes");
    if (++listCount_ > 32767) return Fail("more than 32767 strings in a list");
    current_->data.push_back(uint8_t(mac.size()));
    current_->data.insert(current_->data.end(), mac.begin(), mac.end());
  }
  return true;
}

bool Source::Item(const std::vector<Word>& w) {
  const std::string& k = w[0].text;
  if (w[0].kind != Word::kBare) return Fail("expected an item keyword");
  if (k == "end") {
    if (w.size() != 1) return Fail("end takes nothing");
    current_ = nullptr;
    return true;
  }
  if (k == "strings") {
    if (w.size() != 1) return Fail("strings takes its texts on the following lines");
    inList_ = true;
    listCount_ = 0;
    listCountAt_ = current_->data.size();
    current_->data.push_back(0);
    current_->data.push_back(0);
    return true;
  }
  // The three differ only in what surrounds the text: for "AB", pstring stores 02 41 42, cstring
  // 41 42 00 and text 41 42.
  if (k == "pstring" || k == "cstring" || k == "text") {
    if (w.size() != 2 || w[1].kind != Word::kText) return Fail(k + " takes one \"text\"");
    const std::string& mac = w[1].text;
    if (k == "pstring" && mac.size() > 255) return Fail("pstring longer than 255 bytes");
    if (k == "pstring") current_->data.push_back(uint8_t(mac.size()));
    current_->data.insert(current_->data.end(), mac.begin(), mac.end());
    if (k == "cstring") current_->data.push_back(0);
    return true;
  }
  static const struct { const char* name; int width; bool bigEndian; } kInts[] = {
      {"byte", 8, true},  {"be16", 16, true},  {"be32", 32, true}, {"be64", 64, true},
      {"le16", 16, false}, {"le32", 32, false}, {"le64", 64, false}};
  for (const auto& t : kInts)
    if (k == t.name) return Integers(w, t.width, t.bigEndian);
  if (k == "hex") return Hex(w);
  if (k == "file") return Include(w);
  if (k == "copy") {
    uint32_t type;
    int64_t id;
    ResourceCopy copy;
    if ((w.size() != 3 && w.size() != 5) || w[1].kind != Word::kCode || !ParseCode(w[1].text, &type) ||
        w[2].kind != Word::kBare || !ParseInteger(w[2], &id) || id < INT16_MIN || id > INT16_MAX ||
        (w.size() == 5 && (!ParseInteger(w[3], &copy.from) || !ParseInteger(w[4], &copy.count) || copy.from < 0 ||
                           copy.count < 0 || copy.from > INT32_MAX || copy.count > INT32_MAX)))
      return Fail("copy takes a 'type' and an id, then optionally a first byte and a count");
    // The copied bytes may belong to a source not read yet, so only their place is noted and the
    // data does not grow. Items that follow, "align" among them, count without these bytes.
    copy.at = current_->data.size();
    copy.type = type;
    copy.id = int16_t(id);
    copy.origin = file_ + ":" + std::to_string(line_);
    current_->copies.push_back(copy);
    return true;
  }
  // Adds zeros until the size is a multiple of n, counted from the start of this resource's data:
  // 5 bytes with "align 4" become 8.
  if (k == "align") {
    int64_t n;
    if (w.size() != 2 || !ParseInteger(w[1], &n) || n < 1 || n > 4096)
      return Fail("align takes a number from 1 to 4096");
    while (current_->data.size() % size_t(n)) current_->data.push_back(0);
    return true;
  }
  return Fail("unknown item: " + k);
}

bool Source::Compile(const std::string& text, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int openedAt = 0;
  while (std::getline(in, line)) {
    ++line_;
    std::vector<Word> words;
    bool ok = Split(line, &words);
    if (ok && !words.empty()) {
      if (inList_) {
        ok = ListLine(words);
      } else if (current_) {
        ok = Item(words);
      } else if (words[0].kind == Word::kBare && words[0].text == "resource") {
        openedAt = line_;
        ok = Header(words);
      } else {
        ok = Fail("expected \"resource 'type' id\"");
      }
    }
    if (!ok) break;
  }
  // An open string list is caught here as well, since `current_` stays set while one is read. The
  // line number goes back to the "resource" line, so that the message points to where the
  // unfinished resource began.
  if (error_.empty() && current_) {
    line_ = openedAt;
    Fail("resource has no end");
  }
  *error = error_;
  return error_.empty();
}
}  // namespace

bool CompileResourceSource(const std::string& fileName, const std::string& text,
                           std::vector<CompiledResource>* out, std::vector<std::string>* included,
                           std::string* error) {
  std::vector<CompiledResource> compiled;
  Source source(fileName, &compiled, included);
  if (!source.Compile(text, error)) return false;
  for (CompiledResource& r : compiled) {
    if (r.data.size() > uint32_t(INT32_MAX)) {
      *error = r.origin + ": resource larger than 2 GiB";
      return false;
    }
    out->push_back(std::move(r));
  }
  return true;
}

bool CheckResourceIdsUnique(const std::vector<CompiledResource>& all, std::string* error) {
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (all[i].entry.type == all[j].entry.type && all[i].entry.id == all[j].entry.id) {
        *error = all[i].origin + ": resource id " + std::to_string(all[i].entry.id) +
                 " of its type already given at " + all[j].origin;
        return false;
      }
  return true;
}

bool ResolveResourceCopies(std::vector<CompiledResource>* all, std::string* error) {
  for (CompiledResource& r : *all) {
    // From the last, so that each offset still counts the bytes before it.
    for (auto copy = r.copies.rbegin(); copy != r.copies.rend(); ++copy) {
      const CompiledResource* from = nullptr;
      for (const CompiledResource& other : *all)
        if (other.entry.type == copy->type && other.entry.id == copy->id) from = &other;
      if (!from) {
        *error = copy->origin + ": copy of a resource no source gives (id " + std::to_string(copy->id) + ")";
        return false;
      }
      // This also refuses a resource that copies itself, for which the insert below would read
      // from the very vector it is changing.
      if (!from->copies.empty()) {
        *error = copy->origin + ": copy of a resource that holds a copy itself (" + from->origin + ")";
        return false;
      }
      const int64_t size = int64_t(from->data.size());
      // A count of -1 becomes the rest: from 4 in 10 bytes gives 6. With a start past the end that
      // difference is negative, which is why the next test looks at the start first.
      const int64_t count = copy->count < 0 ? size - copy->from : copy->count;
      if (copy->from > size || count > size - copy->from) {
        *error = copy->origin + ": copy past the end of the resource (" + std::to_string(size) + " bytes)";
        return false;
      }
      const auto first = from->data.begin() + std::ptrdiff_t(copy->from);
      r.data.insert(r.data.begin() + std::ptrdiff_t(copy->at), first, first + std::ptrdiff_t(count));
    }
  }
  // The lists are emptied only after the last resource. A filled list is what marks a resource as
  // holding a copy, so clearing it earlier would make the check above depend on the order of the
  // resources.
  for (CompiledResource& r : *all) r.copies.clear();
  return true;
}
