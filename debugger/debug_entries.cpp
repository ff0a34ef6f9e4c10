/*
 * Keeps the debugger's stop entries, their stream form and the tests that tell whether a statement
 * hits one. Each kind's reader and writer runs DebugEntry's first and goes on only without an
 * error, so the two must keep the same field order. A catch's Matches looks for a token in the
 * running statement or evaluates an expression; EntryConditionPasses is a separate test that also
 * counts skips down. Catches come empty from a kind code, to be filled by ReadFromItemStream, or
 * finished from typed text.
 */
#include "debugger/debug_entries.h"

#include <cstring>
#include <string>

#include "debugger/call_chain.h"
#include "debugger/method_location.h"
#include "debugger/process_evaluation.h"
#include "debugger/pstring_text.h"
#include "debugger/token_streams.h"
#include "foundation/text/message_strings.h"
#include "foundation/text/name_compare.h"
#include "language/language.h"
#include "platform/mem/handles.h"

namespace {

// Item n of the trace reason texts followed by the subject.
void ReasonWith(StringPtr out, int16_t max, int16_t item, ConstStringPtr subject) {
  GetIndexedString(out, kTraceReasonTexts, item);
  if (out[0] > max) out[0] = uint8_t(max);
  if (subject != nullptr) AppendPString(out, subject, max);
}

// The source text of the tokens as a PString cut to max.
void TokensText(TokenStream tokens, StringPtr out, int16_t max) {
  out[0] = 0;
  Handle text = nullptr;
  int32_t size = 0;
  TokensToText(nullptr, tokens, &text, &size);
  if (text == nullptr) return;
  // A PString's length byte holds at most 255, so the text is cut to the smallest of its size, max
  // and 255: 300 bytes with a max of 80 give 80.
  int32_t n = size < max ? size : max;
  if (n > 255) n = 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, *text, size_t(n));
  FreeHandle(text);
}

// An expression's truth as an expression catch reads it.
bool ValueHolds(const TaggedValue& value) {
  // Zero and empty text count as false, and so does a tag not listed. A condition is judged
  // otherwise: a Longint 0 passes EntryConditionPasses, which heeds only Booleans, but does not
  // hold here.
  switch (value.tag) {
    case kTagReal: return ValueReal(&value) != 0;
    case kTagText: return ValueTextLength(&value) != 0;
    case kTagBoolean: return ValueBoolean(&value) != 0;
    case kTagLongint:
    case kTagTime: return ValueLongint(&value) != 0;
    case kTagFixedString: return value.payload[2] != 0;
    default: return false;
  }
}

// Scans the statement the method is at for a token of the given kind, wherever it stands. With a
// null name the token's number must equal command; otherwise command is ignored and the names are
// compared. Without a method, its statements or a block there is no match.
bool StatementHasToken(MethodContext* running, uint8_t kind, int16_t command, ConstStringPtr name) {
  if (running == nullptr || running->statements == nullptr) return false;
  TokenStream block = StatementBlock(running->statements, running->currentStatement);
  if (block == nullptr) return false;
  int32_t at = 0;
  Token token;
  for (ReadToken(block, &token, &at); token.kind != kTokenEnd; ReadToken(block, &token, &at)) {
    if (token.kind != kind) continue;
    if (name == nullptr && TokenNumber(token) == command) return true;
    if (name != nullptr && NameCompare(TokenName(token), name) == 0) return true;
  }
  return false;
}

}  // namespace

DebugEntry::DebugEntry() = default;

DebugEntry::~DebugEntry() { DisposeTokenStream(condition_); }

// Frees the held tokens first, so the caller must not pass the stream the entry already holds;
// null just clears the condition.
void DebugEntry::TakeCondition(TokenStream tokens) {
  DisposeTokenStream(condition_);
  condition_ = tokens;
}

OSErr DebugEntry::ReadFromItemStream(ItemStream* stream) {
  int16_t disabled = 0;
  OSErr err = stream->ReadShort(&reserved_);
  if (err == 0) err = stream->ReadShort(&disabled);
  if (err == 0) err = stream->ReadShort(&skipCount_);
  if (err != 0) return err;
  // The stream carries 16 bits but the member is one byte, so the value is folded to 0 or 1; a
  // plain cast would turn 256 into 0.
  disabled_ = disabled != 0 ? 1 : 0;
  remainingSkips_ = 0;
  Handle tokens = nullptr;
  if ((err = ReadTokensFromStream(stream, &tokens)) != 0) return err;
  // An empty handle stands for no condition. It becomes null because the other methods test
  // condition_ only against null and would try to evaluate tokens of no length.
  if (tokens != nullptr && HandleByteSize(tokens) == 0) {
    FreeHandle(tokens);
    tokens = nullptr;
  }
  TakeCondition(tokens);
  return 0;
}

OSErr DebugEntry::WriteToItemStream(ItemStream* stream) const {
  int16_t disabled = disabled_;
  OSErr err = stream->WriteShort(&reserved_);
  if (err == 0) err = stream->WriteShort(&disabled);
  if (err == 0) err = stream->WriteShort(&skipCount_);
  if (err == 0) err = WriteTokensToStream(stream, condition_);
  return err;
}

void DebugEntry::ConditionText(StringPtr out, int16_t max) const {
  out[0] = 0;
  if (condition_ != nullptr) TokensText(condition_, out, max);
}

void DebugEntry::SetConditionFromText(uint8_t* text, int16_t* length, int16_t max) {
  // The old condition goes before the parse, so text that does not parse leaves the entry with no
  // condition, not with the former one.
  TakeCondition(nullptr);
  if (*length > 0) condition_ = ParseTextToTokens(nullptr, text, *length);
  Str255 canonical = {0};
  if (condition_ != nullptr) TokensText(condition_, canonical, max);
  // The canonical text may be longer than what was typed, so the buffer needs room for max bytes,
  // not just for *length. Without a condition canonical is empty and the length becomes 0.
  std::memcpy(text, canonical + 1, canonical[0]);
  *length = canonical[0];
}

// The condition is judged before the skips, so a hit whose condition fails uses up no skip.
bool DebugEntry::EntryConditionPasses(MethodContext* running) {
  bool result = true;
  if (condition_ != nullptr) {
    TaggedValue value;
    MakeUndefinedValue(&value);
    if (EvaluateInProcess(running, condition_, &value) != 0)
      result = false;
    else if (value.tag == kTagBoolean)
      result = ValueBoolean(&value) != 0;
    ClearValue(&value);
  }
  if (!result) return false;
  // After SetSkipCount(2) the first two passing hits lower remainingSkips_ from 2 to 0 and answer
  // false; the third and later ones answer true, as this method never sets the count back.
  if (skipCount_ < 1 || remainingSkips_ < 1) return true;
  --remainingSkips_;
  return false;
}

BreakpointEntry::BreakpointEntry(MethodLocation* location, int16_t statement, bool set)
    : location_(location), statement_(statement), set_(set ? 1 : 0) {}

BreakpointEntry::~BreakpointEntry() { delete location_; }

int16_t BreakpointEntry::MethodKey() const { return location_ != nullptr ? location_->MethodNumber() : 0; }

OSErr BreakpointEntry::ReadFromItemStream(ItemStream* stream) {
  OSErr err = DebugEntry::ReadFromItemStream(stream);
  if (err == 0) err = stream->ReadShort(&statement_);
  if (err == 0) err = stream->ReadShort(&kind_);
  if (err != 0) return err;
  // The pointer is cleared before the read so that an error does not leave it at the deleted
  // location.
  delete location_;
  location_ = nullptr;
  if ((err = ReadMethodLocation(stream, &location_)) != 0) return err;
  // The set flag is not stored: a breakpoint read back counts as set, which DebugEntryRows::Fill
  // needs to list it.
  set_ = 1;
  return 0;
}

OSErr BreakpointEntry::WriteToItemStream(ItemStream* stream) const {
  OSErr err = DebugEntry::WriteToItemStream(stream);
  if (err == 0) err = stream->WriteShort(&statement_);
  if (err == 0) err = stream->WriteShort(&kind_);
  if (err != 0 || location_ == nullptr) return err != 0 ? err : OSErr(-1);
  int16_t kind = location_->Kind();
  if ((err = stream->WriteShort(&kind)) != 0) return err;
  return location_->WriteToItemStream(stream);
}

void BreakpointEntry::SubjectText(StringPtr out, int16_t max) {
  out[0] = 0;
  if (location_ != nullptr) location_->GetLabel(out, max, false);
  Str255 text;
  GetIndexedString(text, kDebuggerTexts, 15);
  AppendPString(out, text, max);
  Str255 number;
  std::string digits = std::to_string(statement_);
  number[0] = uint8_t(digits.size());
  std::memcpy(number + 1, digits.data(), digits.size());
  AppendPString(out, number, max);
}

void BreakpointEntry::Description(StringPtr out, int16_t max) { ReasonWith(out, max, 4, nullptr); }

OSErr CommandCatch::ReadFromItemStream(ItemStream* stream) {
  OSErr err = DebugEntry::ReadFromItemStream(stream);
  return err != 0 ? err : stream->ReadShort(&command_);
}

OSErr CommandCatch::WriteToItemStream(ItemStream* stream) const {
  OSErr err = DebugEntry::WriteToItemStream(stream);
  return err != 0 ? err : stream->WriteShort(&command_);
}

void CommandCatch::SubjectText(StringPtr out, int16_t max) {
  Str255 name = {0};
  if (command_ > 0) CommandName(command_, name);
  CopyPString(out, name, max);
}

void CommandCatch::Description(StringPtr out, int16_t max) {
  Str255 name;
  SubjectText(name, 255);
  ReasonWith(out, max, 5, name);
}

bool CommandCatch::Matches(MethodContext* running) {
  return StatementHasToken(running, kTokenCommand, command_, nullptr);
}

ExpressionCatch::~ExpressionCatch() {
  DisposeTokenStream(expression_);
  if (text_ != nullptr) FreeHandle(text_);
}

// The text is built once here and kept for SubjectText to copy, so tokens and text must change
// together. text_ is cleared first so that it never keeps a freed handle.
void ExpressionCatch::TakeExpression(TokenStream tokens) {
  DisposeTokenStream(expression_);
  expression_ = tokens;
  if (text_ != nullptr) FreeHandle(text_);
  text_ = nullptr;
  int32_t size = 0;
  TokensToText(nullptr, expression_, &text_, &size);
}

OSErr ExpressionCatch::ReadFromItemStream(ItemStream* stream) {
  OSErr err = DebugEntry::ReadFromItemStream(stream);
  Handle tokens = nullptr;
  if (err == 0) err = ReadTokensFromStream(stream, &tokens);
  if (err != 0) return err;
  if (tokens != nullptr && HandleByteSize(tokens) == 0) {
    FreeHandle(tokens);
    tokens = nullptr;
  }
  TakeExpression(tokens);
  return 0;
}

OSErr ExpressionCatch::WriteToItemStream(ItemStream* stream) const {
  OSErr err = DebugEntry::WriteToItemStream(stream);
  return err != 0 ? err : WriteTokensToStream(stream, expression_);
}

void ExpressionCatch::SubjectText(StringPtr out, int16_t max) {
  out[0] = 0;
  if (text_ == nullptr) return;
  int32_t n = HandleByteSize(text_);
  if (n > max) n = max;
  if (n > 255) n = 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, *text_, size_t(n));
}

void ExpressionCatch::Description(StringPtr out, int16_t max) { ReasonWith(out, max, 5, nullptr); }

// Without an expression nothing matches, whereas an entry without a condition passes. An
// evaluation error counts as no match too.
bool ExpressionCatch::Matches(MethodContext* running) {
  if (expression_ == nullptr) return false;
  TaggedValue value;
  MakeUndefinedValue(&value);
  bool holds = EvaluateInProcess(running, expression_, &value) == 0 && ValueHolds(value);
  ClearValue(&value);
  return holds;
}

MethodCatch::MethodCatch(ConstStringPtr name) { CopyPString(name_, name, 31); }

OSErr MethodCatch::ReadFromItemStream(ItemStream* stream) {
  OSErr err = DebugEntry::ReadFromItemStream(stream);
  return err != 0 ? err : stream->ReadPString(name_, 31);
}

OSErr MethodCatch::WriteToItemStream(ItemStream* stream) const {
  OSErr err = DebugEntry::WriteToItemStream(stream);
  return err != 0 ? err : stream->WritePString(name_);
}

void MethodCatch::SubjectText(StringPtr out, int16_t max) { CopyPString(out, name_, max); }

void MethodCatch::Description(StringPtr out, int16_t max) { ReasonWith(out, max, 5, name_); }

bool MethodCatch::Matches(MethodContext* running) { return StatementHasToken(running, kTokenMethod, 0, name_); }

OSErr VariableCatch::ReadFromItemStream(ItemStream* stream) {
  // DebugEntry's reader is called and not MethodCatch's, because the interprocess byte stands
  // between the common fields and the name; WriteToItemStream does the same.
  OSErr err = DebugEntry::ReadFromItemStream(stream);
  uint8_t flag = 0;
  if (err == 0) err = stream->ReadBytes(&flag, 1);
  if (err == 0) err = stream->ReadPString(name_, 31);
  interprocess_ = flag != 0;
  return err;
}

OSErr VariableCatch::WriteToItemStream(ItemStream* stream) const {
  OSErr err = DebugEntry::WriteToItemStream(stream);
  uint8_t flag = interprocess_ ? 1 : 0;
  if (err == 0) err = stream->WriteBytes(&flag, 1);
  if (err == 0) err = stream->WritePString(name_);
  return err;
}

void VariableCatch::SubjectText(StringPtr out, int16_t max) {
  out[0] = 0;
  if (interprocess_) CopyPString(out, LanguageSymbol(39), max);
  AppendPString(out, name_, max);
}

void VariableCatch::Description(StringPtr out, int16_t max) {
  Str255 subject;
  SubjectText(subject, 255);
  ReasonWith(out, max, 5, subject);
}

// Answers null for an unknown code. The local empty name may end with the call because
// MethodCatch's constructor copies it into name_.
CatchEntry* NewCatchFromKind(uint32_t code) {
  const uint8_t empty[1] = {0};
  switch (code) {
    case kCatchCommand: return new CommandCatch(0);
    case kCatchExpression: return new ExpressionCatch();
    case kCatchMethod: return new MethodCatch(empty);
    case kCatchVariable: return new VariableCatch(empty, false);
    default: return nullptr;
  }
}

// Reads two tokens to tell a single name from an expression. ALERT alone is one command token and
// gives a CommandCatch; two or more tokens give an ExpressionCatch. A lone token of a kind not in
// the switch gives null.
CatchEntry* NewCatchFromText(const uint8_t* text, int16_t length) {
  if (length <= 0) return nullptr;
  TokenStream tokens = ParseTextToTokens(nullptr, text, length);
  if (tokens == nullptr) return nullptr;
  int32_t at = 0;
  Token first, next;
  ReadToken(tokens, &first, &at);
  ReadToken(tokens, &next, &at);
  CatchEntry* made = nullptr;
  if (first.kind != kTokenEnd && next.kind != kTokenEnd) {
    ExpressionCatch* expression = new ExpressionCatch();
    // The expression takes the tokens over, hence the return ahead of the dispose below, which
    // would free them a second time.
    expression->TakeExpression(tokens);
    return expression;
  }
  switch (first.kind) {
    case kTokenCommand: made = new CommandCatch(TokenNumber(first)); break;
    case kTokenMethod: made = new MethodCatch(TokenName(first)); break;
    case kTokenVariable: made = new VariableCatch(TokenName(first), false); break;
    case kTokenInterprocess: made = new VariableCatch(TokenName(first), true); break;
    default: break;
  }
  // The stream can go only now: the catches made above have copied the number or name out of its
  // token.
  DisposeTokenStream(tokens);
  return made;
}
