#include "language/interpreter/text_references.h"

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "language/interpreter/eval.h"
#include "language/interpreter/execution_context.h"
#include "language/parser/formula_parse.h"
#include "language/values/value_ops.h"
#include "language/variables/language_state.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"

namespace {

constexpr int32_t kMaxReferenceLength = 255;
constexpr int16_t kDateFormat = 4;
constexpr int16_t kTimeFormat = 1;

std::string FromPString(ConstStringPtr s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// The display text of a value by its type; values with no text give "".
std::string ValueText(const TaggedValue* v) {
  Str255 s;
  s[0] = 0;
  switch (v->tag) {
    case kTagText: {
      Handle h = ValueTextHandle(v);
      return h ? std::string(*h, *h + ValueTextLength(v)) : std::string();
    }
    case kTagAlpha:
    case kTagFixedString:
      return FromPString(ValueString(v));
    case kTagReal:
    case kTagRealAlt: {
      uint8_t text[kRealTextBytes];
      double d = ValueReal(v);
      RealToText(&d, text, 0);
      return FromPString(text);
    }
    case kTagInteger:
      LongToPStr(ValueInteger(v), s);
      break;
    case kTagLongint:
      LongToPStr(ValueLongint(v), s);
      break;
    case kTagDate: {
      DateRec d = ValueDate(v);
      DateToText(&d, s, kDateFormat);
      break;
    }
    case kTagTime:
      TimeToText(ValueTime(v), s, kTimeFormat);
      break;
    case kTagBoolean:
      return ValueBoolean(v) ? "True" : "False";
    default:
      break;
  }
  return FromPString(s);
}

// The value of one expression's text, or false when it does not parse or
// evaluate. Its run-time error is neither shown nor left behind.
bool EvaluateText(const std::string& expression, Handle table, std::string* out) {
  if (LastRuntimeError) return false;
  TokenStream tokens = nullptr;
  if (ParseFormula(table, &tokens, reinterpret_cast<const uint8_t*>(expression.data()),
                   int32_t(expression.size()), 0) != 0 || !tokens) {
    return false;
  }
  LanguageState* state = CurrentLanguageState();
  ++state->quietErrorCount;
  TaggedValue value;
  int16_t err = EvaluateExpression(tokens, 0, -1, &value);
  --state->quietErrorCount;
  DisposeTokenStream(tokens);
  LastRuntimeError = 0;
  if (!err) *out = ValueText(&value);
  ClearValue(&value);
  return err == 0;
}

// Past the ">" that closes the "<" at `open` (inner marks counted), or
// npos when none closes it within the length a reference may have.
size_t ClosingMark(const std::string& text, size_t open) {
  int32_t depth = 0;
  for (size_t i = open; i < text.size() && i - open <= size_t(kMaxReferenceLength) + 1; ++i) {
    if (text[i] == '<') ++depth;
    if (text[i] == '>' && --depth == 0) return i;
  }
  return std::string::npos;
}

// One round over the text; true when a reference was replaced.
bool ExpandRound(std::string* text, Handle table) {
  bool replaced = false;
  std::string out;
  size_t i = 0;
  while (i < text->size()) {
    size_t close = (*text)[i] == '<' ? ClosingMark(*text, i) : std::string::npos;
    if (close == std::string::npos) {
      out += (*text)[i++];
      continue;
    }
    // References inside the expression give its text first.
    std::string expression = text->substr(i + 1, close - i - 1);
    ExpandRound(&expression, table);
    std::string value;
    if (EvaluateText(expression, table, &value)) {
      out += value;
      replaced = true;
    } else {
      out += text->substr(i, close - i + 1);
    }
    i = close + 1;
  }
  *text = out;
  return replaced;
}

// Bare field names of the expressions belong to the given table: the
// running context points at it (and its current record) for the expansion,
// or a frame of its own does when no method runs.
class TableContextScope {
 public:
  explicit TableContextScope(Handle table) : table_(table) {
    if (!table_) return;
    context_ = ExecutionContext;
    if (!context_) {
      InitMethodContext(&own_);
      previous_ = EnterContext(&own_);
      context_ = &own_;
    }
    saved_ = {context_->tableDescriptor, context_->record, context_->tableNumber, context_->pathLength};
    context_->tableDescriptor = table_;
    context_->record = CurrentRecordForFields(table_);
    context_->tableNumber = DescriptorTableNumber(table_);
    context_->pathLength = 0;
  }
  ~TableContextScope() {
    if (!table_) return;
    context_->tableDescriptor = saved_.table;
    context_->record = saved_.record;
    context_->tableNumber = saved_.number;
    context_->pathLength = saved_.pathLength;
    if (context_ == &own_) {
      RestoreContext(previous_);
      ReleaseMethodContext(&own_);
    }
  }
  TableContextScope(const TableContextScope&) = delete;
  TableContextScope& operator=(const TableContextScope&) = delete;

 private:
  struct Saved {
    Handle table;
    RecordBuffer* record;
    int16_t number;
    int16_t pathLength;
  };
  Handle table_;
  MethodContext* context_ = nullptr;
  MethodContext own_{};
  MethodContext* previous_ = nullptr;
  Saved saved_{};
};

}  // namespace

bool HasTextReferences(const uint8_t* text, int32_t length) {
  // Our layer runs no double-byte script, so every byte is a character.
  const void* open = std::memchr(text, '<', size_t(length > 0 ? length : 0));
  if (!open) return false;
  const uint8_t* after = static_cast<const uint8_t*>(open) + 1;
  return std::memchr(after, '>', size_t(text + length - after)) != nullptr;
}

void ExpandTextReferences(Handle text, Handle table) {
  if (!text || !*text) return;
  int32_t length = HandleByteSize(text);
  if (!HasTextReferences(reinterpret_cast<const uint8_t*>(*text), length)) return;
  TableContextScope scope(table);
  std::string current(*text, *text + length);
  // A value may hold a reference again, even itself: one round per
  // possible reference of the text at the start bounds the work.
  int32_t rounds = length / 2 + 1;
  while (rounds-- > 0) {
    std::string next = current;
    if (!ExpandRound(&next, table)) break;
    ResizeHandle(text, int32_t(next.size()));
    if (HandleByteSize(text) != int32_t(next.size())) break;
    std::memcpy(*text, next.data(), next.size());
    current = next;
  }
  if (HandleByteSize(text) != int32_t(current.size())) {
    // The last round did not fit: the text of the round before stays.
    ResizeHandle(text, int32_t(current.size()));
    if (HandleByteSize(text) == int32_t(current.size())) std::memcpy(*text, current.data(), current.size());
  }
}

void ExpandDefaultPlaceholders(int16_t table, Str255 text, uint8_t* kind) {
  *kind = kTagText;
  uint8_t* mark = static_cast<uint8_t*>(std::memchr(text + 1, '#', text[0]));
  if (!mark || mark - text >= text[0]) return;
  uint8_t letter = uint8_t(mark[1] | 0x20);
  Str255 formatted;
  formatted[0] = 0;
  uint32_t seconds = 0;
  if (letter == 'd' || letter == 'h') {
    (void)ReadClockSeconds(&seconds);  // the clock cannot fail
    DateRecord now{};
    SecondsToDateRecord(seconds, &now);
    if (letter == 'd') {
      DateRec today{now.day, now.month, now.year};
      DateToText(&today, formatted, kDateFormat);
      *kind = kTagDate;
    } else {
      TimeToText(now.hour * 3600 + now.minute * 60 + now.second, formatted, kTimeFormat);
      *kind = kTagTime;
    }
  } else if (letter == 'n') {
    if (table == 0 && ExecutionContext) table = ExecutionContext->tableNumber;
    int32_t taken = 0;
    if (ReserveSequenceNumber(table, &taken) != 0) return;
    LongToPStr(taken + 1, formatted);
  } else {
    return;
  }
  std::string s = FromPString(text);
  size_t at = size_t(mark - text - 1);
  s.replace(at, 2, FromPString(formatted));
  if (s.size() > 255) s.resize(255);
  text[0] = uint8_t(s.size());
  std::memcpy(text + 1, s.data(), s.size());
}
