// Cell attribute records: every field may be undefined, so that records can
// be laid over each other (a cell's own, its row's, its column's, a range's,
// its style's, the document's defaults). Cells and line maps share records
// through the reference-counted CXSharedAttributes.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "plugins/qzview/model/cx_base.h"

class CXSheetDocument;

constexpr uint8_t kCXFlagUndefined = 2;
constexpr uint8_t kCXByteUndefined = 255;
constexpr int16_t kCXIdUndefined = -1;
constexpr int32_t kCXColourUndefined = -1;
constexpr int32_t kCXNoBackground = int32_t(0xDFFFFFFF);
constexpr uint16_t kCXStyleWordUndefined = 0xAAA8;
constexpr uint16_t kCXSizeUndefined = 255;

// A colour for even rows (first) and one for odd rows (second), each
// 0x00BBGGRR or undefined by itself.
struct CXColourPair {
  int32_t first = kCXColourUndefined;
  int32_t second = kCXColourUndefined;
  bool operator==(const CXColourPair&) const = default;
  int32_t Pick(bool parity) const { return parity ? first : second; }
};

// The style word: seven 2-bit fields (0 off, 1 on, 2 undefined) from the high
// bits down: bold, italic, underline, outline, shadow, condensed, extended.
uint8_t CXStyleWordToMacStyle(uint16_t word);
uint16_t CXMacStyleToStyleWord(uint8_t macStyle);

struct CXTextStyle {
  int16_t fontId = kCXIdUndefined;
  uint16_t size = kCXSizeUndefined;
  uint16_t styleWord = kCXStyleWordUndefined;
  CXColourPair textColour;
  CXColourPair zeroColour;
  CXColourPair minusColour;
  bool operator==(const CXTextStyle&) const = default;
};

class VValue;
class VString;

// The display-format fields of a record taken by themselves; reals shown as
// times only by callers that build the record themselves. The operations
// turn a value into the text a cell shows.
struct CXFormatIds {
  int16_t numeric = kCXIdUndefined;
  int16_t string = kCXIdUndefined;
  int16_t boolean = kCXIdUndefined;
  int16_t dateTime = kCXIdUndefined;
  int16_t picture = kCXIdUndefined;
  uint8_t asText = kCXFlagUndefined;
  uint8_t realsAsTimes = 0;
  bool operator==(const CXFormatIds&) const = default;

  // Answers 1.
  int16_t FormatValue(const CXSheetDocument* document, const VValue* value, VString* text) const;
  // Answer the sign of the number (-1, 0, 1).
  int16_t FormatNumber(const CXSheetDocument* document, double number, VString* text) const;
  int16_t FormatInteger(const CXSheetDocument* document, int32_t number, VString* text) const;
  void FormatBoolean(const CXSheetDocument* document, const VValue* value, VString* text) const;
  void FormatText(const CXSheetDocument* document, const VString* value, VString* text) const;
  void FormatDate(const CXSheetDocument* document, const VValue* value, VString* text) const;
  void FormatTime(const CXSheetDocument* document, const VValue* value, VString* text) const;
  int16_t FormatDateTime(const CXSheetDocument* document, const VValue* value, VString* text) const;
};

// String lists of the plug-in that formats use.
constexpr int16_t kCXBuiltInFormats = 12261;
constexpr int16_t kCXDateTimeSeparators = 12263;

// Groups of CXCellAttributes::Reset.
constexpr uint16_t kCXResetStyleId = 0x0001;
constexpr uint16_t kCXResetFilterId = 0x0002;
constexpr uint16_t kCXResetHidden = 0x0004;
constexpr uint16_t kCXResetLocked = 0x0008;
constexpr uint16_t kCXResetSpellCheck = 0x0010;
constexpr uint16_t kCXResetFlagB = 0x0020;
constexpr uint16_t kCXResetBackground = 0x0040;
constexpr uint16_t kCXResetTextStyle = 0x0080;
constexpr uint16_t kCXResetAlignment = 0x0100;
constexpr uint16_t kCXResetFormats = 0x0200;
constexpr uint16_t kCXResetFlagA = 0x0400;
constexpr uint16_t kCXResetStyleWord = 0x0800;
constexpr uint16_t kCXResetSize = 0x1000;
constexpr uint16_t kCXResetFont = 0x2000;
constexpr uint16_t kCXResetTextColours = 0x4000;

// The bytes of the stream form after its optional version.
constexpr int32_t kCXAttributesStreamSize = 62;

struct CXCellAttributes {
  uint8_t locked = kCXFlagUndefined;
  uint8_t hidden = kCXFlagUndefined;
  uint8_t flagA = kCXFlagUndefined;
  uint8_t spellCheck = kCXFlagUndefined;
  uint8_t flagB = kCXFlagUndefined;
  uint8_t reserved = 0;
  int16_t styleId = kCXIdUndefined;
  int16_t filterId = kCXIdUndefined;
  CXColourPair background;
  CXTextStyle text;
  uint8_t horizontal = kCXByteUndefined;
  uint8_t vertical = kCXByteUndefined;
  uint8_t rotation = kCXByteUndefined;
  CXFormatIds formats;

  void Clear();
  bool IsAllUndefined() const;
  // No field undefined; the style id is left out (a record may name none).
  bool IsComplete() const;
  // Fills undefined fields from `other` (not the alignment when asked).
  void Inherit(const CXCellAttributes& other, bool keepAlignment);
  // Takes every field that `other` defines.
  void Apply(const CXCellAttributes& other);
  // Undefines every field that `other` defines.
  void Forget(const CXCellAttributes& other);
  // Every field defined here equals the other's.
  bool Matches(const CXCellAttributes& other) const;
  // All fields equal as stored, the reserved byte left out.
  bool Equals(const CXCellAttributes& other) const;
  // Undefines the fields that differ; true when the whole record is then
  // undefined.
  bool MergeWith(const CXCellAttributes& other);
  // Undefines the groups of the mask; 0 when a text-style group was given,
  // else -1.
  int16_t Reset(uint16_t mask);
  // This record laid over its style's (resolved first) and, when asked,
  // over one of the document's two default records.
  void Resolve(const CXSheetDocument* document, CXCellAttributes* out, bool fromDefaults,
               int16_t whichDefault) const;
  // The attributes of a new document.
  void MakeDefaults(const CXSheetDocument* document);
  // From the 18-byte record and the 12-byte format block of older documents.
  void ConvertOld(CXSheetDocument* document, const uint8_t oldRecord[18], const uint8_t oldFormats[12]);

  // The stream form: the version when asked, then 62 bytes. Reading clears
  // the record first (as-text stays undefined) and throws on a newer version.
  void Write(VStream* stream, bool withVersion) const;
  void Read(VStream* stream, bool withVersion);

  CXFormatIds FormatIds() const { return formats; }
};

// One record shared by its holders (cells, line maps); deleted when the last
// holder releases it.
class CXSharedAttributes : public VObject {
 public:
  explicit CXSharedAttributes(const CXCellAttributes& attributes) : attributes_(attributes) {}
  CXSharedAttributes(const CXSharedAttributes&) = delete;
  CXSharedAttributes& operator=(const CXSharedAttributes&) = delete;

  void Retain() { ++count_; }
  // Deletes the object when the count reaches 0 or below; a null does nothing.
  static void Release(CXSharedAttributes* shared);
  static void Retain(CXSharedAttributes* shared) {
    if (shared) shared->Retain();
  }
  int32_t Count() const { return count_; }
  const CXCellAttributes& Attributes() const { return attributes_; }
  CXCellAttributes& Attributes() { return attributes_; }

 private:
  ~CXSharedAttributes() override = default;
  CXCellAttributes attributes_;
  int32_t count_ = 1;
};
