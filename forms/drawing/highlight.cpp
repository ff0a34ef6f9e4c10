#include "forms/drawing/highlight.h"

void InvertWithHighlight(const Rect&, bool) {}
bool AreaHasBackgroundPixels(const Rect&) { return false; }
