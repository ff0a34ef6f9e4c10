// The editing view's keystroke handler. A key is first offered to the
// user's event methods, then to the style sheets' shortcuts (with the
// command key), then dispatched by its key code: caret moves and selection
// changes, moving and resizing a selected page picture, tabs, paragraph
// ends, breaks, deletion and typing. Impossible moves beep and leave the
// selection alone; every key but a typed character closes the pending
// typing step of the undo history.
//
// The active end is the end of the selection that moves: the start when
// the document's start-active flag is set, else the end.
#include <algorithm>

#include "framework/core/views/vkey_event.h"
#include "framework/views/geometry/vshape.h"
#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace {

// Key codes of the keys with a behaviour of their own, and the control
// code each is offered to the event methods as.
enum QZWriteKey : uint16_t {
  kQZKeyTab = 9, kQZKeyReturn = 13, kQZKeyHome = 138, kQZKeyEnd = 139, kQZKeyPageUp = 140, kQZKeyPageDown = 141,
  kQZKeyLeft = 142, kQZKeyRight = 143, kQZKeyUp = 144, kQZKeyDown = 145, kQZKeyBackspace = 149,
  kQZKeyDelete = 150, kQZKeyEnter = 152
};

int32_t QZWriteKeyControlCode(uint16_t keyCode) {
  switch (keyCode) {
    case kQZKeyTab: return 9;
    case kQZKeyReturn: return 13;
    case kQZKeyHome: return 1;
    case kQZKeyEnd: return 4;
    case kQZKeyPageUp: return 11;
    case kQZKeyPageDown: return 12;
    case kQZKeyLeft: return 28;
    case kQZKeyRight: return 29;
    case kQZKeyUp: return 30;
    case kQZKeyDown: return 31;
    case kQZKeyBackspace: return 8;
    case kQZKeyDelete: return 127;
    case kQZKeyEnter: return 3;
    default: return -1;
  }
}

// The engine's boundaries of a caret at p (the selection is moved there).
int32_t QZWriteWordStartAt(QZWriteEngine* engine, int32_t p) {
  engine->SetSelection(p, p);
  return engine->GetWordStartBefore();
}
int32_t QZWriteWordEndAt(QZWriteEngine* engine, int32_t p) {
  engine->SetSelection(p, p);
  return engine->GetWordEndAfter();
}
int32_t QZWriteParagraphStartAt(QZWriteEngine* engine, int32_t p) {
  engine->SetSelection(p, p);
  return engine->GetParagraphStart();
}
int32_t QZWriteParagraphEndAt(QZWriteEngine* engine, int32_t p) {
  engine->SetSelection(p, p);
  return engine->GetParagraphEnd();
}

// The start of the word before p; from a word's start, that of the word
// before (one position back first).
int32_t QZWriteWordBack(QZWriteEngine* engine, int32_t p) {
  const int32_t start = QZWriteWordStartAt(engine, p);
  return start == p && p > 0 ? QZWriteWordStartAt(engine, p - 1) : start;
}
// The end of the word after p; from a word's end, that of the next one.
int32_t QZWriteWordOn(QZWriteEngine* engine, int32_t p) {
  const int32_t end = QZWriteWordEndAt(engine, p);
  return end == p && p < engine->GetLength() ? QZWriteWordEndAt(engine, p + 1) : end;
}

// Whether the character at p is a space (0x20).
bool QZWriteSpaceAt(QZWriteEngine* engine, int32_t p) {
  engine->SetSelection(p, p);
  for (int32_t offset = engine->GetStartOffset();;) {
    const QZWriteEngine::Item item = engine->ItemAt(offset);
    if (item.kind != QZWriteEngine::Item::kRecord) return item.kind == QZWriteEngine::Item::kCharacter && item.unit == 32;
    offset += item.size;
  }
}

class QZWriteKeyHandler {
 public:
  QZWriteKeyHandler(QZWriteDocument* document, const VKeyEvent& key)
      : document_(document),
        site_(document->GetEditingSite()),
        engine_(document->GetCurrent()),
        character_(key.GetCharacter()),
        code_(key.GetKeyCode()),
        command_(key.IsCommandKey()),
        option_(key.IsOptionKey()),
        shift_(key.IsShiftKey()) {
    engine_->GetSelection(&s_, &e_);
    blocked_ = document->IsReadOnly() || site_->IsNoEntry();
    picture_ = document->PagePictures().HasSelection();
  }

  int16_t Run();
  bool Typed() const { return typed_; }
  // An event method or a style sheet took the key: nothing else follows.
  bool Consumed() const { return consumed_; }

 private:
  int16_t Dispatch();
  int16_t Tab();
  int16_t Return();
  int16_t Enter();
  int16_t Arrow();
  int16_t Horizontal(bool right);
  int16_t Vertical(bool up);
  int16_t Home();
  int16_t End();
  int16_t Delete(bool forward);
  int16_t Character();
  void MovePicture();
  // Selects (a, b) in either order; the start becomes active when the
  // moving end went before the other.
  void SelectMoved(int32_t anchor, int32_t moved);
  void Select(int32_t start, int32_t end) { engine_->SetSelection(start, end); }
  void Refresh() {
    document_->Refresh(false);
    site_->MarkFormatBar();
    MarkStatus();
  }
  void AfterInsertion() {
    site_->RedrawViews();
    site_->ShowCaret();
    site_->MarkFormatBar();
    MarkStatus();
  }
  void MarkStatus() {
    if (QZWriteCommandSite* area = document_->GetCommandSite()) area->MarkStatusStale();
  }
  void DeleteRange(int32_t start, int32_t end);
  static void Beep() { SysBeep(1); }

  QZWriteDocument* document_;
  QZWriteEditingSite* site_;
  QZWriteEngine* engine_;
  char16_t character_;
  uint16_t code_;
  bool command_, option_, shift_;
  int32_t s_ = 0, e_ = 0;
  bool blocked_ = false, picture_ = false, typed_ = false, consumed_ = false;
};

int16_t QZWriteKeyHandler::Run() {
  consumed_ = true;
  if (code_ != kQZKeyDelete && character_ != 0 && site_->CallEventMethod(0, character_)) return 0;
  if (command_ && character_ != 0) {
    bool matched = false;
    const int32_t count = site_->CountStyleSheets(document_);
    for (int32_t i = 0; i < count; ++i) {
      if (site_->GetStyleSheetShortcut(document_, i) != character_) continue;
      site_->ApplyStyleSheet(document_, site_->GetStyleSheetId(document_, i));
      document_->Update(true, false, false);
      matched = true;
    }
    if (matched) return 0;
  }
  // A key of its own is offered again with its control code.
  const int32_t control = QZWriteKeyControlCode(code_);
  if (control >= 0 && site_->CallEventMethod(0, control)) return 0;
  consumed_ = false;
  return Dispatch();
}

int16_t QZWriteKeyHandler::Dispatch() {
  switch (code_) {
    case kQZKeyTab: return Tab();
    case kQZKeyReturn: return Return();
    case kQZKeyEnter: return Enter();
    case kQZKeyPageUp:
    case kQZKeyPageDown:
      if (!site_->HasView()) return 1;
      site_->ScrollPage(code_ == kQZKeyPageDown);
      return 0;
    case kQZKeyLeft:
    case kQZKeyRight:
    case kQZKeyUp:
    case kQZKeyDown: return Arrow();
    case kQZKeyHome: return picture_ ? 0 : Home();
    case kQZKeyEnd: return picture_ ? 0 : End();
    case kQZKeyBackspace: return Delete(false);
    case kQZKeyDelete: return Delete(true);
    default: return Character();
  }
}

int16_t QZWriteKeyHandler::Tab() {
  if (command_ || option_ || shift_) return 1;
  if (picture_) {
    document_->PagePictures().ClearSelection();
    document_->Update(true, false, false);
    return 0;
  }
  if (blocked_) return 0;
  document_->RelayoutBefore();
  engine_->InsertTab();
  document_->RelayoutAfter();
  AfterInsertion();
  return 0;
}

int16_t QZWriteKeyHandler::Return() {
  if (command_ || option_ || shift_) return 1;
  if (blocked_ || picture_) return 0;
  // The paragraph end replaces the selection and stays selected for the
  // relayout; the caret then follows it.
  document_->RelayoutBefore();
  const int16_t error = engine_->InsertParagraphEnd();
  document_->RelayoutAfter();
  if (error == 0) Select(s_ + 1, s_ + 1);
  AfterInsertion();
  return 0;
}

int16_t QZWriteKeyHandler::Enter() {
  if (command_ || option_ || shift_) return 1;
  if (blocked_ || picture_) return 0;
  document_->InsertBreak(document_->GetParameter(24) == 1 ? qzobj::kPageBreak : qzobj::kColumnBreak);
  AfterInsertion();
  return 0;
}

void QZWriteKeyHandler::MovePicture() {
  const int32_t step = command_ ? 10 : 1;
  int32_t dx = 0, dy = 0;
  switch (code_) {
    case kQZKeyLeft: dx = -step; break;
    case kQZKeyRight: dx = step; break;
    case kQZKeyUp: dy = -step; break;
    default: dy = step; break;
  }
  VRect limits;
  document_->GetPictureLimits(&limits);
  if (shift_)
    document_->PagePictures().ResizeSelected(limits, dx, dy);
  else
    document_->PagePictures().MoveSelected(limits, dx, dy);
  document_->MarkModified();
  site_->RedrawViews();
}

int16_t QZWriteKeyHandler::Arrow() {
  if (picture_) {
    if (!blocked_) MovePicture();
    return 0;
  }
  switch (code_) {
    case kQZKeyLeft: return Horizontal(false);
    case kQZKeyRight: return Horizontal(true);
    default: return Vertical(code_ == kQZKeyUp);
  }
}

void QZWriteKeyHandler::SelectMoved(int32_t anchor, int32_t moved) {
  Select(std::min(anchor, moved), std::max(anchor, moved));
  document_->SetStartActive(moved < anchor);
}

int16_t QZWriteKeyHandler::Horizontal(bool right) {
  const int32_t length = engine_->GetLength();
  // One step of a caret at p, by a character or with command by a word;
  // false (a beep) at the text's bound.
  const auto step = [&](int32_t p, int32_t* to) {
    if (right ? p >= length : p <= 0) {
      Beep();
      return false;
    }
    if (command_)
      *to = right ? QZWriteWordOn(engine_, p) : QZWriteWordBack(engine_, p);
    else
      *to = right ? p + 1 : p - 1;
    return true;
  };
  int32_t to = 0;
  if (!shift_) {
    if (s_ != e_) {
      const int32_t at = right ? e_ : s_;
      Select(at, at);
    } else if (step(s_, &to)) {
      Select(to, to);
    } else {
      Select(s_, e_);
    }
    Refresh();
    return 0;
  }
  // An empty selection grows from the side the key points to.
  if (s_ == e_) document_->SetStartActive(!right);
  const bool startActive = document_->IsStartActive();
  const int32_t active = startActive ? s_ : e_, anchor = startActive ? e_ : s_;
  if (step(active, &to))
    SelectMoved(anchor, to);
  else
    Select(s_, e_);
  Refresh();
  return 0;
}

int16_t QZWriteKeyHandler::Vertical(bool up) {
  if (!command_) {
    document_->MoveLine(!up, shift_);
    Refresh();
    return 0;
  }
  const int32_t length = engine_->GetLength();
  const bool startActive = document_->IsStartActive() && s_ != e_;
  const int32_t from = shift_ ? (startActive ? s_ : e_) : (up ? s_ : e_);
  int32_t to = 0;
  if (up) {
    to = QZWriteParagraphStartAt(engine_, from);
    if (to == from && from > 0) to = QZWriteParagraphStartAt(engine_, from - 1);
  } else {
    to = QZWriteParagraphEndAt(engine_, from);
    if (to == from && from < length) to = QZWriteParagraphEndAt(engine_, from + 1);
  }
  if (shift_)
    SelectMoved(startActive ? e_ : s_, to);
  else
    Select(to, to);
  Refresh();
  return 0;
}

int16_t QZWriteKeyHandler::Home() {
  const bool startActive = document_->IsStartActive() && s_ != e_;
  const int32_t active = startActive ? s_ : e_, anchor = startActive ? e_ : s_;
  if (command_) {
    Select(0, shift_ ? anchor : 0);
    document_->SetStartActive(true);
    document_->Update(true, false, false);
    return 0;
  }
  int32_t start = 0, end = 0;
  bool last = false;
  document_->GetLineBoundsAt(active, &start, &end, &last);
  // At a line's start already: the line before.
  if (start == active && active > 0) document_->GetLineBoundsAt(active - 1, &start, &end, &last);
  if (shift_)
    SelectMoved(anchor, start);
  else
    Select(start, start);
  Refresh();
  return 0;
}

int16_t QZWriteKeyHandler::End() {
  const int32_t length = engine_->GetLength();
  const bool startActive = document_->IsStartActive() && s_ != e_;
  const int32_t active = startActive ? s_ : e_, anchor = startActive ? e_ : s_;
  if (command_) {
    Select(shift_ ? anchor : length, length);
    document_->SetStartActive(false);
    document_->Update(true, false, false);
    return 0;
  }
  // A line ends before its last character (the space or paragraph end
  // that closes it), the text's last line at the text's end.
  const auto lineEnd = [&](int32_t p) {
    int32_t start = 0, end = 0;
    bool last = false;
    document_->GetLineBoundsAt(p, &start, &end, &last);
    return last || end == start ? end : end - 1;
  };
  int32_t to = lineEnd(active);
  if (to == active && active < length) to = lineEnd(active + 1);
  if (shift_)
    SelectMoved(anchor, to);
  else
    Select(to, to);
  Refresh();
  return 0;
}

void QZWriteKeyHandler::DeleteRange(int32_t start, int32_t end) {
  Select(start, end);
  document_->RelayoutBefore();
  engine_->DeleteSelection();
  document_->RelayoutAfter();
  document_->Update(true, false, false);
  document_->SetAfterDeletion(true);
}

int16_t QZWriteKeyHandler::Delete(bool forward) {
  if (blocked_) return 0;
  if (picture_) {
    document_->PagePictures().Delete(document_->GetChunks(), -1);
    document_->MarkModified();
    document_->Update(true, false, false);
    return 0;
  }
  const int32_t length = engine_->GetLength();
  if (s_ != e_) {
    DeleteRange(!forward && command_ ? QZWriteWordStartAt(engine_, s_) : s_, e_);
    return 0;
  }
  if (forward ? s_ >= length : s_ <= 0) {
    Beep();
    return 0;
  }
  if (!forward) {
    DeleteRange(command_ ? QZWriteWordBack(engine_, s_) : s_ - 1, s_);
    return 0;
  }
  int32_t end = s_ + 1;
  if (command_) {
    // To the word's end with the space after it; from inside a word one
    // position less, so that the space stays.
    end = QZWriteWordEndAt(engine_, s_);
    if (end < length && QZWriteSpaceAt(engine_, end)) ++end;
    if (QZWriteWordStartAt(engine_, s_) != s_ && end != length) --end;
    end = std::max(end, s_ + 1);
  }
  DeleteRange(s_, end);
  return 0;
}

int16_t QZWriteKeyHandler::Character() {
  if (command_ || character_ < 32) return 1;
  if (blocked_ || picture_) return 0;
  NoteTyping();
  document_->TypeChar(character_);
  typed_ = true;
  return 0;
}

}  // namespace

int16_t QZWriteDocument::HandleKey(const VKeyEvent& key) {
  QZWriteKeyHandler handler(this, key);
  const int16_t answer = handler.Run();
  if (handler.Consumed()) return answer;
  if (!handler.Typed()) {
    undo_->CloseTypingStep();
    BlockFastTyping();
  }
  if (answer == 0) GetEditingSite()->DrawCaretNow();
  return answer;
}
