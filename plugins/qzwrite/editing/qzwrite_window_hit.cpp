/*
 * Turns a point in the window into a position in the document's current text. It goes from the
 * window to the editing view, from there to the scrolled content and the line, and adds the
 * characters of the earlier lines; hit is written at the very end, once nothing can fail.
 */
#include "plugins/qzwrite/editing/qzwrite_window_hit.h"

#include "framework/views/frames/vframe.h"
#include "framework/views/geometry/vpoint.h"
#include "plugins/qzwrite/editing/qzwrite_draggers.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"

bool QZWriteHitTestWindow(VFrame* window, QZWriteDocument* document, int32_t h, int32_t v, QZWriteWindowHit* hit) {
  if (window == nullptr || document == nullptr) return false;
  auto* view = dynamic_cast<QZWriteEditingView*>(
      window->FindFrameAt(VPoint(h - window->GetOriginX(), v - window->GetOriginY())));
  if (view == nullptr || view->GetDocument() != document) return false;
  // The view's content: the point in the view plus its scroll origin.
  const int32_t x = h - view->GetOriginX() + view->GetScrollX(), y = v - view->GetOriginY() + view->GetScrollY();
  QZWriteDocument::PointPlace place;
  // Positions count within one text, so a point in a text other than the current one is refused.
  if (!document->LocatePoint(x, y, view->GetPageOffset(), false, &place) || place.engine != document->GetCurrent())
    return false;
  int32_t offset = place.lineStart, characters = 0;
  bool beforeStart = false, edgeBefore = false, edgeAfter = false, italic = false, link = false;
  place.lines->HitTest(document->GetFont(), double(x), place.line, place.leftX, &offset, &characters, &beforeStart,
                       &edgeBefore, &edgeAfter, &italic, &link);
  const QZWriteLineRecord* records = place.lines->LockRecords();
  int32_t position = characters;
  // With earlier lines of 10 and 12 characters and 3 in this line, the position is 25.
  for (int32_t i = 0; i < place.line && i < place.lines->GetCount(); ++i) position += records[i].nbchars;
  place.lines->UnlockRecords();
  // Resolved after an object, its range starts one before; resolved
  // before it, it ends one after.
  hit->from = position - (edgeAfter ? 1 : 0);
  // Position 25 before an object gives 25 to 26, after it 24 to 25.
  hit->to = position + (edgeBefore ? 1 : 0);
  hit->beforeLine = beforeStart;
  return true;
}
