// What lies under a point of an area's window for the language: the view
// under the point, when it is one of the document's editing views, gives
// the point to the document's layout.
#pragma once

#include <cstdint>

class QZWriteDocument;
class VFrame;

struct QZWriteWindowHit {
  // The position under the point; on an object, from the position before
  // it to the one after it.
  int32_t from = 0, to = 0;
  // The point lies left of its line's start (in the selection band).
  bool beforeLine = false;
};

// (h, v) in the window's client coordinates, window its root frame. False
// (hit untouched) when no view of the document lies there, or no line of
// the document's current text.
bool QZWriteHitTestWindow(VFrame* window, QZWriteDocument* document, int32_t h, int32_t v, QZWriteWindowHit* hit);
