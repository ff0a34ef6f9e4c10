// What the text-edit files share: runs as plain (start, style) lists, the
// core replace, layout queries and the port a record measures and draws in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx/text_edit.h"

namespace text_edit {

struct StyledRun {
  int32_t start;
  TextEditStyle style;
};

// Makes the record's port (or its measuring port) current for a scope.
class RecordPort {
 public:
  explicit RecordPort(TextEditRecord* te, bool measureOnly = false);
  ~RecordPort();
  RecordPort(const RecordPort&) = delete;
  RecordPort& operator=(const RecordPort&) = delete;

 private:
  GrafPtr saved_;
};

const uint8_t* TextBytes(const TextEditRecord* te);
std::vector<StyledRun> GetRuns(const TextEditRecord* te);
// Stores runs (merging neighbours of one style, dropping empty ones) and
// rebuilds the style table.
void PutRuns(TextEditRecord* te, std::vector<StyledRun> runs);
// The style of the character at offset (the last one for the end).
TextEditStyle StyleAt(const TextEditRecord* te, int32_t offset);
// The style new text at the selection takes.
TextEditStyle InsertStyle(const TextEditRecord* te);
void UsePortStyle(const TextEditStyle& style);
// Splits runs so that boundaries fall at a and b.
void SplitRuns(std::vector<StyledRun>* runs, int32_t a, int32_t b);

// Replaces [a, b) with n bytes in `style`, keeping at most the longest text
// (a beep when cut short); lays the text out again. Answers the bytes put in.
int32_t ReplaceText(TextEditRecord* te, int32_t a, int32_t b, const uint8_t* bytes, int32_t n,
                    const TextEditStyle& style);

void Layout(TextEditRecord* te);
int32_t LineOf(const TextEditRecord* te, int32_t offset);
int32_t LineCountForDrawing(const TextEditRecord* te);  // at least 1
int32_t LineEnd(const TextEditRecord* te, int32_t line);
int16_t OffsetX(const TextEditRecord* te, int32_t offset);
Rect LineBox(const TextEditRecord* te, int32_t line);

// Drawing: the whole view when the record has a port with pixels.
void Redraw(TextEditRecord* te);
void SetSelection(TextEditRecord* te, int32_t start, int32_t end);
bool IsWordChar(uint8_t c);

// The encoded style scrap of [a, b), starts relative to a.
std::vector<uint8_t> ScrapOf(TextEditRecord* te, int32_t a, int32_t b);
// Applies encoded scrap bytes to [start, end); false (nothing changed) when
// they are damaged.
bool ApplyScrap(TextEditRecord* te, int32_t start, int32_t end, const void* data, int32_t size);

}  // namespace text_edit
