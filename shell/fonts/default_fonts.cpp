#include "shell/fonts/default_fonts.h"

DefaultFontSettings DefaultFonts = {1, 12, 16, 1, 12};
DefaultFontMetrics DefaultMetrics = {};
uint8_t DoubleByteTextSupport = 0;
uint8_t NTFamilySystem = 1;

void NormalizeDefaultFonts(int16_t) {}
OSErr SaveDefaultFonts() { return 0; }
void ComputeFontMetrics() {}
void SetStartupDefaultFonts(const int16_t*) {}
void SetDatabaseDefaultFonts(const int16_t*, int16_t) {}
void FillFontPopup(TaggedValue*) {}
int16_t FontPopupIndex(int16_t, const TaggedValue*) { return 1; }
GrafPtr NewMeasuringPort() { return nullptr; }
void DisposeMeasuringPort(GrafPtr) {}
void FontMetricsAdjust(FontInfo*) {}
void InstallShellCallbacks() {}
void InstallFontMetricsPatch() {}
void RemoveFontMetricsPatch() {}
void InstallMessageFontSetter(MessageFontSetter) {}
