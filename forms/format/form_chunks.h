// The form-level chunks of a stored form and their codecs.
//
// A form is a chunk file: FORM "LAYO" holding Vers, Nam#, DRAW, FONT, FLAG,
// PAG#, then per page its object chunks and PAGE, then FON#. The object
// chunks belong to the element classes; this file holds the chunks around
// them. Decoders answer 0 or kFormDamaged; encoders write the exact bytes
// in the order asked (the writer uses the machine's).
#pragma once

#include <cstdint>
#include <vector>

#include "forms/format/form_bytes.h"
#include "forms/model/object_options.h"
#include "platform/base/types.h"

constexpr FourCharCode kFormLayout = FourCC("LAYO");
constexpr FourCharCode kFormObjects = FourCC("OBJS");
constexpr FourCharCode kFormGroup = FourCC("OBJG");

constexpr FourCharCode kChunkVersion = FourCC("Vers");
constexpr FourCharCode kChunkNames = FourCC("Nam#");
constexpr FourCharCode kChunkDraw = FourCC("DRAW");
constexpr FourCharCode kChunkFont = FourCC("FONT");
constexpr FourCharCode kChunkFlag = FourCC("FLAG");
constexpr FourCharCode kChunkPageCount = FourCC("PAG#");
constexpr FourCharCode kChunkPage = FourCC("PAGE");
constexpr FourCharCode kChunkFontTable = FourCC("FON#");
constexpr FourCharCode kChunkOptions = FourCC("SATT");
constexpr FourCharCode kChunkMethod = FourCC("CCQZ");
constexpr FourCharCode kChunkDefaultStyle = FourCC("DfSt");

// The version writers emit, and the mask of an event mask stored before 2.
constexpr int16_t kFormWriteVersion = 3;
constexpr uint32_t kOldFormEventMask = 0xDEBD27FFu;

// Drawing attributes (DRAW) that the following shapes take.
struct FormDraw {
  uint8_t fillPattern[8] = {};
  uint8_t framePattern[8] = {};
  int16_t penWidth = 0;
  int16_t penHeight = 0;
  int32_t foreColor = 0;
  int32_t backColor = 0x00FFFFFF;
  uint8_t filled = 0;
  uint8_t hasFrame = 0;
  uint8_t penHidden = 0;
  bool operator==(const FormDraw&) const = default;
};

// Font attributes (FONT) that the following texts and entry objects take.
struct FormFont {
  int16_t fontNumber = 0;
  int16_t fontSize = 0;
  int16_t justification = 0;
  int16_t style = 0;
  int16_t styleSheet = -1;
  int16_t styleLineHeight = 0;
  bool operator==(const FormFont&) const = default;
};

// The FLAG chunk.
struct FormProperties {
  uint8_t entryOrder = 0;
  uint32_t eventMask = 0;
  int16_t minWidth = 0;
  int16_t maxWidth = 0x7FFF;
  int16_t minHeight = 0;
  int16_t maxHeight = 0x7FFF;
  int16_t width = 0;
  int16_t height = 0;
  uint8_t limitsOn = 0;
  uint8_t fixedWidth = 0;
  uint8_t fixedHeight = 0;
  Str255 sizeObjectName = {0};
  Str255 title = {0};
  int16_t lookNumber = 0;
  int16_t inheritedTable = 0;
  Str255 inheritedFormName = {0};
};

struct FontNameEntry {
  int16_t number = 0;  // as stored
  Str255 name = {0};
  int16_t local = 0;  // the machine's number for the name
};
using FontNameTable = std::vector<FontNameEntry>;

// Which reader: the defaults of a FLAG that ends after its event mask differ.
enum class FormReaderKind { kDocument, kRunTime };

// Colours stored as 0xFFFF00FF are white.
int32_t StoredColor(int32_t value);

OSErr DecodeDraw(ByteCursor& in, FormDraw* out);
void EncodeDraw(const FormDraw& draw, ByteSink& out);
OSErr DecodeFont(ByteCursor& in, FormFont* out);
void EncodeFont(const FormFont& font, ByteSink& out);
// version: the form's, for the old event mask. *truncated is set when the
// size-object name was over 31 (the run-time reader then drops the title).
OSErr DecodeFlag(ByteCursor& in, int16_t version, FormReaderKind reader, FormProperties* out,
                 bool* truncated);
void EncodeFlag(const FormProperties& properties, ByteSink& out);
// Nam#: 21 counters.
OSErr DecodeNameCounters(ByteCursor& in, int32_t counters[21]);
void EncodeNameCounters(const int32_t counters[21], ByteSink& out);
// FON#: each entry's local number is looked up by name.
OSErr DecodeFontTable(ByteCursor& in, FontNameTable* out);
void EncodeFontTable(const FontNameTable& table, ByteSink& out);
// The local number of a stored font number, or the number itself.
int16_t MapFontNumber(const FontNameTable& table, int16_t stored);
