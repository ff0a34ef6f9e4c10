// The dialogs of the insert date or time and insert page number commands.
//
// QZWriteInsertDateTimeDialog ("wrInsertDateTime"): today's date and the
// time now, each in one of the framework's formats or left out, shown in
// "ListDate" (item 1 no date, items 2 to 8 formats 1 to 7) and "ListHour"
// (item 1 no time, items 2 to 6 formats 1 to 5), with the text they make
// in "vPreview". The format word keeps the date's format in its high byte
// and the time's in its low byte, as the date-time object does.
// "chkAutoUpdate" asks for that object in place of the text.
//
// QZWriteInsertPageNumberDialog ("wrInsertPageNumber"): the page-number
// object's word: the number style in bits 28 to 31 ("droFormat", item
// style + 1), bit 0 for the page count in place of the page number
// ("droNumberOrTotal", item 2); the other bits are kept as they came.
#pragma once

#include <cstdint>

#include "framework/core/host/vdial_qz.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"

class QZWriteDocument;
class VPlugIn;

class QZWriteInsertDateTimeDialog : public VDialQZ {
 public:
  static constexpr int16_t kDateFormats = 7, kTimeFormats = 5;
  // The "no date" and "no time" items: items 1 and 2 of this list of the
  // plug-in's texts (counted from its base).
  static constexpr int16_t kNoneList = 260;
  QZWriteInsertDateTimeDialog(VPlugIn* area, QZWriteDocument* document, uint16_t format);
  uint16_t GetFormat() const { return format_; }
  bool GetAutoUpdate() const { return autoUpdate_ != 0; }
  // The date and the time (seconds since midnight) set when it opened.
  VDateRecord GetDate() const;
  int32_t GetSeconds() const { return time_.GetTime(); }
  // The text the date and time make in the format word.
  void GetPreview(VString* text) const;

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  QZWriteDocument* document_;
  uint16_t format_;
  uint8_t autoUpdate_ = 0;
  VDate date_;
  VHour time_{0};
};

class QZWriteInsertPageNumberDialog : public VDialQZ {
 public:
  static constexpr int16_t kStylesList = 7, kKindsList = 122;
  static constexpr int32_t kLastStyle = 4;
  QZWriteInsertPageNumberDialog(VPlugIn* area, uint32_t word);
  uint32_t GetValue() const { return word_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  bool SaveValues() override;

 private:
  uint32_t word_;
};
