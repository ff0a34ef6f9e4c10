/*
 * Turns runs of Mac-charset bytes into glyphs or widths in the current port. Each call resolves
 * the port's font number, size and face afresh, so a changed text state holds from the next call.
 * DrawTextRun hands the bytes to the port's text procedure; StandardTextProc records them, draws
 * them and advances the pen. Drawing, measuring and name conversion share one font table, to which
 * FontNumberByName alone adds.
 */
#include "platform/qd/text_drawing.h"

#include <string>
#include <vector>

#include "platform/gfx/fonts.h"
#include "platform/gfx/text_run.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port_state.h"
#include "platform/text/charsets.h"

namespace {

// Text is smooth in colour ports of 16 bits or more; basic (one-bit) ports
// and worlds of fewer bits keep one-bit glyphs.
bool SmoothTextPort(GrafPtr port) {
  if (!port->state->color) return false;
  const int16_t depth = IsOffscreenWorld(port) ? OffscreenDepth(port) : 32;
  // A port that is not an offscreen world counts as 32 bits; a world depth of 0 or less also gives
  // smooth text, a depth of 8 does not.
  return depth <= 0 || depth >= 16;
}

struct FontName {
  int16_t number;
  std::string name;
};

// Handed out by reference so that FontNumberByName can append. An append may move the entries, so
// keep no reference to one across it.
std::vector<FontName>& FontTable() {
  static std::vector<FontName> table = {
      {0, "Chicago"}, {1, "Geneva"},    {2, "New York"}, {3, "Geneva"},
      {4, "Monaco"},  {20, "Times"},    {21, "Helvetica"}, {22, "Courier"},
  };
  return table;
}

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  }
  return true;
}

std::string NameOf(int16_t number) {
  for (const FontName& f : FontTable()) {
    if (f.number == number) return f.name;
  }
  return "Geneva";
}

// Null when the raster core finds no font. A size of 0 counts as 12, and scaling truncates: 12 at
// 3/2 gives 18, 9 at 1/2 gives 4.
const gfx::Font* PortFont(GrafPtr port, int32_t numer = 1, int32_t denom = 1) {
  int32_t size = port->textSize > 0 ? port->textSize : 12;
  if (denom > 0 && numer > 0) size = size * numer / denom;
  if (size < 1) size = 1;
  const gfx::Font* font = nullptr;
  if (gfx::FindFont(NameOf(port->textFont), int16_t(size), port->textFace, &font) != 0) {
    return nullptr;
  }
  return font;
}

std::u16string ToUnicode(const uint8_t* text, int32_t count) {
  std::u16string out;
  out.reserve(size_t(count));
  for (int32_t i = 0; i < count; i++) out.push_back(MacToUnicode(text[i]));
  return out;
}

// The replay mode 23 of picture probes draws text as "or" does.
int16_t TextMode(int16_t mode) { return mode == 23 ? int16_t(gfx::kSrcOr) : mode; }

}  // namespace

// Works in chunks, each starting at the pen position the last one left: 600 bytes go as 255, 255
// and 90. Only the vertical parts of numer and denom scale the font size.
void StandardTextProc(int16_t byteCount, const void* text, Point numer, Point denom) {
  GrafPtr port = CurrentPort();
  if (!port || !text || byteCount <= 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  // One recorded opcode carries at most 255 bytes.
  for (int32_t done = 0; done < byteCount; done += 255) {
    int32_t n = std::min<int32_t>(255, byteCount - done);
    // Comes before the font lookup and the pen's move, so a missing font or a hidden pen does not
    // keep the chunk from RecordText.
    RecordText(port, bytes + done, n);
    const gfx::Font* font = PortFont(port, numer.v, denom.v);
    if (!font) return;
    std::u16string run = ToUnicode(bytes + done, n);
    int32_t width;
    gfx::Surface* surface = port->state->surface;
    if (surface && port->penVisible >= 0) {
      Point off = SurfaceOffset(port);
      gfx::Region clip = DrawableArea(port);
      clip.Offset(-off.h, -off.v);
      Point pen{int16_t(port->penLoc.v - off.v), int16_t(port->penLoc.h - off.h)};
      width = gfx::DrawTextRun(*surface, *font, pen, run, TextMode(port->textMode), PortInk(port),
                               &clip, SmoothTextPort(port));
    } else {
      // Without a surface or with a hidden pen the text is still measured, so the pen advances all
      // the same.
      width = gfx::MeasureText(*font, run);
    }
    port->penLoc.h = int16_t(port->penLoc.h + width);
  }
}

void DrawTextRun(const void* text, int16_t first, int16_t count) {
  GrafPtr port = CurrentPort();
  if (!port || !text || count <= 0 || first < 0) return;
  ProcsOf(port).text(count, static_cast<const uint8_t*>(text) + first, Point{1, 1}, Point{1, 1});
}

int16_t MeasureTextRun(const void* text, int16_t first, int16_t count) {
  GrafPtr port = CurrentPort();
  if (!port || !text || count <= 0 || first < 0) return 0;
  const gfx::Font* font = PortFont(port);
  if (!font) return 0;
  int32_t w = gfx::MeasureText(*font, ToUnicode(static_cast<const uint8_t*>(text) + first, count));
  return int16_t(std::min<int32_t>(w, 32767));
}

void MeasureCharPositions(int16_t count, const void* text, int16_t* positions) {
  if (!positions || count < 0) return;
  positions[0] = 0;
  GrafPtr port = CurrentPort();
  // Null text gives a null font, which keeps the loop from reading bytes; every position is then
  // 0.
  const gfx::Font* font = port && text ? PortFont(port) : nullptr;
  const uint8_t* bytes = static_cast<const uint8_t*>(text);
  int32_t x = 0;
  for (int16_t i = 0; i < count; ++i) {
    if (font) x = std::min<int32_t>(x + gfx::CharWidth(*font, MacToUnicode(bytes[i])), 32767);
    positions[i + 1] = int16_t(x);
  }
}

namespace {
FontMetricsTrapProc gFontMetricsTrap = nullptr;
}  // namespace

FontMetricsTrapProc FontMetricsTrapRoutine() { return gFontMetricsTrap; }
void SetFontMetricsTrapRoutine(FontMetricsTrapProc routine) { gFontMetricsTrap = routine; }

// The zeros remain when there is no port or font, and the trap's routine is not called then.
void GetFontMetrics(FontInfo* info) {
  if (!info) return;
  *info = {0, 0, 0, 0};
  GrafPtr port = CurrentPort();
  if (!port) return;
  const gfx::Font* font = PortFont(port);
  if (!font) return;
  gfx::FontMetrics m = gfx::GetFontMetrics(*font);
  *info = {m.ascent, m.descent, m.widMax, m.leading};
  if (gFontMetricsTrap) gFontMetricsTrap(info);
}

void FontNumberByName(ConstStringPtr name, int16_t* number) {
  if (!number) return;
  *number = 0;
  if (!name) return;
  std::string text(reinterpret_cast<const char*>(name) + 1, name[0]);
  int16_t highest = 1023;
  for (const FontName& f : FontTable()) {
    if (SameName(f.name, text)) {
      *number = f.number;
      return;
    }
    if (f.number > highest) highest = f.number;
  }
  // A number past 32767 would not fit int16_t; the result stays 0, as for an empty name.
  if (text.empty() || highest == 32767) return;
  FontTable().push_back({int16_t(highest + 1), text});
  *number = int16_t(highest + 1);
}

std::vector<std::string> FontNameList() {
  std::vector<std::string> names;
  for (const FontName& f : FontTable()) {
    bool seen = false;
    for (const std::string& n : names) seen = seen || SameName(n, f.name);
    if (!seen) names.push_back(f.name);
  }
  return names;
}

// An unknown number gives an empty name here, where NameOf falls back to Geneva. The buffer needs
// room for 256 bytes, length included.
void FontNameByNumber(int16_t number, StringPtr name) {
  if (!name) return;
  name[0] = 0;
  for (const FontName& f : FontTable()) {
    if (f.number != number) continue;
    size_t n = std::min<size_t>(f.name.size(), 255);
    name[0] = uint8_t(n);
    for (size_t i = 0; i < n; i++) name[i + 1] = uint8_t(f.name[i]);
    return;
  }
}
