/*
 * Holds the formatting of cells and styles in records where a field carries either a value or a
 * marker for undefined. Combining or comparing two records is a walk over pairs of matching
 * fields, with a small visitor deciding each pair; the style word, seven 2-bit fields packed
 * together, has a walk of its own. Resolve uses this to lay named styles, and then the record
 * itself, over the defaults. ConvertOld takes in a packed big-endian layout, while Write and Read
 * must agree on the order of their fields.
 */
#include "plugins/qzview/model/cx_attributes.h"

#include "plugins/qzview/model/cx_lists.h"
#include "plugins/qzview/model/cx_sheet_document.h"
#include "plugins/qzview/model/cx_styles.h"
#include "framework/framework.h"

// --- style word ---------------------------------------------------------------

uint8_t CXStyleWordToMacStyle(uint16_t word) {
  // The order is reversed: Mac bit 0 comes from bit 14 of the word and Mac bit 6 from bit 2. Only
  // the low bit of each 2-bit field is read, so 0x5000 gives 0x03, and a field of 3 counts as set
  // just as 1 does.
  uint8_t mac = 0;
  for (int32_t i = 0; i < 7; ++i) {
    if ((word >> (14 - 2 * i)) & 1) mac |= uint8_t(1 << i);
  }
  return mac;
}

uint16_t CXMacStyleToStyleWord(uint8_t macStyle) {
  // The top bit of the Mac byte stands for no known style and makes the whole word undefined.
  // Otherwise each field becomes a plain 0 or 1: 0x05 sets bits 14 and 10 and gives 0x4400.
  if (macStyle & 0x80) return kCXStyleWordUndefined;
  uint16_t word = 0;
  for (int32_t i = 0; i < 7; ++i) {
    if (macStyle & (1 << i)) word |= uint16_t(1 << (14 - 2 * i));
  }
  return word;
}

namespace {

// The field walks below treat every part of a record by itself: a visitor
// gets each pair of matching fields with its undefined marker.
template <typename Visit>
void ForEachField(CXCellAttributes& a, const CXCellAttributes& b, bool withAlignment, Visit visit) {
  // A field missing from this walk goes unnoticed by all the methods that merge, compare or check
  // records, as `reserved` does. The first record is taken by non-const reference, so the const
  // methods walk a copy of themselves.
  visit(a.locked, b.locked, kCXFlagUndefined);
  visit(a.hidden, b.hidden, kCXFlagUndefined);
  visit(a.flagA, b.flagA, kCXFlagUndefined);
  visit(a.spellCheck, b.spellCheck, kCXFlagUndefined);
  visit(a.flagB, b.flagB, kCXFlagUndefined);
  visit(a.styleId, b.styleId, kCXIdUndefined);
  visit(a.filterId, b.filterId, kCXIdUndefined);
  visit(a.background.first, b.background.first, kCXColourUndefined);
  visit(a.background.second, b.background.second, kCXColourUndefined);
  visit(a.text.fontId, b.text.fontId, kCXIdUndefined);
  visit(a.text.size, b.text.size, kCXSizeUndefined);
  CXColourPair* mine[3] = {&a.text.textColour, &a.text.zeroColour, &a.text.minusColour};
  const CXColourPair* theirs[3] = {&b.text.textColour, &b.text.zeroColour, &b.text.minusColour};
  for (int32_t i = 0; i < 3; ++i) {
    visit(mine[i]->first, theirs[i]->first, kCXColourUndefined);
    visit(mine[i]->second, theirs[i]->second, kCXColourUndefined);
  }
  // Only Inherit can switch this part off; the other callers pass true.
  if (withAlignment) {
    visit(a.horizontal, b.horizontal, kCXByteUndefined);
    visit(a.vertical, b.vertical, kCXByteUndefined);
    visit(a.rotation, b.rotation, kCXByteUndefined);
  }
  visit(a.formats.numeric, b.formats.numeric, kCXIdUndefined);
  visit(a.formats.string, b.formats.string, kCXIdUndefined);
  visit(a.formats.boolean, b.formats.boolean, kCXIdUndefined);
  visit(a.formats.dateTime, b.formats.dateTime, kCXIdUndefined);
  visit(a.formats.picture, b.formats.picture, kCXIdUndefined);
  visit(a.formats.asText, b.formats.asText, kCXFlagUndefined);
}

// The style word's seven fields, one 2-bit field at a time.
template <typename Visit>
void ForEachStyleField(uint16_t* a, uint16_t b, Visit visit) {
  // The walk stops at shift 2, so the two lowest bits of the word are neither shown to a visitor
  // nor changed.
  for (int32_t shift = 14; shift >= 2; shift -= 2) {
    uint16_t mine = (*a >> shift) & 3;
    const uint16_t theirs = (b >> shift) & 3;
    // The visitor works on a local copy of the field, which is then put back without touching its
    // neighbours: clearing the field at shift 12 of 0x5000 leaves 0x4000.
    visit(mine, theirs, uint16_t(kCXFlagUndefined));
    *a = uint16_t((*a & ~(3 << shift)) | (mine << shift));
  }
}

}  // namespace

// Brings the record back to its default-constructed state, except for `reserved`, which would be
// lost in the assignment if it were not saved first.
void CXCellAttributes::Clear() {
  const uint8_t keep = reserved;
  *this = CXCellAttributes{};
  reserved = keep;
}

bool CXCellAttributes::IsAllUndefined() const {
  CXCellAttributes blank;
  blank.reserved = reserved;
  return Equals(blank);
}

bool CXCellAttributes::IsComplete() const {
  bool complete = true;
  CXCellAttributes self = *this;
  // A record without a named style is complete (the defaults name none).
  self.styleId = 0;
  ForEachField(self, self, true, [&](auto& field, const auto&, auto undefined) {
    if (field == undefined) complete = false;
  });
  // Style fields are tested by their high bit, so both 2 and 3 make the record incomplete.
  for (int32_t shift = 14; shift >= 2; shift -= 2) {
    if ((text.styleWord >> shift) & 2) complete = false;
  }
  return complete;
}

// Fills gaps only: a value the record already has wins over the other one. With keepAlignment,
// horizontal, vertical and rotation stay as they are, even when undefined.
void CXCellAttributes::Inherit(const CXCellAttributes& other, bool keepAlignment) {
  ForEachField(*this, other, !keepAlignment, [](auto& mine, const auto& theirs, auto undefined) {
    if (mine == undefined) mine = theirs;
  });
  ForEachStyleField(&text.styleWord, other.text.styleWord, [](uint16_t& mine, uint16_t theirs, uint16_t undefined) {
    if (mine == undefined) mine = theirs;
  });
}

// The opposite precedence of Inherit: what the other record defines overwrites the value here, and
// its undefined fields leave this record alone.
void CXCellAttributes::Apply(const CXCellAttributes& other) {
  ForEachField(*this, other, true, [](auto& mine, const auto& theirs, auto undefined) {
    if (theirs != undefined) mine = theirs;
  });
  ForEachStyleField(&text.styleWord, other.text.styleWord, [](uint16_t& mine, uint16_t theirs, uint16_t undefined) {
    if (theirs != undefined) mine = theirs;
  });
}

// Makes undefined each field the other record defines, whatever the two values are; the other
// record serves only as a mask.
void CXCellAttributes::Forget(const CXCellAttributes& other) {
  ForEachField(*this, other, true, [](auto& mine, const auto& theirs, auto undefined) {
    if (theirs != undefined) mine = undefined;
  });
  ForEachStyleField(&text.styleWord, other.text.styleWord, [](uint16_t& mine, uint16_t theirs, uint16_t undefined) {
    if (theirs != undefined) mine = undefined;
  });
}

// Not symmetric: undefined fields here match anything, but a defined field here does not match an
// undefined one in the other record. A blank record therefore matches every record.
bool CXCellAttributes::Matches(const CXCellAttributes& other) const {
  bool same = true;
  CXCellAttributes self = *this;
  ForEachField(self, other, true, [&](auto& mine, const auto& theirs, auto undefined) {
    if (mine != undefined && mine != theirs) same = false;
  });
  uint16_t word = text.styleWord;
  ForEachStyleField(&word, other.text.styleWord, [&](uint16_t& mine, uint16_t theirs, uint16_t undefined) {
    if (mine != undefined && mine != theirs) same = false;
  });
  return same;
}

// Strict comparison, where undefined equals only undefined. The style word is compared whole,
// including the two low bits that the field walk passes over.
bool CXCellAttributes::Equals(const CXCellAttributes& other) const {
  bool same = text.styleWord == other.text.styleWord;
  CXCellAttributes self = *this;
  ForEachField(self, other, true, [&](auto& mine, const auto& theirs, auto) {
    if (mine != theirs) same = false;
  });
  return same;
}

// Keeps only what both records agree on. A field once undefined stays so in later merges, so
// folding a row of records into one leaves their common values: sizes 9, 9 and 12 end as
// undefined. The result is true when nothing in common is left.
bool CXCellAttributes::MergeWith(const CXCellAttributes& other) {
  ForEachField(*this, other, true, [](auto& mine, const auto& theirs, auto undefined) {
    if (mine != theirs) mine = undefined;
  });
  ForEachStyleField(&text.styleWord, other.text.styleWord, [](uint16_t& mine, uint16_t theirs, uint16_t undefined) {
    if (mine != theirs) mine = undefined;
  });
  return IsAllUndefined();
}

int16_t CXCellAttributes::Reset(uint16_t mask) {
  const CXCellAttributes blank;
  if (mask & kCXResetStyleId) styleId = kCXIdUndefined;
  if (mask & kCXResetFilterId) filterId = kCXIdUndefined;
  if (mask & kCXResetHidden) hidden = kCXFlagUndefined;
  if (mask & kCXResetFlagA) flagA = kCXFlagUndefined;
  if (mask & kCXResetLocked) locked = kCXFlagUndefined;
  if (mask & kCXResetSpellCheck) spellCheck = kCXFlagUndefined;
  if (mask & kCXResetFlagB) flagB = kCXFlagUndefined;
  if (mask & kCXResetBackground) background = blank.background;
  // Replaces the whole text part, so the style word, size, font and colours go with it; the tests
  // below clear those parts singly.
  if (mask & kCXResetTextStyle) text = blank.text;
  if (mask & kCXResetStyleWord) text.styleWord = kCXStyleWordUndefined;
  if (mask & kCXResetSize) text.size = kCXSizeUndefined;
  if (mask & kCXResetFont) text.fontId = kCXIdUndefined;
  if (mask & kCXResetTextColours) {
    text.textColour = text.zeroColour = text.minusColour = CXColourPair{};
  }
  if (mask & kCXResetAlignment) horizontal = vertical = rotation = kCXByteUndefined;
  if (mask & kCXResetFormats) formats = blank.formats;
  // The result tells whether one of these four text groups was asked for: 0 if so, -1 if not. It
  // does not depend on whether a field really changed.
  const uint16_t textGroups = kCXResetStyleWord | kCXResetSize | kCXResetFont | kCXResetTextColours;
  return (mask & textGroups) ? 0 : -1;
}

namespace {

// Styles naming styles are followed at most this deep, so that a loop of
// styles (in a damaged document) ends.
constexpr int32_t kStyleDepth = 16;

// Works from the innermost style outwards: the named style is resolved into `out` first and the
// record applied last, so a record's own values beat its style's, and those beat the values of the
// style that one names.
void ResolveInto(const CXCellAttributes& record, const CXSheetDocument* document, CXCellAttributes* out,
                 int32_t depth) {
  if (record.styleId != kCXIdUndefined) {
    out->styleId = record.styleId;
    CXCellAttributes style;
    const CXStyleList* styles = document ? document->Styles() : nullptr;
    // The record starts at depth 0, so up to 16 styles are followed. A style naming itself is
    // applied 16 times and then the recursion ends; a style that is not found is skipped, though
    // its id stays in `out`.
    if (depth < kStyleDepth && styles && styles->GetAttributes(uint16_t(record.styleId), &style)) {
      ResolveInto(style, document, out, depth + 1);
    }
  }
  // This also restores the record's own styleId, which the nested calls may have replaced with
  // that of a deeper style.
  out->Apply(record);
}

}  // namespace

// Without fromDefaults, or without a document, the record is laid over whatever `out` already
// holds, so the caller must have set it up. `out` must be a different record, as it is overwritten
// before this one is read.
void CXCellAttributes::Resolve(const CXSheetDocument* document, CXCellAttributes* out, bool fromDefaults,
                               int16_t whichDefault) const {
  if (fromDefaults && document) *out = document->DefaultAttributes(whichDefault);
  ResolveInto(*this, document, out, 0);
}

void CXCellAttributes::MakeDefaults(const CXSheetDocument* document) {
  locked = hidden = flagA = spellCheck = flagB = 0;
  styleId = -1;
  filterId = 0;
  background = CXColourPair{kCXNoBackground, kCXNoBackground};
  VStr<255> fontName;
  int16_t fontSize = 0;
  FontList* fonts = document ? document->Fonts() : nullptr;
  // The document's default font is used only if it has a name and there is a font list to add it
  // to. Otherwise the text falls back to Courier 9, with font id 1 when there is no list.
  if (document && document->DefaultFont(&fontName, &fontSize) && fontName.GetLength() > 0 && fonts) {
    text.fontId = fonts->Add(&fontName);
    text.size = uint8_t(fontSize);
  } else {
    fontName.SetCString("Courier", 0);
    text.fontId = fonts ? fonts->Add(&fontName) : 1;
    text.size = 9;
  }
  text.styleWord = 0;
  const int32_t plain = GetStandardColor(10);
  const int32_t zero = GetStandardColor(13);
  const int32_t minus = GetStandardColor(11);
  text.textColour = CXColourPair{plain, plain};
  text.zeroColour = CXColourPair{zero, zero};
  text.minusColour = CXColourPair{minus, minus};
  horizontal = vertical = rotation = 0;
  formats = CXFormatIds{0, 0, 0, 0, 0, 0, 0};
}

namespace {

uint16_t Big16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
// Each byte is widened to unsigned before the shift, so a high first byte cannot overflow a signed
// int. Four 0xFF bytes give -1, the value ConvertOld takes as no colour.
int32_t Big32(const uint8_t* p) { return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]); }

}  // namespace

void CXCellAttributes::ConvertOld(CXSheetDocument* document, const uint8_t old[18], const uint8_t oldFormats[12]) {
  // Clearing first matters: parts marked as absent below are simply not assigned and stay
  // undefined, so styles or defaults can still supply them.
  Clear();
  const uint16_t fontNumber = Big16(old);
  const uint16_t size = Big16(old + 2);
  const int8_t mac = int8_t(old[4]);
  const int32_t textColour = Big32(old + 6);
  const int32_t backColour = Big32(old + 10);
  const uint8_t align = old[14];
  const uint16_t flags = Big16(old + 16);
  hidden = flags & 1;
  locked = (flags >> 15) & 1;
  spellCheck = 0;
  flagB = 0;
  if (backColour != -1) background = CXColourPair{backColour, backColour};
  if (textColour != -1) {
    text.textColour = text.zeroColour = text.minusColour = CXColourPair{textColour, textColour};
  }
  FontList* fonts = document ? document->Fonts() : nullptr;
  if (fontNumber != 0xFFFF && fonts) text.fontId = fonts->IdOfFontNumber(int16_t(fontNumber));
  // The high byte is the size and the low byte is dropped: 0x0C00 gives 12.
  if (size != 0xFFFF) text.size = uint8_t(size >> 8);
  // Negative means the top bit of the style byte is set; the style word then stays undefined.
  if (mac >= 0) text.styleWord = CXMacStyleToStyleWord(uint8_t(mac));
  // Both alignments are 2-bit codes renumbered through this table. An align byte of 0x16 has
  // horizontal code 2, which becomes 3, vertical code 1, which becomes 2, and rotation 1.
  static constexpr uint8_t kAlign[4] = {1, 2, 3, 0};
  horizontal = kAlign[align & 3];
  vertical = kAlign[(align >> 2) & 3];
  // Rotation is taken from bits 4 and 5 only when bits 6 and 7 are both clear; otherwise it is 0.
  rotation = int8_t(align) > 63 || int8_t(align) < 0 ? 0 : uint8_t((align >> 4) & 3);
  formats.numeric = int16_t(Big16(oldFormats));
  formats.string = int16_t(Big16(oldFormats + 2));
  formats.boolean = int16_t(Big16(oldFormats + 4));
  formats.dateTime = int16_t(Big16(oldFormats + 6));
  formats.picture = int16_t(Big16(oldFormats + 8));
  formats.asText = oldFormats[10];
}

// The order here is the stream format, and Read has to follow it step by step, with the same
// withVersion. The two zero bytes are filler that Read skips; `reserved` and formats.asText are
// not written.
void CXCellAttributes::Write(VStream* stream, bool withVersion) const {
  if (withVersion) stream->PutWord(1);
  stream->PutByte(locked);
  stream->PutByte(hidden);
  stream->PutByte(flagA);
  stream->PutByte(spellCheck);
  stream->PutByte(flagB);
  stream->PutByte(0);
  stream->PutWord(styleId);
  stream->PutWord(filterId);
  stream->PutLong(background.first);
  stream->PutLong(background.second);
  stream->PutWord(text.fontId);
  stream->PutWord(int16_t(text.size));
  stream->PutWord(int16_t(text.styleWord));
  for (const CXColourPair* pair : {&text.textColour, &text.zeroColour, &text.minusColour}) {
    stream->PutLong(pair->first);
    stream->PutLong(pair->second);
  }
  stream->PutByte(horizontal);
  stream->PutByte(vertical);
  stream->PutByte(rotation);
  stream->PutByte(0);
  stream->PutWord(formats.numeric);
  stream->PutWord(formats.string);
  stream->PutWord(formats.boolean);
  stream->PutWord(formats.dateTime);
  stream->PutWord(formats.picture);
}

void CXCellAttributes::Read(VStream* stream, bool withVersion) {
  if (withVersion) CXReadVersion(stream, 1);
  CXCheckCount(stream, 1, kCXAttributesStreamSize);
  // Fields the stream does not carry, such as formats.asText, must not keep values from the
  // record's earlier use.
  Clear();
  locked = stream->ReadByte();
  hidden = stream->ReadByte();
  flagA = stream->ReadByte();
  spellCheck = stream->ReadByte();
  flagB = stream->ReadByte();
  stream->ReadByte();
  styleId = stream->ReadShortValue();
  filterId = stream->ReadShortValue();
  background.first = stream->ReadLong();
  background.second = stream->ReadLong();
  text.fontId = stream->ReadShortValue();
  text.size = uint16_t(stream->ReadShortValue());
  text.styleWord = uint16_t(stream->ReadShortValue());
  for (CXColourPair* pair : {&text.textColour, &text.zeroColour, &text.minusColour}) {
    pair->first = stream->ReadLong();
    pair->second = stream->ReadLong();
  }
  horizontal = stream->ReadByte();
  vertical = stream->ReadByte();
  rotation = stream->ReadByte();
  stream->ReadByte();
  formats.numeric = stream->ReadShortValue();
  formats.string = stream->ReadShortValue();
  formats.boolean = stream->ReadShortValue();
  formats.dateTime = stream->ReadShortValue();
  formats.picture = stream->ReadShortValue();
  CXCheckStream(stream);
}

// Gives up one reference and deletes the object with the last: from a count of 2, the first call
// leaves 1 and the second deletes. Null is accepted. The caller must not use its pointer
// afterwards, since the object may be gone.
void CXSharedAttributes::Release(CXSharedAttributes* shared) {
  if (!shared) return;
  if (--shared->count_ <= 0) delete shared;
}
