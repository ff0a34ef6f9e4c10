#include "web/formpages/text_metrics.h"

#include "framework/views/port/voffscreen_ports.h"

FormPageMeasuring::FormPageMeasuring() : previous_(nullptr) {}
FormPageMeasuring::~FormPageMeasuring() = default;
bool FormPageMeasuring::ready() const { return port_ != nullptr; }
int16_t FormPageDefaultFont() { return 0; }
bool IsMonospaceFont() { return false; }
int16_t CharsThatFit(int16_t) { return 1; }
int16_t LineHeight(int16_t, int16_t) { return 12; }
int16_t LineHeightOffscreen(int16_t, int16_t) { return 12; }
