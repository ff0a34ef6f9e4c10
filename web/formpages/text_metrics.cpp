/*
 * Measures text in the current drawing port to tell whether a font is monospaced, how many
 * characters fit a width and how high a line is. When no port is current, each measure opens a
 * temporary one and calls itself again; the second call finds that port and does the work. Font
 * changes are undone on return.
 */
#include "web/formpages/text_metrics.h"

#include <cstring>

#include "platform/qd/text_drawing.h"
#include "web/server/web_settings.h"

namespace {

// The font state of the current port, put back when the measure is done.
class FormMetricsFontState {
 public:
  FormMetricsFontState() : port_(CurrentPort()) {
    if (port_) font_ = port_->textFont, size_ = port_->textSize, face_ = port_->textFace;
  }
  ~FormMetricsFontState() {
    // The setters act on the current port, so the saved font goes back only while that same port
    // is current.
    if (!port_ || CurrentPort() != port_) return;
    SetTextFont(font_);
    SetTextSize(size_);
    SetTextStyle(face_);
  }
  FormMetricsFontState(const FormMetricsFontState&) = delete;
  FormMetricsFontState& operator=(const FormMetricsFontState&) = delete;

 private:
  GrafPtr port_;
  int16_t font_ = 0;
  int16_t size_ = 0;
  uint8_t face_ = 0;
};

int16_t FormMetricsWidth(const char* text) { return MeasureTextRun(text, 0, int16_t(std::strlen(text))); }

}  // namespace

FormPageMeasuring::FormPageMeasuring() : port_{}, previous_(CurrentPort()) {
  OpenPortRecord(&port_);  // becomes current
}

FormPageMeasuring::~FormPageMeasuring() {
  ClosePortRecord(&port_);
  SetCurrentPort(previous_);
}

bool IsMonospaceFont() {
  // With any other character set the answer is false without measuring.
  if (WebCharSet != 0) return false;
  if (!CurrentPort()) {
    FormPageMeasuring temporary;
    return IsMonospaceFont();
  }
  return FormMetricsWidth("i") == FormMetricsWidth("M");
}

int16_t CharsThatFit(int16_t width) {
  if (!CurrentPort()) {
    FormPageMeasuring temporary;
    return CharsThatFit(width);
  }
  FormMetricsFontState kept;
  SetTextFont(kFormPageDefaultFont);
  SetTextSize(kFormPageDefaultSize);
  SetTextStyle(0);
  // Widths of 4 for i and 10 for M average 7, so a width of 100 fits 14 characters. The fallback
  // below avoids a division by zero, and the result is at least 1.
  int32_t average = (int32_t(FormMetricsWidth("i")) + FormMetricsWidth("M")) / 2;
  if (average == 0) average = 7;
  const int32_t fit = int32_t(width) / average;
  return int16_t(fit < 1 ? 1 : fit);
}

int16_t LineHeight(int16_t font, int16_t size) {
  if (!CurrentPort()) return LineHeightOffscreen(font, size);
  FormMetricsFontState kept;
  SetTextFont(font);
  SetTextSize(size);
  FontInfo info;
  GetFontMetrics(&info);
  return int16_t(info.ascent + info.descent + info.leading);
}

int16_t LineHeightOffscreen(int16_t font, int16_t size) {
  // Opening a port here makes LineHeight take its measuring branch, which ends the mutual calls.
  FormPageMeasuring temporary;
  return LineHeight(font, size);
}
