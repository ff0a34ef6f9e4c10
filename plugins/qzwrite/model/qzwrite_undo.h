// QZWriteUndo: a document's undo log, shared by its texts. One growable
// handle holds, in the machine's byte order:
//
//   action begin (22)  kind, value, engine, length, selection start, end, kind
//   change (20 + n)    operation (12 inserted, 13 removed), byte position, n,
//                      the n bytes, n, byte position, operation
//   action end (22)    kind, length, selection start, end, engine, value, kind
//   group marker (2)   the group's kind (14 and up), before and after a group
//
// Each record ends with a copy of its first fields, so the log is walked
// backwards as well as forwards. Consecutive typing at the caret is one
// action with one change record. An engine is named by its index in its
// document (0-6), never by its address.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class QZWriteEngine;

constexpr int16_t kQZWriteInserted = 12;
constexpr int16_t kQZWriteRemoved = 13;
constexpr int16_t kQZWriteFirstGroup = 14;

// What the log needs of its document.
class QZWriteUndoOwner {
 public:
  virtual ~QZWriteUndoOwner() = default;
  virtual QZWriteEngine* EngineAt(int32_t index) = 0;
  virtual int32_t IndexOf(const QZWriteEngine* engine) = 0;
  virtual void MarkModified() = 0;
  // The text an undo or redo works on becomes the current one.
  virtual void MakeCurrent(int32_t index) = 0;
  virtual void RelayoutBefore() = 0;
  virtual void RelayoutAfter() = 0;
  // Alert item `item` of the list `StringListBase` + listOffset.
  virtual void Alert(int16_t listOffset, int16_t item) = 0;
};

class QZWriteUndo : public VObject {
 public:
  explicit QZWriteUndo(QZWriteUndoOwner* document);
  ~QZWriteUndo() override;
  QZWriteUndo(const QZWriteUndo&) = delete;
  QZWriteUndo& operator=(const QZWriteUndo&) = delete;

  void BeginAction(QZWriteEngine* engine, int16_t kind, int16_t value);
  void PrepareEnd();
  void EndAction();
  void CancelAction();
  void LogChange(int16_t operation, int32_t position, const void* bytes, int32_t length);
  // Ends the typing action that is still open, so that the next typed
  // character starts a new undo step (nothing when none is open).
  void CloseTypingStep() { EndAction(); }

  void Undo();
  // Redoes the next action, or the next group.
  void Redo();
  bool UndoStep(QZWriteEngine* engine);
  bool RedoStep(QZWriteEngine* engine);
  bool CanUndo() const { return current_ != 0; }
  bool CanRedo() const { return current_ != end_; }
  // The name of the next action each way: a string list offset and item.
  void GetUndoText(bool* can, int16_t* list, int16_t* item) const;
  void GetRedoText(bool* can, int16_t* list, int16_t* item) const;

  void BeginGroup(int16_t kind);
  void EndGroup();

  void Reset(bool alert);
  void ResetAndDisable() {
    Reset(false);
    disabled_ = true;
  }
  void Enable() { disabled_ = false; }
  bool IsEnabled() const { return !disabled_; }

  int32_t GetLogEnd() const { return end_; }
  int32_t GetCurrent() const { return current_; }

 private:
  struct Pending {
    int16_t kind = 0, value = 0;
    int32_t engine = 0, length = 0, start = 0, end = 0;
  };
  // Room for `count` more bytes at the log end; false (the log reset with
  // an alert) when memory is out.
  bool Grow(int32_t count);
  void Put16(int32_t at, int16_t value);
  void Put32(int32_t at, int32_t value);
  int16_t Get16(int32_t at) const;
  int32_t Get32(int32_t at) const;
  void PutBytes(int32_t at, const void* bytes, int32_t count);
  void CloseTyping();
  static void NameOf(int16_t kind, int16_t value, int16_t* list, int16_t* item);

  QZWriteUndoOwner* document_;
  Handle log_ = nullptr;
  int32_t end_ = 0;
  int32_t current_ = 0;
  int32_t actionStart_ = 0;
  bool recording_ = true;
  bool typingOpen_ = false;
  int32_t typingOffset_ = 0;
  int32_t typingNext_ = 0;
  bool endPending_ = false;
  Pending pending_;
  bool disabled_ = false;
  int16_t groupKind_ = 0;
  int32_t groupStart_ = 0;
};
