// Breakpoints and catches. A breakpoint stops a process at one statement of
// one method; a catch at any statement that calls a command or a project
// method ('Comm', 'Meth'), or at any statement while an expression holds
// ('Expr'). A 'Vari' catch names a variable: it is listed and stored but
// never stops a process. Every entry may carry a condition (tokens) and a
// skip count; the DebugManager owns them.
//
// Stream form (item stream, big-endian when it swaps): reserved, disabled
// (any non-zero value reads as 1) and skip count (16-bit each), the
// condition's tokens (32-bit length and bytes, 0 for none), then the kind's
// own fields: a breakpoint's statement number, kind (16-bit) and location;
// a command catch's number (16-bit); an expression catch's tokens; a method
// catch's name (16-bit length, characters, at most 31 kept); a variable
// catch's interprocess byte and name. The remaining skips are not stored.
#pragma once

#include <cstdint>

#include "foundation/memory/item_stream.h"
#include "language/language.h"
#include "platform/base/types.h"

struct MethodContext;
class MethodLocation;

class DebugEntry {
 public:
  DebugEntry();
  virtual ~DebugEntry();
  DebugEntry(const DebugEntry&) = delete;
  DebugEntry& operator=(const DebugEntry&) = delete;

  virtual OSErr ReadFromItemStream(ItemStream* stream);
  virtual OSErr WriteToItemStream(ItemStream* stream) const;
  int16_t GetIconId() const { return disabled_ ? 878 : 851; }
  // The condition's source text, cut to max; empty without one.
  void ConditionText(StringPtr out, int16_t max) const;
  virtual void SubjectText(StringPtr out, int16_t max) = 0;
  // The trace reason text when a stop comes from this entry.
  virtual void Description(StringPtr out, int16_t max) = 0;

  // Parses text as the condition (none when it is empty or does not parse)
  // and writes its canonical text back, cut to max; *length follows.
  void SetConditionFromText(uint8_t* text, int16_t* length, int16_t max);
  void SetSkipCount(int16_t n) { skipCount_ = remainingSkips_ = n; }
  void ToggleDisabled() { disabled_ = disabled_ ? 0 : 1; }
  // One hit of the enabled entry: its condition (evaluated in the running
  // method; an error fails it, a boolean decides, any other value passes)
  // and then its skips.
  bool EntryConditionPasses(MethodContext* running);

  int32_t id = 0;
  int16_t SkipCount() const { return skipCount_; }
  int16_t RemainingSkips() const { return remainingSkips_; }
  bool Disabled() const { return disabled_ != 0; }
  TokenStream Condition() const { return condition_; }
  void TakeCondition(TokenStream tokens);

 protected:
  TokenStream condition_ = nullptr;
  int16_t reserved_ = -1;
  int16_t skipCount_ = 0;
  int16_t remainingSkips_ = 0;
  uint8_t disabled_ = 0;
};

class BreakpointEntry : public DebugEntry {
 public:
  // Takes the location over; an empty one for reading has none.
  BreakpointEntry(MethodLocation* location, int16_t statement, bool set);
  BreakpointEntry() = default;
  ~BreakpointEntry() override;
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void SubjectText(StringPtr out, int16_t max) override;
  void Description(StringPtr out, int16_t max) override;

  MethodLocation* Location() const { return location_; }
  int16_t Statement() const { return statement_; }
  bool Set() const { return set_ != 0; }
  void SetSetFlag(bool set) { set_ = set ? 1 : 0; }
  // The method key: the id of the location's code.
  int16_t MethodKey() const;

 private:
  int16_t kind_ = 1;
  MethodLocation* location_ = nullptr;
  int16_t statement_ = 0;
  uint8_t set_ = 0;
};

class CatchEntry : public DebugEntry {
 public:
  virtual bool Matches(MethodContext* running) = 0;
  virtual uint32_t KindCode() const = 0;
};

constexpr uint32_t kCatchCommand = FourCC("Comm");
constexpr uint32_t kCatchExpression = FourCC("Expr");
constexpr uint32_t kCatchMethod = FourCC("Meth");
constexpr uint32_t kCatchVariable = FourCC("Vari");

class CommandCatch : public CatchEntry {
 public:
  explicit CommandCatch(int16_t command) : command_(command) {}
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void SubjectText(StringPtr out, int16_t max) override;
  void Description(StringPtr out, int16_t max) override;
  bool Matches(MethodContext* running) override;
  uint32_t KindCode() const override { return kCatchCommand; }
  int16_t Command() const { return command_; }

 private:
  int16_t command_;
};

class ExpressionCatch : public CatchEntry {
 public:
  ExpressionCatch() = default;
  ~ExpressionCatch() override;
  // Takes the tokens over and builds their text.
  void TakeExpression(TokenStream tokens);
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void SubjectText(StringPtr out, int16_t max) override;
  void Description(StringPtr out, int16_t max) override;
  bool Matches(MethodContext* running) override;
  uint32_t KindCode() const override { return kCatchExpression; }

 private:
  TokenStream expression_ = nullptr;
  Handle text_ = nullptr;
};

class MethodCatch : public CatchEntry {
 public:
  explicit MethodCatch(ConstStringPtr name);
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void SubjectText(StringPtr out, int16_t max) override;
  void Description(StringPtr out, int16_t max) override;
  bool Matches(MethodContext* running) override;
  uint32_t KindCode() const override { return kCatchMethod; }

 protected:
  Str31 name_;
};

class VariableCatch : public MethodCatch {
 public:
  VariableCatch(ConstStringPtr name, bool interprocess) : MethodCatch(name), interprocess_(interprocess) {}
  OSErr ReadFromItemStream(ItemStream* stream) override;
  OSErr WriteToItemStream(ItemStream* stream) const override;
  void SubjectText(StringPtr out, int16_t max) override;
  void Description(StringPtr out, int16_t max) override;
  bool Matches(MethodContext*) override { return false; }
  uint32_t KindCode() const override { return kCatchVariable; }

 private:
  bool interprocess_;
};

CatchEntry* NewCatchFromKind(uint32_t code);
// One command name: a 'Comm' catch; one method name: 'Meth'; one variable:
// 'Vari'; more than one token: 'Expr'. None for anything else.
CatchEntry* NewCatchFromText(const uint8_t* text, int16_t length);
