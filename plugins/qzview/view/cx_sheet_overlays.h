// What the sheet draws over its cells in a pane, after them: the page-break
// lines (when the display shows them and a page size is known), then the
// border lines of the document's border table. The graphic objects' last
// pass follows them where the document keeps a picture list.
#pragma once

#include <cstdint>

class CXDocument;
class VPort;

// The usable page width and height in screen pixels (CXUsablePageLength);
// 0 where no page size is known (only manual breaks count there).
struct CXPageLengths {
  int32_t width = 0;
  int32_t height = 0;
};

// The area (left, top, width, height) is in the sheet's content
// coordinates, as the grid's layer passes give it. Answers whether anything
// was drawn.
bool CXDrawOverCells(CXDocument* document, VPort* port, int32_t left, int32_t top, int32_t width, int32_t height,
                     const CXPageLengths& pages);
