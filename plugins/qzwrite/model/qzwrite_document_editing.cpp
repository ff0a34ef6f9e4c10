// The document's editing operations that the keys and the mouse's drags
// use: typing, breaks, line moves and bounds, the drawn selection of a drag
// and the points and lines under the mouse. Positions count characters and
// objects; offsets count bytes of the text.
#include <algorithm>

#include "platform/tbx/cursors.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"

namespace {

// The line of `lines` that holds position p: a position at a line's end
// belongs to the next line unless it is the last. Its index, first position
// and first byte.
int32_t QZWriteLineOfPosition(const QZWriteLines* lines, int32_t p, int32_t* startPosition, int32_t* startOffset) {
  const QZWriteLineRecord* records = lines->LockRecords();
  const int32_t count = lines->GetCount();
  int32_t position = 0, offset = 0, line = 0;
  for (; line + 1 < count; ++line) {
    if (p < position + records[line].nbchars) break;
    position += records[line].nbchars;
    offset += records[line].Size;
  }
  *startPosition = position;
  *startOffset = offset;
  return line;
}

// The byte of position p, walking from a line's first byte and position;
// records before the item at p are passed.
int32_t QZWriteOffsetInLine(const QZWriteEngine* engine, int32_t startOffset, int32_t startPosition, int32_t p) {
  int32_t offset = startOffset;
  for (int32_t position = startPosition; position < p;) {
    const QZWriteEngine::Item item = engine->ItemAt(offset);
    // A position beyond the text ends at the last byte that could be reached.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    offset += item.size;
    // A record moves the byte but not the position. With a character of 2 bytes, a record of 6 and
    // a character of 2, position 2 lies at byte 10.
    if (item.kind != QZWriteEngine::Item::kRecord) ++position;
  }
  return offset;
}

}  // namespace

// An unknown number gives 0, which a caller cannot tell from a parameter whose value is 0.
double QZWriteDocument::GetParameter(int16_t number) const {
  switch (number) {
    case 1: return params_.viewMode_;
    case 23: return params_.language_;
    case 24: return params_.columns_;
    default: return 0;
  }
}

// Unlike QZWriteDoEditCommand, this does not close the typing step. The status display is only
// marked stale here, not worked out anew for each key.
void QZWriteDocument::TypeChar(char16_t character) {
  RelayoutBefore();
  current_->InsertChar(character);
  RelayoutAfter();
  Update(true, true, false);
  afterDeletion_ = 0;
  fastTypingBlocked_ = 0;
  if (commandSite_) commandSite_->MarkStatusStale();
}

void QZWriteDocument::InsertBreak(uint16_t kind) {
  int32_t start = 0, end = 0;
  // The start is read before the insertion, which may move the selection. The caret then goes to
  // start + 1, because a break takes one position. Drawing is left to the caller.
  current_->GetSelection(&start, &end);
  RelayoutBefore();
  const int16_t error = current_->InsertBreak(kind);
  RelayoutAfter();
  if (error == 0) current_->SetSelection(start + 1, start + 1);
}

void QZWriteDocument::GetLineBounds(int32_t* start, int32_t* end) {
  int32_t s = 0, e = 0;
  current_->GetSelection(&s, &e);
  // For a selection the line is that of the moving end, which is the start when startActive_ is
  // set.
  bool last = false;
  GetLineBoundsAt(startActive_ != 0 ? s : e, start, end, &last);
}

void QZWriteDocument::GetLineBoundsAt(int32_t position, int32_t* start, int32_t* end, bool* lastLine) const {
  int32_t lineStart = 0, offset = 0;
  // If there are no lines, start and end both come out as 0 and the line counts as the last.
  const int32_t line = QZWriteLineOfPosition(currentLines_, position, &lineStart, &offset);
  const int32_t count = currentLines_->GetCount();
  *start = lineStart;
  *end = lineStart + (line < count ? currentLines_->LockRecords()[line].nbchars : 0);
  *lastLine = line + 1 >= count;
}

// Finds the target line first, then the place in it below or above the caret, and moves the
// selection last. A failed move therefore leaves the selection as it was.
void QZWriteDocument::MoveLine(bool down, bool extend) {
  int32_t s = 0, e = 0;
  current_->GetSelection(&s, &e);
  // With a bare caret both ends are the same, so a startActive_ left over from an earlier
  // selection is ignored.
  const bool startActive = startActive_ != 0 && s != e;
  const int32_t active = startActive ? s : e;
  int32_t lineStart = 0, offset = 0;
  const int32_t line = QZWriteLineOfPosition(currentLines_, active, &lineStart, &offset);
  const QZWriteLineRecord* records = currentLines_->LockRecords();
  const int32_t count = currentLines_->GetCount();
  // The next line with a height, and the positions and bytes passed.
  int32_t target = line, targetStart = lineStart, targetOffset = offset;
  do {
    if (down) {
      if (target + 1 >= count) break;
      targetStart += records[target].nbchars;
      targetOffset += records[target].Size;
      ++target;
    } else {
      if (target <= 0) break;
      --target;
      targetStart -= records[target].nbchars;
      targetOffset -= records[target].Size;
    }
  } while (records[target].Height == 0);
  // The second test catches a walk that reached the first or last line and found only lines of
  // height 0.
  if (target == line || records[target].Height == 0) {
    SysBeep(1);
    return;
  }
  int32_t caretTop = 0, y = 0;
  // The horizontal place is measured from the caret anew on each move; no column is kept from one
  // move to the next.
  const double x = currentLines_->MeasureToPosition(
      font_.get(), offset, QZWriteOffsetInLine(current_, offset, lineStart, active), line, 0, &caretTop, &y);
  int32_t characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  // targetOffset goes in as the target line's first byte; the characters that come back count from
  // that line's start.
  currentLines_->HitTest(font_.get(), x, target, 0, &targetOffset, &characters, &beforeStart, &edgeBefore,
                         &edgeAfter, &italic, &link);
  const int32_t moved = std::clamp(targetStart + characters, int32_t(0), current_->GetLength());
  if (!extend) {
    current_->SetSelection(moved, moved);
    return;
  }
  // The active end moves; the ends swap when it crosses the other.
  const int32_t anchor = startActive ? e : s;
  // With 10 to 20 selected and the end active, a move to 4 keeps 10 as the anchor, selects 4 to 10
  // and makes the start active.
  current_->SetSelection(std::min(anchor, moved), std::max(anchor, moved));
  startActive_ = moved < anchor ? 1 : 0;
}

void QZWriteDocument::GetPictureLimits(VRect* limits) const {
  // Limits count only when both sides are above 0; otherwise the whole paper is allowed.
  if (pictureLimits_.width > 0 && pictureLimits_.height > 0)
    *limits = pictureLimits_;
  else
    *limits = VRect(0, 0, params_.GetPaperWidth(), params_.GetPaperHeight());
}

void QZWriteDocument::GetMaxPictureSize(int32_t* width, int32_t* height) const {
  VRect limits;
  GetPictureLimits(&limits);
  *width = limits.width;
  *height = limits.height;
}

void QZWriteDocument::GetPictureFrame(VRect* frame) const {
  // A selected page picture goes before the frame kept in pictureFrame_.
  if (pagePictures_.HasSelection()) {
    const QZWritePagePicture& entry = pagePictures_.At(pagePictures_.GetSelected());
    *frame = VRect(entry.x, entry.y, entry.width, entry.height);
    return;
  }
  *frame = pictureFrame_;
}

// A drag may run backwards, so the ends are put in order: 40 and 12 are stored as 12 and 40.
// Nothing is drawn here.
void QZWriteDocument::SetDrawnSelection(int32_t startOffset, int32_t endOffset) {
  drawnStart_ = std::min(startOffset, endOffset);
  drawnEnd_ = std::max(startOffset, endOffset);
}

int32_t QZWriteDocument::LinePosition(QZWriteLines* lines, int32_t line) const {
  const QZWriteLineRecord* records = lines->LockRecords();
  int32_t position = 0;
  // An index past the last line gives the total of all lines instead of reading beyond the
  // records.
  for (int32_t i = 0; i < line && i < lines->GetCount(); ++i) position += records[i].nbchars;
  return position;
}

bool QZWriteDocument::PositionAt(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, int32_t* position,
                                 int32_t* offset) {
  PointPlace place;
  // A point in a text other than the one being edited is refused, since its positions would mean
  // nothing in current_. The outputs are then left unset.
  if (!LocatePoint(x, y, pageLeft, editOnHit, &place) || place.engine != current_) return false;
  // Goes into HitTest as the line's first byte and comes back as the byte under the point.
  int32_t at = place.lineStart, characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  place.lines->HitTest(font_.get(), double(x), place.line, place.leftX, &at, &characters, &beforeStart, &edgeBefore,
                       &edgeAfter, &italic, &link);
  *position = LinePosition(place.lines, place.line) + characters;
  *offset = at;
  return true;
}

// Refuses the same points as PositionAt, but gives the start and length of the whole line in both
// positions and bytes, without a hit test inside it.
bool QZWriteDocument::LineAt(int32_t x, int32_t y, int32_t pageLeft, bool editOnHit, int32_t* position,
                             int32_t* offset, int32_t* characters, int32_t* bytes) {
  PointPlace place;
  if (!LocatePoint(x, y, pageLeft, editOnHit, &place) || place.engine != current_) return false;
  const QZWriteLineRecord& record = place.lines->LockRecords()[place.line];
  *position = LinePosition(place.lines, place.line);
  *offset = place.lineStart;
  *characters = record.nbchars;
  *bytes = record.Size;
  return true;
}
