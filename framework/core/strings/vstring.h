// VString: the framework's abstract string, a single value of kind 8.
//
// Every text operation is declared here; any string accepts any other string
// as argument and converts through the text converter, so classes mix freely.
// Concrete classes (vuni_string.h, vmac_string.h, vansi_string.h) differ in
// their character set (UTF-16, Mac or ANSI bytes) and in where the text lives:
// in a buffer the object does not own (the InMem classes, and the templates
// VStr<N>, VMacStr<N>, VAnsiStr<N> whose buffer is inside the object) or in a
// memory-manager handle (the handle classes).
//
// Character sets: 0 Mac, 1 ANSI, 2 UTF-16, 3 UTF-8 (external only), -1 the
// string's own. An 8-bit "set flag" is 0 for Mac bytes, anything else ANSI.
// Positions are 1-based; searches answer 0 for none.
//
// Invariants: the length never exceeds the capacity, and every operation
// that sets the length writes a 0 character after the last one. Setting the
// null flag empties the string; appends leave the null flag alone; the
// setters (Set...) empty, append, then SetNull(0) which notifies.
// Appends keep what fits the capacity; SetLength answers false (text
// unchanged) when the capacity or memory runs out. Conversions are all or
// nothing: a failed one leaves the string as it was.
//
// Where the code lives: storage in vstring.cpp, vuni_string.cpp,
// vbyte_string.cpp; appends, setters and the value and stream operations in
// vstring.cpp and string_append.cpp; editing, search and comparison in
// string_edit.cpp and string_compare.cpp. The exporters, handle, resource and
// HTML operations marked "character sets" below are implemented with the
// character-set code.
#pragma once

#include <cstdint>

#include "framework/core/values/vvalue_single.h"
#include "platform/base/types.h"

class VResFile;

// Character-set codes.
constexpr int32_t kCharSetMac = 0;
constexpr int32_t kCharSetAnsi = 1;
constexpr int32_t kCharSetUnicode = 2;
constexpr int32_t kCharSetUtf8 = 3;
constexpr int32_t kCharSetOwn = -1;

// Storage-kind codes (Flag47, the persistent header, NewStringOfKind).
constexpr int32_t kStorageUniInMem = 1;
constexpr int32_t kStorageUniHandle = 2;
constexpr int32_t kStorageMacInMem = 3;
constexpr int32_t kStorageMacHandle = 4;
constexpr int32_t kStorageAnsiInMem = 5;
constexpr int32_t kStorageAnsiHandle = 6;

// Capacity of every handle class.
constexpr int32_t kHandleStringCapacity = 2147483647;

class VString : public VValueSingle {
 public:
  ~VString() override;

  // --- value operations -------------------------------------------------
  // Emptied (with release) when the flag is set; then stored and notified.
  void SetNull(uint8_t flag, int32_t index = kNoIndex) override;
  // Empty with release, then the change notification.
  void Clear() override;
  int32_t GetValueKind() const override;  // 8
  // The target takes this text (SetString).
  void GetString(VString* target, const VValue* format, int32_t index = kNoIndex) const override;
  // All three are SetString of the source's text (other kinds: their text).
  void SetFromValue(const VValue* source, int32_t index = kNoIndex) override;
  void SetFromString(const VString* source, int32_t index = kNoIndex) override;
  void Assign(const VValue* source, int32_t index = kNoIndex) override;
  // A string answers every conversion by parsing its text and is set from
  // any kind by writing text (string_values.h holds the rules).
  bool GetBoolean(int32_t index = kNoIndex) const override;
  int16_t GetWord(int32_t index = kNoIndex) const override;
  int32_t GetLong(int32_t index = kNoIndex) const override;
  int64_t GetLong8(int32_t index = kNoIndex) const override;
  int32_t GetTime(int32_t index = kNoIndex) const override;
  double GetReal(int32_t index = kNoIndex) const override;
  VDateRecord GetDate(VDateRecord* out, int32_t index = kNoIndex) const override;
  void CopyToValue(VValue* target, int32_t index = kNoIndex) const override;
  void CopyToValue2(VValue* target, int32_t index = kNoIndex) const override;
  void SetBoolean(uint8_t value, int32_t index = kNoIndex) override;
  void SetWord(int16_t value, int32_t index = kNoIndex) override;
  void SetLong(int32_t value, int32_t index = kNoIndex) override;
  void SetLong8(int64_t value, int32_t index = kNoIndex) override;
  void SetTime(int32_t value, int32_t index = kNoIndex) override;
  void SetReal(double value, int32_t index = kNoIndex) override;
  void SetDate(const VDateRecord& value, int32_t index = kNoIndex) override;
  // CompareToValue.
  int32_t CompareTo(const VValue* other, int32_t flags, int32_t index = kNoIndex) const override;
  // UTF-16: a 16-bit count and up to 255 characters; 8-bit: an ANSI PString.
  // Both answer address + GetDataSize().
  const void* ReadFromPtr(const void* address, int32_t index = kNoIndex) override;
  void* WriteToPtr(void* address, int32_t index = kNoIndex) const override;
  // (length + 2) x character size.
  int32_t GetDataSize() const override;
  // Format: ['VVAL' tag: kind 8, storage kind], length, and when the length
  // is positive: character set, length + 1 units (text and terminator). All
  // numbers 32-bit through the stream's byte order. Reading ignores the tag;
  // a length of 0 or less clears and answers -3; no room skips the text and
  // answers 100; otherwise the stream's error.
  int32_t ReadFromStream(VStream* stream, FourCharCode tag) override;
  int32_t WriteToStream(VStream* stream, FourCharCode tag) override;

  // --- storage: answered by the concrete classes ---------------------------
  virtual bool IsUnicode() const = 0;
  virtual bool Flag42() const = 0;  // ANSI classes
  virtual bool Flag43() const = 0;  // Mac classes
  virtual bool Flag44() const = 0;  // handle classes
  virtual int32_t GetCharSet() const = 0;
  virtual int16_t GetCharSize() const = 0;
  virtual int32_t Flag47() const = 0;  // storage kind
  // Length 0. In memory: count and first unit 0. Handle classes with the
  // release flag: the handle goes back to its size at construction.
  virtual void Empty(bool release);
  virtual int32_t GetLength() const;
  // Writes the terminator after the last character.
  virtual void GetLengthAlt();
  // Address of the first character (char16_t* or uint8_t* by GetCharSize),
  // which holds still until UnlockText. Never null.
  virtual void* LockText();
  virtual void UnlockText();
  virtual bool Flag53() const;  // true

  // --- text in, by the string's set ----------------------------------------
  // Replaces the text by count UTF-16 characters from source + offset.
  virtual void SetUniAt(const char16_t* source, int32_t offset, int32_t count);
  // Replaces the text by count bytes from source + offset in the set (0, 1,
  // 3; -1 own). UTF-16 strings refuse set 2; 8-bit strings take any set but
  // their own and 3 as the other 8-bit set.
  virtual void SetFromBytes(const void* source, int32_t offset, int32_t count, int32_t charSet);
  virtual void AppendUniCString(const char16_t* text);
  // text[0] is the count.
  virtual void AppendUniPString(const char16_t* text);
  virtual void AppendPString(ConstStringPtr text, int32_t setFlag);
  virtual void AppendCString(const char* text, int32_t setFlag);
  virtual void AppendChar(uint8_t character, int32_t setFlag);
  virtual void AppendUniChar(char16_t character);

  // --- editing and search (no change notification) -------------------------
  // Keeps count characters from the position; past the end: cleared.
  virtual void Remove(int32_t position, int32_t count);
  // Before the position; 0 or less: at the start; past the end: appended.
  // What does not fit the capacity is dropped, the inserted text first kept.
  virtual void Insert(const VString* other, int32_t position);
  // Position in 1..length + 1.
  virtual void InsertUniChar(char16_t character, int32_t position);
  virtual void Replace(const VString* other, int32_t position, int32_t count);
  virtual void Delete(int32_t position, int32_t count);
  virtual int32_t Find(const VString* other, int32_t start, int32_t flags) const;
  // 8-bit strings always scan forward.
  virtual int32_t FindChar(char16_t character, int32_t start, bool backwards) const;
  // 0 outside 1..length.
  virtual char16_t GetUniChar(int32_t position) const;
  virtual void SetUniCharAt(int32_t position, char16_t character);
  // New characters are undefined; false beyond the capacity or memory.
  virtual bool SetLength(int32_t length);

  // --- setters: empty, append, SetNull(0) ----------------------------------
  void SetChar(uint8_t character, int32_t setFlag);
  void SetUniChar(char16_t character);
  void SetUniPString(const char16_t* text);
  void SetUniCString(const char16_t* text);
  void SetCString(const char* text, int32_t setFlag);
  void SetPString(ConstStringPtr text, int32_t setFlag);
  void SetMacPString(ConstStringPtr text);
  void SetAnsiPString(ConstStringPtr text);
  void SetAnsiCString(const char* text);
  // Keeps the null flag and does not notify.
  void SetMacCString(const char* text);
  // Takes the other's null state; when not null its text.
  void SetString(const VString* other);
  void SetValue(const VValue* other);
  // A flag of -1 becomes the string's own set (UTF-16 counts as ANSI).
  void AppendCStringAs(const char* text, int32_t setFlag);
  void AppendPStringAs(ConstStringPtr text, int32_t setFlag);
  void AppendCharAs(uint8_t character, int32_t setFlag);
  // The other's text up to its first 0 character.
  void AppendString(const VString* other);
  void SetAnsiBytes(const void* source, int32_t offset, int32_t count);
  void AppendAnsiCString(const char* text);
  void AppendMacCString(const char* text);
  void AppendAnsiChar(uint8_t character);
  void AppendMacChar(uint8_t character);

  // --- character sets: exporters and outside sources -----------------------
  void GetPString(StringPtr buffer, int32_t maximum, int32_t charSet) const;
  void GetCString(char* buffer, int32_t size, int32_t charSet) const;
  void GetUniPString(char16_t* buffer, int32_t maximum) const;
  void GetUniCString(char16_t* buffer, int32_t maximum) const;
  int32_t GetUniChars(char16_t* buffer, int32_t index, int32_t maximum) const;
  int32_t GetTextBytes(void* buffer, int32_t size, int32_t charSet) const;
  int32_t GetBytes(void* buffer, int32_t size) const;
  void CopyToHandle(Handle handle, int32_t charSet, bool terminate) const;
  Handle NewHandleWithText(int32_t charSet, bool terminate) const;
  void SetFromHandle(Handle handle, int32_t charSet);
  void LoadString(VResFile* file, int16_t id, ConstStringPtr name);
  void LoadIndString(VResFile* file, int16_t listId, int16_t index, ConstStringPtr name);
  void LoadText(VResFile* file, int16_t id, ConstStringPtr name);
  void AppendResString(VResFile* file, int16_t id, ConstStringPtr name);
  void AppendIndString(VResFile* file, int16_t listId, int16_t index, ConstStringPtr name);
  OSErr SaveString(VResFile* file, int16_t id, ConstStringPtr name) const;
  OSErr SaveText(VResFile* file, int16_t id, ConstStringPtr name) const;
  void GetFourCharCode(FourCharCode* output) const;
  void WriteHtmlTo(VStream* stream) const;

  // --- comparison: the converter's result, 0 for equal ----------------------
  int32_t CompareTo(const VString* other, int32_t flags) const;
  // Other kinds are compared through their text.
  int32_t CompareToValue(const VValue* value, int32_t flags) const;
  int32_t CompareCString(const char* text, int32_t charSet, int32_t flags) const;
  bool EqualsCString(const char* text) const;
  int32_t CompareUniCString(const char16_t* text, int32_t flags) const;
  int32_t CompareUniPString(const char16_t* text, int32_t flags) const;
  int32_t ComparePString(ConstStringPtr text, int32_t charSet, int32_t flags) const;
  // By length first (-1 when this is longer), then character by character.
  int32_t CompareChars(const char* ansiText) const;
  bool Contains(const char* ansiText) const;
  int32_t CountChar(uint8_t ansiCharacter) const;
  int32_t FindCString(const char* text, int32_t start, int32_t flags, int32_t setFlag) const;

  // --- small editing utilities --------------------------------------------
  void ReplaceAll(const VString* find, const VString* replacement, int32_t start,
                  int32_t maximumCount);
  bool StripQuotes(char16_t character);
  bool StripLeading(char16_t character);
  void Trim(char16_t character);
  // Case through the converter's tables: accented ('upra'/'lwra') with the
  // flag, else 'uprn'/'lwrn'. ConvertToBytes maps to lower case.
  void ToUpper(bool accents);
  void ConvertToBytes(bool accents);
  // Clears, then two upper-case hexadecimal digits per byte.
  void AppendHex(const void* bytes, int32_t count);
  // One byte per pair of digits; answers the bytes stored (8-bit strings).
  int32_t ParseHex(uint8_t* output, int32_t outputSize) const;
  void GetHexNumber(uint32_t* output) const;

 protected:
  // In-memory strings pass their buffer (count, characters, terminator) and
  // capacity; handle strings pass null and their handle.
  VString(void* buffer, int32_t capacity, Handle handle, uint8_t borrowed);
  VString(const VString& other);
  VString& operator=(const VString&) = delete;

  // The handle size that Empty(true) puts back.
  virtual int32_t InitialHandleSize() const;
  // Text storage of the handle classes.
  Handle GetTextHandle() const { return handle_; }
  void TakeHandle(Handle handle, uint8_t borrowed);
  void TakeHandleCopy(const VString& other);
  bool IsInMemory() const { return GetDataAddress() != nullptr; }
  int32_t GetCapacity() const { return capacity_; }

 private:
  bool SetLengthInMemory(int32_t length);
  bool SetLengthInHandle(int32_t length);
  // Address of the first character without locking: valid until the next
  // change of length (nothing else moves the text). A string without text
  // storage answers a shared 0 unit, which is never written.
  void* Units() const;
  // Appends count units of the string's own set, cut to the capacity.
  void AppendUnits(const void* units, int32_t count);
  // Appends text of another set, converted first; nothing when it fails.
  void AppendConverted(const void* text, int32_t count, int32_t charSet);
  // 8-bit strings: the character's byte in the own set; false when the set
  // lacks it.
  bool ByteForChar(char16_t character, uint8_t* byte) const;
  void MapTextCase(bool upper, bool accents);
  // The converter's comparison of this text (value) with UTF-16 text
  // (pattern); a null pattern is a null string.
  int32_t CompareWithUnits(const char16_t* text, int32_t count, int32_t flags) const;
  // Find over UTF-16 text; a null text is never found.
  int32_t FindUnits(const char16_t* text, int32_t count, int32_t start, int32_t flags) const;
  // UTF-16 text (or a copy of it) of a string, for search and comparison.
  friend class UnicodeView;

  int32_t capacity_;
  int32_t length_;  // handle classes
  Handle handle_;
  uint8_t borrowed_;
};

// A new empty string of the storage kind (1 to 6), null for other codes or
// when memory is out: 1 VStr<255>, 2 VUniString, 3 VMacStr<255>,
// 4 VMacString, 5 VAnsiStr<255>, 6 VAnsiString.
VString* NewStringOfKind(int32_t storageKind);
