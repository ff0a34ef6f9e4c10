/*
 * Moves handles and styles between memory and the packed bytes of chart blocks. Slots go through
 * the token table, while styles are copied field by field, because the stored offsets leave no
 * room for struct padding.
 */
#include "chart/engine/chart_layouts.h"

#include "chart/chart_memory.h"
#include "platform/base/ref_table.h"

using namespace chart_layout;

Handle SlotHandle(const uint8_t* slot) {
  const uint32_t token = U32(slot, 0);
  return token == 0 ? nullptr : static_cast<Handle>(GlobalRefTable().Lookup(token));
}

// Releases the old token but does not dispose its handle, so an owner must take or free that
// first.
void SetSlotHandle(uint8_t* slot, Handle h) {
  const uint32_t old = U32(slot, 0);
  if (old != 0) GlobalRefTable().Release(old);
  Put32(slot, 0, h == nullptr ? 0 : GlobalRefTable().Register(h));
}

Handle TakeSlotHandle(uint8_t* slot) {
  Handle h = SlotHandle(slot);
  SetSlotHandle(slot, nullptr);
  return h;
}

// The slot is emptied before the disposal, so no token is left naming a freed handle.
void FreeSlotHandle(uint8_t* slot) { DisposeChartHandle(TakeSlotHandle(slot)); }

LineStyle LoadLineStyle(const uint8_t* p) {
  LineStyle s;
  s.kind = p[0];
  s.reserved = p[1];
  s.colour = U32(p, kStyleColour);
  std::memcpy(s.pattern, p + kStylePattern, 8);
  s.width = S16(p, kLineWidth);
  return s;
}

void StoreLineStyle(uint8_t* p, const LineStyle& s) {
  p[0] = s.kind;
  p[1] = s.reserved;
  Put32(p, kStyleColour, s.colour);
  std::memcpy(p + kStylePattern, s.pattern, 8);
  Put16(p, kLineWidth, s.width);
}

FillStyle LoadFillStyle(const uint8_t* p) {
  FillStyle s;
  s.kind = p[0];
  s.reserved = p[1];
  s.colour = U32(p, kStyleColour);
  std::memcpy(s.pattern, p + kStylePattern, 8);
  return s;
}

void StoreFillStyle(uint8_t* p, const FillStyle& s) {
  p[0] = s.kind;
  p[1] = s.reserved;
  Put32(p, kStyleColour, s.colour);
  std::memcpy(p + kStylePattern, s.pattern, 8);
}

TextStyle LoadTextStyle(const uint8_t* p) {
  return TextStyle{S16(p, kTextFont), S16(p, kTextSize), S16(p, kTextFace), U32(p, kTextColour)};
}

void StoreTextStyle(uint8_t* p, const TextStyle& s) {
  Put16(p, kTextFont, s.font);
  Put16(p, kTextSize, s.size);
  Put16(p, kTextFace, s.face);
  Put32(p, kTextColour, s.colour);
}

TextStyleSpec LoadTextSpec(const uint8_t* p) {
  TextStyleSpec s;
  s.font = S16(p, 0);
  s.face = p[2];
  s.pad = p[3];
  s.size = S16(p, 4);
  // S16 is signed: a stored 40000 reads as -25536, and the cast restores it.
  s.red = uint16_t(S16(p, 6));
  s.green = uint16_t(S16(p, 8));
  s.blue = uint16_t(S16(p, 10));
  return s;
}

void StoreTextSpec(uint8_t* p, const TextStyleSpec& s) {
  Put16(p, 0, s.font);
  p[2] = s.face;
  p[3] = s.pad;
  Put16(p, 4, s.size);
  Put16(p, 6, s.red);
  Put16(p, 8, s.green);
  Put16(p, 10, s.blue);
}

LineStyle DefaultLineStyle() {
  LineStyle s;
  s.kind = 1;
  SetPatternWord(s.pattern, 10000);
  // Widths count 1/1024 pixel, so 256 is a quarter of a pixel.
  s.width = 256;
  return s;
}

// The pattern stays zero, which kind 1 paints as background.
FillStyle DefaultFillStyle() {
  FillStyle s;
  s.kind = 1;
  return s;
}

TextStyle DefaultChartTextStyle() { return TextStyle{1, 9, 0, 0}; }

// Multiplying by 257 repeats the byte in both halves: 128 becomes 32896 (0x8080) and 255 becomes
// 65535, full intensity. The colour's low byte has no place in the spec and is dropped.
TextStyleSpec SpecFromTextStyle(const TextStyle& s) {
  TextStyleSpec t;
  t.font = s.font;
  t.face = uint8_t(s.face);
  t.size = s.size;
  t.red = uint16_t(((s.colour >> 24) & 0xFF) * 257);
  t.green = uint16_t(((s.colour >> 16) & 0xFF) * 257);
  t.blue = uint16_t(((s.colour >> 8) & 0xFF) * 257);
  return t;
}

// Keeps the high byte of each component, so 0x8080 returns to 0x80 exactly, but 0x80FF also
// becomes 0x80: only colours that came from a TextStyle survive the round trip unchanged.
TextStyle TextStyleFromSpec(const TextStyleSpec& s) {
  TextStyle t;
  t.font = s.font;
  t.face = s.face;
  t.size = s.size;
  t.colour = (uint32_t(s.red >> 8) << 24) | (uint32_t(s.green >> 8) << 16) | (uint32_t(s.blue >> 8) << 8);
  return t;
}
