// The chart engine's calls on the layer's styled text edit. Every call
// points the record at the current port for its time and puts the port
// back; a quiet call (the text is not the one edited on screen) also moves
// both rectangles far off-screen meanwhile, so that nothing is drawn; a
// whole-text call selects the whole text meanwhile. After any call the
// record's port, selection and rectangles are as before, but for what the
// operation itself changes.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "platform/tbx/text_edit.h"

// What a call changes for its time, restored on every exit.
class TextCallScope {
 public:
  TextCallScope(TextEditRecord* te, bool wholeText, bool hide);
  ~TextCallScope();
  TextCallScope(const TextCallScope&) = delete;
  TextCallScope& operator=(const TextCallScope&) = delete;

 private:
  TextEditRecord* te_;
  GrafPtr port_;
  bool whole_, hide_;
  int16_t selStart_ = 0, selEnd_ = 0;
  Rect dest_{}, view_{};
};

constexpr int16_t kHiddenTextCorner = -32000;

TextEditRecord* NewStyledText(const Rect* destination, const Rect* view);
void DisposeText(TextEditRecord** te);
void ActivateText(ChartDocument* document, bool activate, TextEditRecord* te);
void RelayoutText(TextEditRecord* te);
void UpdateText(const Rect* area, TextEditRecord* te);
void UpdateTextInFrame(TextEditRecord* te);
// -2 (flush left) is answered as 0.
int16_t TextJustification(TextEditRecord* te);
void SetTextContent(const void* text, int32_t length, TextEditRecord* te);
void SelectText(ChartDocument* document, bool active, int32_t start, int32_t end, TextEditRecord* te);
// Alignment 0 is flush left (-2).
void SetTextAlignment(ChartDocument* document, bool active, int16_t alignment, TextEditRecord* te);
// Inserts at the selection with the style scrap's runs (none: the style at
// the selection); nothing for a length below 1.
void InsertStyledText(ChartDocument* document, bool active, const void* text, int32_t length, Handle styles,
                      TextEditRecord* te);
void InsertText(ChartDocument* document, bool active, const void* text, int32_t length, TextEditRecord* te);
void DeleteText(ChartDocument* document, bool whole, bool active, TextEditRecord* te);
// A face change that is not a toggle ends with exactly the face asked.
void SetTextEditStyle(ChartDocument* document, bool active, int16_t mode, const TextEditStyle* style,
                      TextEditRecord* te);
void SetTextEditStyleRange(ChartDocument* document, int32_t start, int32_t end, int16_t mode,
                           const TextEditStyle* style, TextEditRecord* te);
bool ContinuousTextStyle(ChartDocument* document, bool whole, int16_t* mode, TextEditStyle* style,
                         TextEditRecord* te);
Handle TextStyleScrap(ChartDocument* document, bool whole, TextEditRecord* te);

// The OR and the AND of every run's face.
void TextFacesSummary(ChartDocument* document, TextEditRecord* te, uint8_t* facesAny, uint8_t* facesAll);
// The style over the whole text: a part that varies gives -1 (font, size),
// 0x8000 (face) or -3 (colour).
struct CommonStyle {
  int16_t font;
  int16_t size;
  int16_t face;
  int32_t colour;
};
CommonStyle CommonTextStyle(ChartDocument* document, TextEditRecord* te);
