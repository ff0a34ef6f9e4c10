// VHostExpression: a formula in the host's token form, or a reference to a
// table's field, with the display format that its results are shown with.
//
// A table and field above 0 make it a field reference; otherwise the token
// handle (the layer's, owned by the object) is the formula. The display text
// is not stored: it is rebuilt from the host after reading.
//
// Stream form, in the stream's byte order: "5OBJ", table (2 bytes), field (2),
// date-format index (1), time-format index (1), the display format as a
// streamed string, the token size (4) and the tokens. "4OBJ" records carry
// one 2-byte code in place of the two indexes (100..198 a date format,
// 200..298 a time format). A record of the other byte order is recognised by
// its reversed tag and read as big-endian; its tokens are then converted by
// the host. Reading anything else leaves the object cleared and answers an
// error.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"

class VValue;

class VHostExpression : public VObject {
 public:
  VHostExpression();
  // The formula's tokens from the host (none when it does not parse).
  explicit VHostExpression(const VString* formula);
  // With view, the numbers are those of the user's structure view.
  VHostExpression(int16_t table, int16_t field, bool view);
  // Takes the tokens; with swap the host first puts them in machine order.
  VHostExpression(Handle tokens, bool swap);
  // A stream record in memory.
  VHostExpression(const void* record, int32_t byteCount);
  explicit VHostExpression(VStream* stream);
  ~VHostExpression() override;
  VHostExpression(const VHostExpression&) = delete;
  VHostExpression& operator=(const VHostExpression&) = delete;

  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  // The display text: "[Table]Field" in the user's view, or the formula's
  // text from the host.
  void RefreshText();
  // A new value with the display format applied to single values, or null.
  VValue* Evaluate() const;
  // The host runs the tokens; false on a host error.
  bool Execute() const;
  // The stream form in a new framework handle, or null.
  Handle WriteToHandle();

  int16_t GetTable() const { return table_; }
  int16_t GetField() const { return field_; }
  void SetTable(int16_t table) { table_ = table; }
  void SetField(int16_t field) { field_ = field; }
  Handle GetTokens() const { return tokens_; }
  // Takes the tokens (the object's from now on); the old ones are freed.
  void TakeTokens(Handle tokens);
  // After an edit in the user's structure view: a field reference is mapped
  // back to the physical numbers and the display text rebuilt. False when
  // the host refuses the numbers (they are then kept as they are).
  bool CheckEdited();
  const VString* GetText() const { return &text_; }
  const VString* GetFormat() const { return &format_; }
  void SetFormat(const VString* format) { format_.SetString(format); }
  int32_t GetTimeFormat() const { return timeFormat_; }
  int32_t GetDateFormat() const { return dateFormat_; }
  void SetTimeFormat(int32_t index) { timeFormat_ = index; }
  void SetDateFormat(int32_t index) { dateFormat_ = index; }
  // The format's text from the host resource file; empty for index 0.
  void GetTimeFormatText(VString* text) const;
  void GetDateFormatText(VString* text) const;

 private:
  bool IsFieldReference() const { return table_ > 0 && field_ > 0; }
  void Clear();
  VValue* Formatted(VValue* value) const;

  int16_t table_ = 0;
  int16_t field_ = 0;
  VStr<255> text_;
  Handle tokens_ = nullptr;
  VStr<255> format_;
  int32_t timeFormat_ = 0;
  int32_t dateFormat_ = 0;
};
