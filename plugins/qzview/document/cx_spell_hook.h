// CXSpellHook: the sheet's way to the speller another plug-in shares
// through the host (entry code 184 hands the service registered with code
// 183). Without a speller, a check answers 700 and changes nothing.
//
// The routine is called as routine(message, call). At construction it is
// asked message 21360; an answer of 20299 marks the newer protocol, which
// takes the whole range at once (message 1) and asks back through the call's
// reply: request 0 selects (first, last) of the text, request 1 replaces the
// selection with the given text. The older protocol is handed one word at a
// time with its starting offset (message 1026), may answer through the same
// reply, and is told the end (message 1054).
#pragma once

#include <cstdint>
#include <vector>

class VString;

// What the hook needs of a text view. Positions count characters from 0;
// last is one past the range.
class CXSpellText {
 public:
  virtual ~CXSpellText() = default;
  virtual int32_t TextLength() = 0;
  virtual void GetText(int32_t first, int32_t last, VString* text) = 0;
  virtual void Select(int32_t first, int32_t last) = 0;
  virtual void ReplaceSelection(const VString* text) = 0;
  virtual void Invalidate() = 0;
};

struct CXSpellCall;
// The speller's request back to the sheet: 0 select, 1 replace.
using CXSpellReply = void (*)(CXSpellCall* call, int32_t request, int32_t first, int32_t last,
                              const char16_t* text, int32_t length);
struct CXSpellCall {
  const char16_t* text = nullptr;  // the range, or one word
  int32_t length = 0;
  int32_t offset = 0;  // where the text starts in the view
  CXSpellReply reply = nullptr;
  void* context = nullptr;  // the sheet's own, for the reply
};
using CXSpellRoutine = int32_t (*)(int32_t message, CXSpellCall* call);

constexpr int32_t kCXSpellProtocolQuery = 21360;
constexpr int32_t kCXSpellNewerProtocol = 20299;
constexpr int32_t kCXSpellCheckRange = 1;
constexpr int32_t kCXSpellCheckWord = 1026;
constexpr int32_t kCXSpellDone = 1054;
constexpr int32_t kCXSpellNoService = 700;

class CXSpellHook {
 public:
  // Asks the host for the shared routine (null: none).
  CXSpellHook();
  // A routine given directly.
  explicit CXSpellHook(CXSpellRoutine routine);

  bool HasSpeller() const { return routine_ != nullptr; }
  bool IsNewerProtocol() const { return newer_; }
  // Checks characters first .. last (one past) of the view: 700 without a
  // speller, else 0.
  int32_t Check(CXSpellText* view, int32_t first, int32_t last);

 private:
  void Ask();
  CXSpellRoutine routine_ = nullptr;
  bool newer_ = false;
};
