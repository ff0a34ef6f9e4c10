// Text in a rectangle, line by line.
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace win {

// Splits text into lines, measures them, and then either sizes the rectangle or draws into it.
// There is no word wrapping: only line breaks in the text start a new line.
int32_t DrawTextExA(HDC dc, const char* text, int32_t count, RECT* rect, UINT format, void* params) {
  if (!gdi::AsDC(dc) || !text || !rect || params) return 0;
  if (count == -1) count = int32_t(std::strlen(text));
  if (count < 0) return 0;
  std::vector<std::string> lines(1);
  for (int32_t i = 0; i < count; ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A CR LF pair counts as one break; a break at the very end still adds an empty line to the
      // height.
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (c == '&' && !(format & DT_NOPREFIX)) {
      // "&&" becomes one "&"; a single one is dropped, so "&File" gives "File" with no underline.
      if (i + 1 < count && text[i + 1] == '&') lines.back() += '&', ++i;
    } else {
      lines.back() += c;
    }
  }
  TEXTMETRICA metrics{};
  if (!GetTextMetricsA(dc, &metrics)) return 0;
  const int32_t lineHeight = metrics.tmHeight;
  std::vector<int32_t> widths;
  int32_t widest = 0;
  for (const std::string& line : lines) {
    SIZE size{0, 0};
    if (!line.empty()) GetTextExtentPoint32A(dc, line.data(), int32_t(line.size()), &size);
    widths.push_back(size.cx);
    if (size.cx > widest) widest = size.cx;
  }
  const int32_t height = lineHeight * int32_t(lines.size());
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  // The coordinates below are top left corners, so the caller's alignment is set aside and put
  // back afterwards.
  const UINT keptAlign = SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
  int32_t top = rect->top;
  for (size_t i = 0; i < lines.size(); ++i, top += lineHeight) {
    if (lines[i].empty()) continue;
    int32_t left = rect->left;
    // A 60 pixel line in a 100 pixel rectangle starts 20 in.
    if (format & DT_CENTER) left += (rect->right - rect->left - widths[i]) / 2;
    else if (format & DT_RIGHT) left = rect->right - widths[i];
    ExtTextOutA(dc, left, top, ETO_CLIPPED, rect, lines[i].data(), int32_t(lines[i].size()), nullptr);
  }
  SetTextAlign(dc, keptAlign);
  return height;
}

}  // namespace win
