/*
 * Converts the chunks around a form's objects between stored bytes and plain structs, in pairs of
 * decoder and encoder. The struct decoders fill a local value and copy it out only once their
 * reads have succeeded, so a damaged chunk leaves the caller's struct as it was. Shorter layouts
 * are accepted on input, while the encoders write the full one. The font table works in two steps:
 * DecodeFontTable finds a local number for each stored name, and MapFontNumber later translates
 * the numbers kept in objects.
 */
#include "forms/format/form_chunks.h"

#include <cstring>

#include "foundation/text/colour_codes.h"
#include "platform/qd/text_drawing.h"

// The test is unsigned because the marker, read as an int32_t, is negative (-65281).
int32_t StoredColor(int32_t value) { return uint32_t(value) == 0xFFFF00FFu ? 0x00FFFFFF : value; }

OSErr DecodeDraw(ByteCursor& in, FormDraw* out) {
  // 32 bytes with RGB colours; an older writer's 28 hold colour numbers.
  const int32_t size = in.Left();
  // The short layout is 16 pattern bytes, 4 for the pen, 4 for two colour numbers, 3 flags and a
  // pad byte. Sizes 29 to 31 are read the same way and their surplus is ignored.
  if (size < 28) return kFormDamaged;
  FormDraw d;
  in.Raw(d.fillPattern, 8);
  in.Raw(d.framePattern, 8);
  d.penWidth = in.I16();
  d.penHeight = in.I16();
  if (size >= 32) {
    d.foreColor = in.I32();
    d.backColor = in.I32();
  } else {
    const int16_t fore = in.I16();
    const int16_t back = in.I16();
    ResolveColorCode(fore, back, &d.foreColor, &d.backColor);
  }
  d.foreColor = StoredColor(d.foreColor);
  d.backColor = StoredColor(d.backColor);
  d.filled = in.U8();
  d.hasFrame = in.U8();
  d.penHidden = in.U8();
  if (in.Failed()) return kFormDamaged;
  *out = d;
  return 0;
}

void EncodeDraw(const FormDraw& d, ByteSink& out) {
  out.Raw(d.fillPattern, 8);
  out.Raw(d.framePattern, 8);
  out.I16(d.penWidth);
  out.I16(d.penHeight);
  out.I32(d.foreColor);
  out.I32(d.backColor);
  out.U8(d.filled);
  out.U8(d.hasFrame);
  out.U8(d.penHidden);
  // Pads 31 bytes to 32, the size from which DecodeDraw expects RGB colours.
  out.U8(0);
}

OSErr DecodeFont(ByteCursor& in, FormFont* out) {
  if (in.Left() < 8) return kFormDamaged;
  // Decided before reading, since Left() shrinks. 8 bytes keep the default sheet of -1, 10 add a
  // sheet with line height 0, 12 hold both, and 9 fail in I16.
  const bool withSheet = in.Left() > 8;
  FormFont f;
  f.fontNumber = in.I16();
  f.fontSize = in.I16();
  f.justification = in.I16();
  f.style = in.I16();
  if (withSheet) {
    f.styleSheet = in.I16();
    f.styleLineHeight = in.Left() >= 2 ? in.I16() : 0;
  }
  if (in.Failed()) return kFormDamaged;
  *out = f;
  return 0;
}

void EncodeFont(const FormFont& f, ByteSink& out) {
  out.I16(f.fontNumber);
  out.I16(f.fontSize);
  out.I16(f.justification);
  out.I16(f.style);
  out.I16(f.styleSheet);
  out.I16(f.styleLineHeight);
}

OSErr DecodeFlag(ByteCursor& in, int16_t version, FormReaderKind reader, FormProperties* out,
                 bool* truncated) {
  FormProperties p;
  *truncated = false;
  p.entryOrder = in.U8();
  p.eventMask = uint32_t(in.I32());
  if (in.Failed()) return kFormDamaged;
  // Needs the version already known, so Vers has to come before FLAG.
  if (version < 2) p.eventMask &= kOldFormEventMask;
  if (in.AtEnd()) {
    // An early writer stopped here: no limits, and margins of 5 for use.
    if (reader == FormReaderKind::kRunTime) {
      p.minWidth = -5, p.maxWidth = 0x7FFF, p.minHeight = -5, p.maxHeight = 0x7FFF;
      p.width = -5, p.height = -5;
    } else {
      p.minWidth = 0, p.maxWidth = 0x7FFF, p.minHeight = 0, p.maxHeight = 0x7FFF;
      p.width = 0, p.height = 0;
    }
    *out = p;
    return 0;
  }
  p.minWidth = in.I16();
  p.maxWidth = in.I16();
  p.minHeight = in.I16();
  p.maxHeight = in.I16();
  p.width = in.I16();
  p.height = in.I16();
  p.limitsOn = in.U8();
  p.fixedWidth = in.U8();
  p.fixedHeight = in.U8();
  const uint8_t nameLength = in.U8();
  if (in.Failed()) return kFormDamaged;
  if (nameLength > 31) {
    // A size-object name that cannot be one ends the chunk here.
    *truncated = true;
    *out = p;
    return 0;
  }
  p.sizeObjectName[0] = nameLength;
  if (!in.Raw(p.sizeObjectName + 1, nameLength) || !in.PString(p.title)) return kFormDamaged;
  // The chunk may end after the title, the look number or the inherited table; what is absent
  // keeps its default. A read cut off midway is caught by the Failed() test below.
  if (!in.AtEnd()) {
    p.lookNumber = int16_t(in.I32());
    if (!in.AtEnd()) {
      p.inheritedTable = in.I16();
      if (!in.AtEnd()) in.PString(p.inheritedFormName);
    }
  }
  if (in.Failed()) return kFormDamaged;
  *out = p;
  return 0;
}

// The field order must match DecodeFlag, so change both together.
void EncodeFlag(const FormProperties& p, ByteSink& out) {
  out.U8(p.entryOrder);
  out.I32(int32_t(p.eventMask));
  out.I16(p.minWidth);
  out.I16(p.maxWidth);
  out.I16(p.minHeight);
  out.I16(p.maxHeight);
  out.I16(p.width);
  out.I16(p.height);
  out.U8(p.limitsOn);
  out.U8(p.fixedWidth);
  out.U8(p.fixedHeight);
  out.PString(p.sizeObjectName);
  out.PString(p.title);
  out.I32(p.lookNumber);
  out.I16(p.inheritedTable);
  out.PString(p.inheritedFormName);
}

OSErr DecodeNameCounters(ByteCursor& in, int32_t counters[21]) {
  // Counters the chunk lacks become 0: 10 bytes give two counters and 19 zeros.
  for (int i = 0; i < 21; ++i) counters[i] = in.Left() >= 4 ? in.I32() : 0;
  return in.Failed() ? kFormDamaged : OSErr(0);
}

void EncodeNameCounters(const int32_t counters[21], ByteSink& out) {
  for (int i = 0; i < 21; ++i) out.I32(counters[i]);
}

OSErr DecodeFontTable(ByteCursor& in, FontNameTable* out) {
  const int16_t count = in.I16();
  // Each entry takes at least 4 bytes: refuse a count the chunk cannot hold
  // before making room for it.
  if (in.Failed() || count < 0 || int32_t(count) * 4 > in.Left()) return kFormDamaged;
  FontNameTable table;
  table.reserve(size_t(count));
  for (int16_t i = 0; i < count; ++i) {
    FontNameEntry e;
    const int32_t before = in.Left();
    e.number = in.I16();
    if (!in.PString(e.name)) return kFormDamaged;
    // Entries are padded to an even size: number, length byte and a 6-letter name take 9 bytes, so
    // one more is skipped. The last entry may lack its pad.
    if ((before - in.Left()) % 2 != 0 && !in.AtEnd()) in.Skip(1);
    if (in.Failed()) return kFormDamaged;
    Str255 cName;
    std::memcpy(cName, e.name, size_t(e.name[0]) + 1);
    // The stored number stands if the lookup sets nothing.
    e.local = e.number;
    FontNumberByName(cName, &e.local);
    table.push_back(e);
  }
  *out = std::move(table);
  return 0;
}

void EncodeFontTable(const FontNameTable& table, ByteSink& out) {
  out.I16(int16_t(table.size()));
  for (const FontNameEntry& e : table) {
    out.I16(e.number);
    out.PString(e.name);
    // The number takes two bytes, so the length byte and name alone decide the parity.
    if ((1 + e.name[0]) % 2 != 0) out.U8(0);
  }
}

// With an entry of number 200 and local 34, 200 gives 34, while an unlisted 201 stays 201. The
// first entry wins if a number is listed twice.
int16_t MapFontNumber(const FontNameTable& table, int16_t stored) {
  for (const FontNameEntry& e : table) {
    if (e.number == stored) return e.local;
  }
  return stored;
}
