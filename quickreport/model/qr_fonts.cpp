/*
 * Looks up font names and numbers through the framework's system object and measures text on one
 * shared port. The port is created at the first measurement and kept, and both measuring functions
 * load it with the style's name, size and face beforehand, so no setting carries over from the
 * style measured last.
 */
#include "quickreport/model/qr_fonts.h"

#include <cmath>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vmac_string.h"
#include "framework/views/port/voffscreen_ports.h"
#include "quickreport/model/qr_style.h"

namespace {

VMeasuringPort* gMeasuringPort = nullptr;

VMeasuringPort* MeasuringPort(const QRStyle& style) {
  if (gMeasuringPort == nullptr) gMeasuringPort = new VMeasuringPort();
  VMacString name;
  name.SetFromBytes(style.fontName.data(), 0, int32_t(style.fontName.size()), 0);
  gMeasuringPort->SetFontName(&name);
  // A selection of mixed sizes has size -1 (see MergeStyle); it is measured as 12.
  gMeasuringPort->SetTextSize(style.size > 0 ? style.size : 12, 0);
  gMeasuringPort->SetTextFace(style.face & (kFaceBold | kFaceItalic | kFaceUnderline));
  return gMeasuringPort;
}

}  // namespace

std::string ReportFontName(int16_t fontNumber) {
  if (gSystem == nullptr) return std::string();
  VMacString name;
  gSystem->GetFontName(fontNumber, &name);
  char bytes[256];
  const int32_t n = name.GetTextBytes(bytes, sizeof bytes, kCharSetMac);
  return std::string(bytes, size_t(n > 0 ? n : 0));
}

int16_t ReportFontNumber(const std::string& name) {
  if (gSystem == nullptr) return 1;
  VMacString text;
  text.SetFromBytes(name.data(), 0, int32_t(name.size()), 0);
  return gSystem->GetFontNumber(&text);
}

int32_t ReportTextWidth(const QRStyle& style, const std::string& text) {
  if (text.empty()) return 0;
  VMeasuringPort* port = MeasuringPort(style);
  int32_t widest = 0;
  size_t start = 0;
  // With <= the part after the last return is measured too, even an empty one. For "ab\rc" the
  // lines are bytes 0 to 2 and 3 to 4, then start is 5 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    VMacString line;
    line.SetFromBytes(text.data() + start, 0, int32_t(end - start), 0);
    const int32_t width = int32_t(std::ceil(port->GetTextWidth(line)));
    if (width > widest) widest = width;
    start = end + 1;
  }
  return widest;
}

int32_t ReportLineHeight(const QRStyle& style) { return MeasuringPort(style)->GetLineHeight(); }

void ReleaseReportMeasuringPort() {
  delete gMeasuringPort;
  // Null makes the next measurement build a new port.
  gMeasuringPort = nullptr;
}
