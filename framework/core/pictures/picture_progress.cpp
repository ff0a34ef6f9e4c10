// The progress window of picture compression and export. Without a screen
// nothing is shown: the window is the state that the views would draw (its
// text and the fraction of the bar), and no event can cancel it.
#include "framework/core/pictures/quicktime.h"

namespace {

struct ProgressWindow {
  bool shown = false;
  double fraction = 0;
  VStr<255>* texts[4] = {};
};

ProgressWindow window;

}  // namespace

void SetProgressText(int16_t kind, const VString* text) {
  if (kind < 1 || kind > 4) return;
  delete window.texts[kind - 1];
  window.texts[kind - 1] = text ? new VStr<255>(text) : nullptr;
}

int16_t ProgressProc(int16_t message, int32_t fraction, int16_t) {
  if (message == 2) {
    window.shown = false;
    window.fraction = 0;
    return 0;
  }
  if (message == 0 && !window.shown) {
    window.shown = true;
    window.fraction = 0;
  }
  if (!window.shown) return 0;
  window.fraction = fraction < 0 ? 0 : double(fraction) / 65535.0;
  if (window.fraction > 1) window.fraction = 1;
  return 0;
}
