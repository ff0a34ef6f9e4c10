/*
 * Records edits in one growing byte log and replays them backwards or forwards. BeginAction writes
 * a begin record with the state before, LogChange adds the bytes inserted or removed, and
 * PrepareEnd notes the state after, which EndAction writes as an end record. Undo and Redo move
 * current_ through the log, while end_ marks its end; what lies between them can be redone, and a
 * new action or group drops it. Records carry their type at both ends, so the log can be read in
 * either direction.
 */
#include "plugins/qzwrite/model/qzwrite_undo.h"

#include <cstring>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"

namespace {
// Begin and end records are both 22 bytes. A change adds 20 bytes to its data: 10 before it
// (operation, position, length) and 10 after it in reverse order (length, position, operation).
// Five changed bytes thus take 25.
constexpr int32_t kActionRecord = 22;
constexpr int32_t kChangeOverhead = 20;
constexpr int16_t kTypingKind = 4;
}  // namespace

QZWriteUndo::QZWriteUndo(QZWriteUndoOwner* document) : document_(document) {
  log_ = gMemoryMgr != nullptr ? gMemoryMgr->NewHandle(16000, 0) : nullptr;
}

QZWriteUndo::~QZWriteUndo() {
  if (log_ != nullptr) gMemoryMgr->DisposeHandle(log_);
}

// Makes room for count bytes at end_. On failure the whole history is dropped with an alert, so
// callers just return; end_ is then 0, which makes LogChange ignore changes until the next
// BeginAction.
bool QZWriteUndo::Grow(int32_t count) {
  if (log_ != nullptr && (gMemoryMgr->GetHandleSize(log_) >= end_ + count || gMemoryMgr->SetHandleSize(log_, end_ + count)))
    return true;
  Reset(true);
  return false;
}

// The log is addressed by offset and locked only for each access, because resizing a handle may
// move its block.
void QZWriteUndo::PutBytes(int32_t at, const void* bytes, int32_t count) {
  auto* data = static_cast<uint8_t*>(gMemoryMgr->LockHandle(log_));
  std::memmove(data + at, bytes, size_t(count));
  gMemoryMgr->UnlockHandle(log_);
}
void QZWriteUndo::Put16(int32_t at, int16_t value) { PutBytes(at, &value, 2); }
void QZWriteUndo::Put32(int32_t at, int32_t value) { PutBytes(at, &value, 4); }
int16_t QZWriteUndo::Get16(int32_t at) const {
  int16_t value;
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(log_));
  // Change data of odd length leaves later fields unaligned, so values are copied out rather than
  // read through a typed pointer.
  std::memcpy(&value, data + at, 2);
  gMemoryMgr->UnlockHandle(log_);
  return value;
}
int32_t QZWriteUndo::Get32(int32_t at) const {
  int32_t value;
  const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(log_));
  std::memcpy(&value, data + at, 4);
  gMemoryMgr->UnlockHandle(log_);
  return value;
}

void QZWriteUndo::BeginAction(QZWriteEngine* engine, int16_t kind, int16_t value) {
  document_->MarkModified();
  if (disabled_) return;
  const int32_t index = document_->IndexOf(engine);
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  if (endPending_) {
    // Typing continues the pending action only in the same engine, with nothing selected and the
    // caret where the last typing left it. No record is written then, and LogChange can extend the
    // open insertion.
    if (kind == kTypingKind && pending_.kind == kTypingKind && pending_.engine == index && start == end &&
        start == pending_.end) {
      // Typing goes on in the same action.
      return;
    }
    EndAction();
  }
  // Cuts off what could still be redone, since it no longer fits the text once a new change is
  // made.
  end_ = current_;
  if (!Grow(kActionRecord)) return;
  actionStart_ = end_;
  Put16(end_, kind);
  Put16(end_ + 2, value);
  Put32(end_ + 4, index);
  Put32(end_ + 8, engine->GetLength());
  Put32(end_ + 12, start);
  Put32(end_ + 16, end);
  // The kind is repeated as the last word so that UndoStep, reading backwards, meets something
  // that is not a change and stops. Action kinds must therefore differ from the two operation
  // codes.
  Put16(end_ + 20, kind);
  end_ += kActionRecord;
  current_ = end_;
}

// Called once the edit is done, because it takes the length and selection that Redo will restore.
void QZWriteUndo::PrepareEnd() {
  if (end_ == 0) return;
  pending_.kind = Get16(actionStart_);
  pending_.value = Get16(actionStart_ + 2);
  pending_.engine = Get32(actionStart_ + 4);
  QZWriteEngine* engine = document_->EngineAt(pending_.engine);
  if (engine == nullptr) return;
  pending_.length = engine->GetLength();
  engine->GetSelection(&pending_.start, &pending_.end);
  endPending_ = true;
  // Typing stays pending so that the next keystroke can join it; other kinds are finished at once.
  if (pending_.kind != kTypingKind) EndAction();
}

// Writes the trailing half of an open insertion. It is put off until here because the length keeps
// growing while typing goes on, and UndoStep cannot read the record without it.
void QZWriteUndo::CloseTyping() {
  if (!typingOpen_) return;
  typingOpen_ = false;
  if (!Grow(10)) return;
  Put32(end_, Get32(typingOffset_ + 6));
  Put32(end_ + 4, Get32(typingOffset_ + 2));
  Put16(end_ + 8, kQZWriteInserted);
  end_ += 10;
  current_ = end_;
}

void QZWriteUndo::EndAction() {
  // Must come before the test below: if the log cannot grow, Reset clears endPending_ and no end
  // record goes into the emptied log.
  CloseTyping();
  if (!endPending_) return;
  endPending_ = false;
  if (!Grow(kActionRecord)) return;
  Put16(end_, pending_.kind);
  Put32(end_ + 2, pending_.length);
  Put32(end_ + 6, pending_.start);
  Put32(end_ + 10, pending_.end);
  Put32(end_ + 14, pending_.engine);
  Put16(end_ + 18, pending_.value);
  Put16(end_ + 20, pending_.kind);
  end_ += kActionRecord;
  current_ = end_;
}

void QZWriteUndo::CancelAction() {
  endPending_ = false;
  if (end_ == 0) return;
  // The open typing record is closed so that its bytes are taken back too.
  CloseTyping();
  const int32_t index = Get32(actionStart_ + 4);
  QZWriteEngine* engine = document_->EngineAt(index);
  // LogChange ignores what is reported while this is off, so taking the changes back is not itself
  // logged.
  recording_ = false;
  if (engine != nullptr) {
    // Stops at the end of the begin record, so that only this action's changes are undone.
    while (current_ > actionStart_ + kActionRecord && UndoStep(engine)) {
    }
    engine->RestoreState(Get32(actionStart_ + 8), Get32(actionStart_ + 12), Get32(actionStart_ + 16));
  }
  end_ = current_ = actionStart_;
  recording_ = true;
  document_->Alert(6, 1);
}

// Adds a change to the current action. Insertions that follow on from each other share a record:
// one byte at 10 and then one at 11 become a single insertion at 10 of length 2. Anything else
// closes the open insertion first.
void QZWriteUndo::LogChange(int16_t operation, int32_t position, const void* bytes, int32_t length) {
  if (!recording_ || disabled_ || end_ == 0 || length <= 0) return;
  if (typingOpen_ && !(operation == kQZWriteInserted && position == typingNext_)) CloseTyping();
  if (typingOpen_) {
    if (!Grow(length)) return;
    PutBytes(end_, bytes, length);
    // The length in the leading half grows with the data; CloseTyping later copies it to the
    // trailing half.
    Put32(typingOffset_ + 6, Get32(typingOffset_ + 6) + length);
    typingNext_ = position + length;
    end_ += length;
    current_ = end_;
    return;
  }
  const bool insert = operation == kQZWriteInserted;
  // A removal is written complete, so it needs its trailing 10 bytes now; an insertion gets them
  // in CloseTyping.
  if (!Grow(10 + length + (insert ? 0 : 10))) return;
  const int32_t at = end_;
  Put16(at, operation);
  Put32(at + 2, position);
  Put32(at + 6, length);
  PutBytes(at + 10, bytes, length);
  end_ += 10 + length;
  if (insert) {
    typingOpen_ = true;
    typingOffset_ = at;
    typingNext_ = position + length;
  } else {
    Put32(end_, length);
    Put32(end_ + 4, position);
    Put16(end_ + 8, operation);
    end_ += 10;
  }
  current_ = end_;
}

// Takes back the change that ends at current_ and answers false when a begin record or other
// non-change lies there. A 5-byte change at offset 100 ends at 125: its data is found at 110, and
// current_ goes back to 100.
bool QZWriteUndo::UndoStep(QZWriteEngine* engine) {
  if (current_ < kChangeOverhead) return false;
  const int16_t operation = Get16(current_ - 2);
  if (operation != kQZWriteInserted && operation != kQZWriteRemoved) return false;
  const int32_t length = Get32(current_ - 10);
  const int32_t position = Get32(current_ - 6);
  const int32_t bytesAt = current_ - 10 - length;
  if (operation == kQZWriteInserted) {
    engine->RemoveBytes(position, length);
  } else {
    // The log stays locked while the engine reads from it, so recording must be off; otherwise
    // LogChange could write to or resize it meanwhile.
    const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(log_));
    engine->InsertBytes(position, data + bytesAt, length);
    gMemoryMgr->UnlockHandle(log_);
  }
  current_ -= length + kChangeOverhead;
  return true;
}

// The mirror of UndoStep: reads the leading half at current_, applies the change again and steps
// over it. The end record starts with its kind, which ends the run.
bool QZWriteUndo::RedoStep(QZWriteEngine* engine) {
  if (current_ + kChangeOverhead > end_) return false;
  const int16_t operation = Get16(current_);
  if (operation != kQZWriteInserted && operation != kQZWriteRemoved) return false;
  const int32_t position = Get32(current_ + 2);
  const int32_t length = Get32(current_ + 6);
  if (operation == kQZWriteRemoved) {
    engine->RemoveBytes(position, length);
  } else {
    const auto* data = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(log_));
    engine->InsertBytes(position, data + current_ + 10, length);
    gMemoryMgr->UnlockHandle(log_);
  }
  current_ += length + kChangeOverhead;
  return true;
}

void QZWriteUndo::Undo() {
  if (disabled_) return;
  // A pending action has no end record yet and could not be read backwards without one.
  EndAction();
  if (current_ == 0) return;
  recording_ = false;
  bool group = false;
  // A group mark just before current_ means that a whole group ends here, and the loop then runs
  // on until it meets the group's opening mark.
  if (current_ >= 2 && Get16(current_ - 2) >= kQZWriteFirstGroup) {
    current_ -= 2;
    group = true;
  }
  while (current_ >= 2 * kActionRecord) {
    // The end record.
    const int32_t endAt = current_ - kActionRecord;
    const int32_t index = Get32(endAt + 14);
    QZWriteEngine* engine = document_->EngineAt(index);
    if (engine == nullptr) break;
    current_ = endAt;
    document_->MakeCurrent(index);
    document_->RelayoutBefore();
    while (UndoStep(engine)) {
    }
    current_ -= kActionRecord;
    // The begin record holds the length and selection from before the action.
    engine->RestoreState(Get32(current_ + 8), Get32(current_ + 12), Get32(current_ + 16));
    document_->RelayoutAfter();
    if (!group) break;
    if (current_ >= 2 && Get16(current_ - 2) >= kQZWriteFirstGroup) {
      current_ -= 2;
      break;
    }
  }
  recording_ = true;
}

void QZWriteUndo::Redo() {
  if (disabled_ || !CanRedo()) return;
  EndAction();
  recording_ = false;
  bool group = false;
  if (Get16(current_) >= kQZWriteFirstGroup) {
    current_ += 2;
    group = true;
  }
  while (current_ + 2 * kActionRecord <= end_) {
    const int32_t index = Get32(current_ + 4);
    QZWriteEngine* engine = document_->EngineAt(index);
    if (engine == nullptr) break;
    current_ += kActionRecord;
    document_->MakeCurrent(index);
    document_->RelayoutBefore();
    while (RedoStep(engine)) {
    }
    // current_ is now at the end record, whose length and selection sit 2 bytes in, not 8 as in
    // the begin record.
    engine->RestoreState(Get32(current_ + 2), Get32(current_ + 6), Get32(current_ + 10));
    current_ += kActionRecord;
    document_->RelayoutAfter();
    if (!group) break;
    if (current_ + 2 <= end_ && Get16(current_) >= kQZWriteFirstGroup) {
      current_ += 2;
      break;
    }
  }
  recording_ = true;
}

// Turns an action's kind and value into a list number and an item in it; list 4 applies unless a
// case picks another.
void QZWriteUndo::NameOf(int16_t kind, int16_t value, int16_t* list, int16_t* item) {
  *list = 4;
  switch (kind) {
    case 0: *list = 1; *item = int16_t(value + 1); return;
    case 1: *item = 8; return;
    case 2: *item = 10; return;
    case 3:
      // The value is compared unsigned, since numbers above 32767 are negative as int16_t. 16000
      // gives item 1 of list 2, and 24000 gives item 1 of list 3.
      if (uint16_t(value) >= 24000) {
        *list = 3;
        *item = int16_t(uint16_t(value) - 23999);
      } else {
        *list = 2;
        *item = int16_t(uint16_t(value) - 15999);
      }
      return;
    case 4: *item = 5; return;
    case 5: *item = 7; return;
    case 6: *item = 6; return;
    case 8: *item = 9; return;
    case 9: *item = 11; return;
    case 10: *item = 12; return;
    case 11: *item = 13; return;
    default: *item = kind; return;
  }
}

void QZWriteUndo::GetUndoText(bool* can, int16_t* list, int16_t* item) const {
  if (!CanUndo() && !endPending_) {
    *can = false;
    *list = 4;
    *item = 3;
    return;
  }
  *can = true;
  int16_t kind = 0, value = 0;
  // A pending action is not complete in the log, so its name comes from pending_.
  if (endPending_) {
    kind = pending_.kind;
    value = pending_.value;
  } else if (Get16(current_ - 2) >= kQZWriteFirstGroup) {
    kind = Get16(current_ - 2);
  } else {
    // The end record closes with value and kind, the last two words before current_.
    value = Get16(current_ - 4);
    kind = Get16(current_ - 2);
  }
  NameOf(kind, value, list, item);
}

void QZWriteUndo::GetRedoText(bool* can, int16_t* list, int16_t* item) const {
  if (!CanRedo()) {
    *can = false;
    *list = 4;
    *item = 4;
    return;
  }
  *can = true;
  const int16_t kind = Get16(current_);
  // The begin record opens with kind and value; a group mark is a single word with no value after
  // it.
  NameOf(kind, kind >= kQZWriteFirstGroup ? 0 : Get16(current_ + 2), list, item);
}

// Puts an opening mark before the actions that Undo and Redo are to treat as one. Only one kind
// and start are kept, so groups cannot be nested.
void QZWriteUndo::BeginGroup(int16_t kind) {
  if (disabled_) return;
  EndAction();
  end_ = current_;
  if (!Grow(2)) return;
  Put16(end_, kind);
  groupKind_ = kind;
  groupStart_ = end_;
  end_ += 2;
  current_ = end_;
}

void QZWriteUndo::EndGroup() {
  if (disabled_ || groupKind_ == 0) return;
  EndAction();
  // Nothing was logged since the opening mark, so the mark is taken back; an empty group would
  // otherwise leave an undo step without actions.
  if (current_ == groupStart_ + 2) {
    end_ = current_ = groupStart_;
  } else if (Grow(2)) {
    Put16(end_, groupKind_);
    end_ += 2;
    current_ = end_;
  }
  groupKind_ = 0;
}

void QZWriteUndo::Reset(bool alert) {
  end_ = current_ = actionStart_ = 0;
  typingOpen_ = endPending_ = false;
  groupKind_ = 0;
  // The handle itself is kept, at size 0, and Grow enlarges it again for the next action.
  if (log_ != nullptr) gMemoryMgr->SetHandleSize(log_, 0);
  if (alert) document_->Alert(6, 2);
}
