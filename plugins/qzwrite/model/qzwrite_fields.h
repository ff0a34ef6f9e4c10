// Field objects: inline objects whose shown text is computed (page numbers,
// expressions, dates and times, hyperlinks, HTML and RTF expressions), and
// the hyperlink that a hyperlink field stores and follows.
//
// A field's payload: private size L, value-text size L1, reference-text
// size L2 (32-bit each), the order flag (0: reference text first), a spare
// byte, L bytes of private data, then the two texts. The second text is the
// one shown, so that mode 0 shows the value and mode 1 the reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/strings/vuni_string.h"
#include "framework/root/vobject.h"

class QZWriteEngine;
class VResFileBase;
class VStream;
struct VDateRecord;

constexpr int16_t kQZWriteNoFieldValue = 1073;

// The plug-in's resource file and string-list base, for the texts that
// the model shows (attribute words, labels); none until the plug-in sets
// them. Item n of list base + offset, empty without a source.
void SetQZWriteTextSource(VResFileBase* resources, int16_t stringListBase);
VResFileBase* QZWriteTextResources();
int16_t QZWriteTextListBase();
void QZWriteListItem(int16_t listOffset, int16_t item, VString* text);
// Today's date and the seconds since midnight now.
void QZWriteTodayAndNow(VDateRecord* date, int32_t* seconds);

// The labels and names the fields show: list base + 16 (field labels and
// the brackets), + 118 (weekdays) and + 119 (months). Until they are read,
// English texts stand.
void LoadQZWriteFieldTexts(VResFileBase* resources, int16_t stringListBase);
// Item n (1-based) of the field labels, weekdays or months; empty outside.
std::u16string QZWriteFieldLabel(int32_t item);
std::u16string QZWriteWeekdayName(int32_t item);
std::u16string QZWriteMonthName(int32_t item);

// Writes number backwards into the units ending before end in a style: 0
// decimal, 1 and 2 letters (bijective base 26, lower and upper case), 3 and
// 4 roman numerals for 1 to 3999 (lower and upper case), 5 a weekday name,
// 6 a month name. Answers the units written (0 for numbers below 1). The
// buffer before end must hold 32 units.
int32_t QZWriteFormatNumber(int32_t number, int32_t style, char16_t* end);
// Date text (when dateFormat is set), a space when both are, then the
// time text (when timeFormat is set); seconds since midnight.
void QZWriteFormatDateTime(const VDateRecord& date, int32_t seconds, int16_t dateFormat, int16_t timeFormat,
                           VString* text);

// The engine's own units of a string: characters below 32 are left out.
std::vector<uint8_t> QZWriteEncodeUnits(const std::u16string& text, int32_t* count);
// A reference text: (14, 3), the opening bracket, the label, the closing
// bracket, (14, 0).
std::vector<uint8_t> QZWriteReferenceText(const std::u16string& label);

// The 'wEXP' record of HTML and RTF expressions: tag, version '0100', the
// text as a stored framework string. Reading takes either byte order and a
// record without the tag as the bare string (its order guessed from its
// first two 16-bit words); false when the data do not hold a string.
std::vector<uint8_t> QZWriteExportExpressionRecord(const VString* text);
bool QZWriteReadExportExpression(const uint8_t* data, int32_t size, VString* text);

class QZWriteHyperlink : public VObject {
 public:
  enum Kind : uint8_t { kMethod = 0, kUrl = 1, kDocument = 2, kNone = 255 };

  QZWriteHyperlink();
  ~QZWriteHyperlink() override;
  QZWriteHyperlink(const QZWriteHyperlink&) = delete;
  QZWriteHyperlink& operator=(const QZWriteHyperlink&) = delete;
  void CopyFrom(const QZWriteHyperlink& other);

  // 'wHLK', '0100', kind, link look, file type, parameter, label, target.
  // Reading: -1 for another tag or version, else the stream's error.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;
  // The record in memory, and back; false when it does not read.
  std::vector<uint8_t> Record();
  bool ReadRecord(const uint8_t* data, int32_t size);

  uint8_t GetKind() const { return kind_; }
  void SetKind(uint8_t kind) { kind_ = kind; }
  bool HasLinkLook() const { return linkLook_ != 0; }
  void SetLinkLook(bool on) { linkLook_ = on ? 1 : 0; }
  const VString* GetTarget() const { return &target_; }
  void SetTarget(const VString* target) { target_.SetString(target); }
  const VString* GetLabel() const { return &label_; }
  void SetLabel(const VString* label) { label_.SetString(label); }
  FourCharCode GetFileType() const { return fileType_; }
  void SetFileType(FourCharCode type) { fileType_ = type; }
  int32_t GetParameter() const { return parameter_; }
  void SetParameter(int32_t parameter) { parameter_ = parameter; }

  // The label between (14, 1) or (14, 4) and (14, 0); the bracketed
  // reference "kind label:target".
  std::vector<uint8_t> LabelText() const;
  std::vector<uint8_t> ReferenceText() const;

  // Runs the link: kind 0 the method named by the target with the area's
  // reference, the label and the parameter; 1 the target as an address for
  // the host to open; 2 the document at the target path, through opener
  // when one is given and the file exists. False when the host refused.
  using DocumentOpener = bool (*)(void* context, const VString* path, FourCharCode type);
  bool Run(int32_t areaReference, DocumentOpener opener, void* context) const;

 private:
  uint8_t kind_ = kNone;
  uint8_t linkLook_ = 1;
  VUniString target_;
  VUniString label_;
  FourCharCode fileType_;
  int32_t parameter_ = 0;
};
