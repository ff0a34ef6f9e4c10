#include "foundation/resources/swap_templates.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/number_text.h"

uint8_t SwapOverflow = 0;

namespace {

// Element kinds: the number of the line's keyword (entry kind + 1 of the list).
enum : int32_t {
  kSkipField = 1,      // n bytes, a named field 1
  kShorts = 2,         // n 16-bit integers
  kLongs = 3,          // n 32-bit integers
  kPString = 4,        // length byte and text
  kSkip = 5,           // n bytes
  kCountedArray = 6,   // a template, as often as an earlier field says
  kFixedArray = 7,     // a template n times
  kEndStructure = 8,
  kStructure = 9,      // made for a line that starts with no keyword
  kEndOfText = 10,     // made by the reader
  kExtendeds = 11,     // n 10-byte reals, skipped
  kVariant = 12,       // the case matching an earlier field
  kCase = 13,
  kEndVariant = 14,
  kEndCase = 15,
  kAlign2 = 16,
  kAlign4 = 17,
  kKindCount = 18,
};

struct SwapElement {
  int32_t kind = 0;
  std::string name;
  int32_t number = 0;     // count, bytes, field index or case value, by kind
  int32_t lastValue = 0;  // machine order; read by later counts and variants
  SwapElement* sub = nullptr;
  std::vector<SwapElement*> children;
};

// Every element ever parsed stays here: a replaced template may still be
// repeated by another one.
std::deque<std::unique_ptr<SwapElement>> gElements;
std::vector<SwapElement*> gTemplates;  // by number; [0] unused
std::vector<std::string> gKeywords;    // by kind; empty when none
bool gKeywordsRead = false;

// Nesting beyond this is malformed; it bounds the recursion of both passes.
constexpr int kMaxDepth = 32;

int32_t KeywordKind(const std::string& word) {
  if (!gKeywordsRead) {
    gKeywordsRead = true;
    gKeywords.assign(kKindCount, std::string());
    for (int32_t kind = 1; kind < kKindCount; ++kind) {
      Str255 entry;
      GetListString(entry, kSwapKeywordList, int16_t(kind + 1));
      gKeywords[kind].assign(reinterpret_cast<const char*>(entry + 1), entry[0]);
    }
  }
  for (int32_t kind = 1; kind < int32_t(gKeywords.size()); ++kind) {
    if (kind == kStructure || kind == kEndOfText) continue;  // never written
    if (!gKeywords[kind].empty() && gKeywords[kind] == word) return kind;
  }
  return 0;
}

struct Word {
  std::string text;
  bool bracketed = false;
};

int32_t NumberOf(const std::string& text) {
  Str255 p;
  size_t n = text.size() > 255 ? 255 : text.size();
  p[0] = uint8_t(n);
  text.copy(reinterpret_cast<char*>(p + 1), n);
  int32_t value = 0;
  StringToNumber(p, &value);
  return value;
}

// Lines end at CR or LF (a CR LF or LF CR pair is one end); words are
// separated by tabs, spaces and brackets.
class TemplateText {
 public:
  TemplateText(const uint8_t* text, int32_t size) : text_(text), size_(size) {}

  // The words of the next line that holds any; false at the end of the text.
  bool NextLine(std::vector<Word>* words) {
    words->clear();
    while (words->empty()) {
      if (pos_ >= size_) return false;
      ReadLine(words);
    }
    return true;
  }

 private:
  void ReadLine(std::vector<Word>* words) {
    bool inBrackets = false;
    Word word;
    auto flush = [&] {
      if (!word.text.empty()) words->push_back(word);
      word = Word();
    };
    while (pos_ < size_) {
      uint8_t c = text_[pos_++];
      if (c == '\r' || c == '\n') {
        if (pos_ < size_ && (text_[pos_] == '\r' || text_[pos_] == '\n') && text_[pos_] != c) ++pos_;
        break;
      }
      if (c == ' ' || c == '\t' || c == '[' || c == ']') {
        flush();
        if (c == '[') inBrackets = true;
        if (c == ']') inBrackets = false;
        continue;
      }
      word.text.push_back(char(c));
      word.bracketed = inBrackets;
    }
    flush();
  }

  const uint8_t* text_;
  int32_t size_;
  int32_t pos_ = 0;
};

SwapElement* NewElement(int32_t kind) {
  gElements.push_back(std::make_unique<SwapElement>());
  gElements.back()->kind = kind;
  return gElements.back().get();
}

SwapElement* FindTemplate(const std::string& name) {
  for (SwapElement* t : gTemplates)
    if (t && t->name == name) return t;
  return nullptr;
}

// The nearest earlier field of that name; -1 when none.
int32_t FieldIndex(const SwapElement* enclosing, const std::string& name) {
  if (!enclosing) return -1;
  for (int32_t i = int32_t(enclosing->children.size()) - 1; i >= 0; --i)
    if (enclosing->children[i]->name == name) return i;
  return -1;
}

// How far an end line reaches: an end of a wider container also closes the
// narrower ones left open inside it.
int32_t EndRank(int32_t kind) {
  switch (kind) {
    case kEndCase: return 1;
    case kEndVariant: return 2;
    case kEndStructure: return 3;
    default: return 4;  // end of text
  }
}

class TemplateParser {
 public:
  explicit TemplateParser(TemplateText* text) : text_(text) {}

  // One element; null for an end line (its kind in *end). *pending receives
  // an end that closed this element's children and also closes the caller's.
  SwapElement* ParseElement(SwapElement* enclosing, int depth, int32_t* end, int32_t* pending) {
    *end = 0;
    *pending = 0;
    std::vector<Word> w;
    if (!text_->NextLine(&w)) {
      *end = kEndOfText;
      return nullptr;
    }
    int32_t kind = KeywordKind(w[0].text);
    if (kind == kEndStructure || kind == kEndVariant || kind == kEndCase) {
      *end = kind;
      return nullptr;
    }
    auto word = [&](size_t i) { return i < w.size() ? w[i].text : std::string(); };
    SwapElement* e = NewElement(kind == 0 ? kStructure : kind);
    switch (kind) {
      case 0:
        e->name = w[0].text;
        e->number = NumberOf(word(1));
        *pending = ParseChildren(e, kEndStructure, depth);
        break;
      case kSkipField:
      case kShorts:
      case kLongs:
      case kExtendeds:
        e->number = 1;
        if (w.size() > 1) {
          if (w[1].bracketed) e->number = NumberOf(w[1].text);
          else e->name = w[1].text;
        }
        break;
      case kSkip:
        e->number = NumberOf(word(1));
        break;
      case kFixedArray:
        e->number = NumberOf(word(1));
        e->sub = FindTemplate(word(2));
        break;
      case kCountedArray:
        e->number = FieldIndex(enclosing, word(1));
        e->sub = FindTemplate(word(2));
        break;
      case kVariant:
        e->number = FieldIndex(enclosing, word(1));
        *pending = ParseChildren(e, kEndVariant, depth);
        break;
      case kCase:
        e->number = NumberOf(word(1));
        *pending = ParseChildren(e, kEndCase, depth);
        break;
      default:
        break;
    }
    return e;
  }

 private:
  // Children up to the container's own end; answers an end that must also
  // close the caller's container, or 0.
  int32_t ParseChildren(SwapElement* container, int32_t ownEnd, int depth) {
    if (depth >= kMaxDepth) return 0;  // too deep: its lines join the caller's
    for (;;) {
      int32_t end = 0, pending = 0;
      SwapElement* child = ParseElement(container, depth + 1, &end, &pending);
      if (child) {
        container->children.push_back(child);
        end = pending;
        if (end == 0) continue;
      }
      if (end == ownEnd) return 0;
      if (EndRank(end) > EndRank(ownEnd)) return end;
      // A narrower end with nothing of its kind open: dropped.
    }
  }

  TemplateText* text_;
};

void ParseTemplates(const uint8_t* text, int32_t size) {
  TemplateText reader(text, size);
  TemplateParser parser(&reader);
  for (;;) {
    int32_t end = 0, pending = 0;
    SwapElement* e = parser.ParseElement(nullptr, 0, &end, &pending);
    if (end == kEndOfText) return;
    if (e && e->kind == kStructure && e->number > 0 && e->number <= INT16_MAX) {
      if (size_t(e->number) >= gTemplates.size()) gTemplates.resize(size_t(e->number) + 1);
      gTemplates[size_t(e->number)] = e;
    }
    if (pending == kEndOfText) return;
  }
}

// One application of a template over data: pos and limit in bytes from the
// start of the data, limit -1 for none.
struct SwapRun {
  uint8_t* data;
  int64_t pos;
  int64_t limit;
  bool toMachine;
  int depth;

  bool AtEnd() const { return limit >= 0 && pos >= limit; }
  bool Fits(int64_t width) const { return limit < 0 || pos + width <= limit; }
};

void Apply(SwapElement* e, SwapElement* enclosing, SwapRun* r);

void ApplyIntegers(SwapElement* e, int32_t width, SwapRun* r) {
  for (int32_t i = 0; i < e->number && !r->AtEnd(); ++i) {
    if (r->Fits(width)) {
      uint8_t* p = r->data + r->pos;
      if (width == 2) {
        if (r->toMachine) Swap16InPlace(p);
        e->lastValue = int16_t(LoadLE16(p));
        if (!r->toMachine) Swap16InPlace(p);
      } else {
        if (r->toMachine) Swap32InPlace(p);
        e->lastValue = int32_t(LoadLE32(p));
        if (!r->toMachine) Swap32InPlace(p);
      }
    }
    r->pos += width;
  }
}

void Repeat(SwapElement* sub, int32_t count, SwapRun* r) {
  if (!sub) return;
  for (int32_t i = 0; i < count && !r->AtEnd(); ++i) {
    int64_t before = r->pos;
    Apply(sub, nullptr, r);
    if (r->pos == before) return;  // covers nothing: the rest would not either
  }
}

int32_t FieldValue(const SwapElement* enclosing, int32_t index) {
  if (!enclosing || index < 0 || index >= int32_t(enclosing->children.size())) return 0;
  return enclosing->children[size_t(index)]->lastValue;
}

void Apply(SwapElement* e, SwapElement* enclosing, SwapRun* r) {
  if (r->depth > 2 * kMaxDepth) return;
  ++r->depth;
  int32_t n = e->number > 0 ? e->number : 0;
  switch (e->kind) {
    case kSkipField:
    case kSkip:
      r->pos += n;
      break;
    case kShorts:
      ApplyIntegers(e, 2, r);
      break;
    case kLongs:
      ApplyIntegers(e, 4, r);
      break;
    case kExtendeds:
      r->pos += int64_t(n) * 10;
      break;
    case kPString:
      r->pos += 1 + (r->Fits(1) ? r->data[r->pos] : 0);
      break;
    case kAlign2:
      r->pos += r->pos & 1;
      break;
    case kAlign4:
      r->pos += (4 - (r->pos & 3)) & 3;
      break;
    case kFixedArray:
      Repeat(e->sub, n, r);
      break;
    case kCountedArray:
      Repeat(e->sub, FieldValue(enclosing, e->number), r);
      break;
    case kStructure:
    case kCase:
      for (SwapElement* child : e->children) Apply(child, e, r);
      break;
    case kVariant: {
      if (!enclosing || e->number < 0 || e->number >= int32_t(enclosing->children.size())) break;
      int32_t selector = FieldValue(enclosing, e->number);
      for (SwapElement* c : e->children) {
        if (c->kind == kCase && c->number == selector) {
          Apply(c, e, r);
          break;
        }
      }
      break;
    }
    default:
      break;
  }
  --r->depth;
}

OSErr SwapWithTemplate(int16_t number, void* data, int32_t mode, int32_t* covered,
                       int32_t limit, bool toMachine) {
  SwapOverflow = 0;
  if (covered) *covered = 0;
  if (number <= 0 || size_t(number) >= gTemplates.size() || !gTemplates[size_t(number)] ||
      mode == kSwapNativeMode || !data)
    return qzerr::kNone;
  SwapRun run{static_cast<uint8_t*>(data), 0, limit < 0 ? -1 : limit, toMachine, 0};
  Apply(gTemplates[size_t(number)], nullptr, &run);
  if (covered) *covered = run.pos > INT32_MAX ? INT32_MAX : int32_t(run.pos);
  if (run.limit >= 0 && run.pos > run.limit) {
    SwapOverflow = 1;
    return kSwapOverflowError;
  }
  return qzerr::kNone;
}

// Stores the description file as the current file's 'Swap' 256 and deletes
// it. Answers the stored handle, or null with the error.
Handle StoreDescriptionFile(const FileSpec* spec, int16_t fileNumber, OSErr* err) {
  Handle old = FetchResourceFromCurrent(kSwapTemplateType, kSwapTemplateId);
  if (old) {
    RemoveResourceEntry(old);
    FreeHandle(old);
  }
  int32_t length = 0;
  *err = GetEOF(fileNumber, &length);
  Handle text = *err == qzerr::kNone ? AllocHandle(length) : nullptr;
  if (*err == qzerr::kNone && !text) *err = LastMemoryError();
  if (text) *err = FSRead(fileNumber, &length, *text);
  if (*err == qzerr::kNone) {
    AddResourceEntry(text, kSwapTemplateType, kSwapTemplateId, reinterpret_cast<ConstStringPtr>(""));
    *err = LastResourceError();
  }
  if (*err == qzerr::kNone) {
    WriteResource(text);
    if ((*err = LastResourceError()) == qzerr::kNone) {
      UpdateResFile(HomeResourceFile(text));
      *err = LastResourceError();
    }
    // The file was only read: a failed close loses nothing. One that cannot
    // be deleted is stored again at the next start, to the same effect.
    (void)FSClose(fileNumber);
    if (*err == qzerr::kNone) (void)DeleteFileFromSpec(spec);
    return *err == qzerr::kNone ? text : nullptr;  // a stored handle belongs to its file
  }
  if (text) FreeHandle(text);
  (void)FSClose(fileNumber);  // read only, and `*err` already says why
  return nullptr;
}

}  // namespace

OSErr LoadSwapTemplates(const FileSpec* folder) {
  gKeywords.clear();
  gKeywordsRead = false;
  static const unsigned char kFileName[] = "\x0C" "ByteSwap.TXT";
  FileSpec spec{};
  // A missing file is answered by the open below, which falls back to the
  // resource.
  (void)MakeFileSpec(folder->volume, folder->folderId, kFileName, &spec);
  int16_t fileNumber = 0;
  OSErr err = qzerr::kNone;
  Handle text;
  if (OpenDataForkFromSpec(&spec, 1, &fileNumber) == qzerr::kNone) {
    text = StoreDescriptionFile(&spec, fileNumber, &err);
  } else {
    text = FetchResource(kSwapTemplateType, kSwapTemplateId);
    if (!text) err = LastResourceError() ? LastResourceError() : qzerr::kResourceNotFound;
  }
  if (!text) return err;
  uint8_t state = GetHandleFlags(text);
  LockHandle(text);
  ParseTemplates(reinterpret_cast<const uint8_t*>(*text), HandleByteSize(text));
  SetHandleFlags(text, state);
  ReleaseResourceData(text);
  return qzerr::kNone;
}

OSErr SwapByTemplate(int16_t number, void* data, int32_t mode, int32_t* covered, int32_t limit) {
  return SwapWithTemplate(number, data, mode, covered, limit, true);
}

OSErr SwapByTemplateToFile(int16_t number, void* data, int32_t mode, int32_t* covered,
                           int32_t limit) {
  return SwapWithTemplate(number, data, mode, covered, limit, false);
}
