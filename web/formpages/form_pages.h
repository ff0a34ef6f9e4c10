// The pages of a session: its form (HTML 3.2 on a table grid, or HTML 4.0
// with absolutely positioned blocks), the list page of an output form, the
// page of a menu bar, and the page that closes the browser window.
//
// Contract:
// - The writers read the session named by the current web process's
//   SessionIndex (the current process's own fields when it is the session
//   process or the request is sessionless); its form is the form window the
//   forms run time shows in that process.
// - Every value written into a page (names, titles, texts, item labels) is
//   HTML-escaped; a form object's own HTML comes from the object writers.
// - With `wholePage` the stream receives a complete reply: the headers
//   (WritePageHeaders with the page's length), then the page. Without it only
//   the form's part is appended.
// - Results: 0, -9700 (no form record), -108 (memory), or a stream error.
#pragma once

#include <cstdint>

#include "foundation/memory/mem_stream.h"
#include "platform/base/types.h"

constexpr int16_t kNoFormRecord = -9700;
constexpr int16_t kNoMenuBarPage = 49;

// One cell of a grid page: its HTML and the rectangle of what it holds.
struct GridCell {
  MemStream html;
  Rect rect;
  uint8_t used;
};

// The lines every page starts with.
void WriteDocumentType(MemStream* stream, bool html40);
void WriteGeneratorLine(MemStream* stream);

int16_t WriteFormPage(uint8_t wholePage, Handle pageObjects, MemStream* stream);
int16_t WriteFormPage32(uint8_t wholePage, Handle pageObjects, MemStream* stream);
int16_t WriteFormPage40(uint8_t wholePage, Handle pageObjects, MemStream* stream);
int16_t WriteListPage(uint8_t wholePage, Handle listObjects, Handle headerObjects, MemStream* stream);
int16_t SendMenuBarPage(int16_t bar);
int16_t SendCloseWindowPage(Handle url, int32_t start);

// The grid of a 3.2 page, exposed for tests: the rows of cells written as a
// TABLE from `cells` (rows x columns, row by row) of the given width.
int16_t WriteGridTable(MemStream* stream, GridCell* cells, int16_t rows, int16_t columns, int16_t width);
