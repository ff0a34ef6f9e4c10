// VEntryMask: an input mask built from a format string.
//
// Format: "!c" makes c the placeholder of the input runs that follow; a run
// of n '#' is n input positions; "&c" or "~c" (hidden) chooses the allowed
// set of the runs that follow: 9 digits, A capitals, a letters, @ letters
// and digits, or a list between double quotes of single characters and x-y
// ranges separated by ';' (another c keeps the set); any other characters
// are literals. The template, the displayed form of an empty value, holds
// at most 63 characters: a longer format is refused (IsValid false: the
// mask then allows nothing).
#pragma once

#include <cstdint>

#include "framework/core/entry/ventry_filter.h"

struct VCharRange {
  char16_t low;
  char16_t high;
};
using VCharRangeList = VArrayListOf<VCharRange>;

class VMaskSegment : public VObject {
 public:
  VMaskSegment(int32_t first, int32_t last) : first_(first), last_(last) {}
  ~VMaskSegment() override = default;
  virtual bool IsInput() const { return false; }
  int32_t GetFirst() const { return first_; }
  int32_t GetLast() const { return last_; }

 private:
  int32_t first_;
  int32_t last_;
};

class VMaskLiteral : public VMaskSegment {
 public:
  using VMaskSegment::VMaskSegment;
};

class VMaskInput : public VMaskSegment {
 public:
  VMaskInput(int32_t first, int32_t last, char16_t placeholder, bool hidden, const VCharRangeList& set)
      : VMaskSegment(first, last), placeholder_(placeholder), hidden_(hidden ? 1 : 0), set_(set) {}
  bool IsInput() const override { return true; }
  char16_t GetPlaceholder() const { return placeholder_; }
  bool IsHidden() const { return hidden_ != 0; }
  const VCharRangeList& GetSet() const { return set_; }
  bool Allows(char16_t character) const;

 private:
  char16_t placeholder_;
  uint8_t hidden_;
  VCharRangeList set_;
};

class VEntryMask : public VEntryFilter {
 public:
  // The largest template.
  static constexpr int32_t kTemplateLength = 63;
  // Characters of a format read.
  static constexpr int32_t kFormatLength = 255;

  explicit VEntryMask(const VString* format);
  ~VEntryMask() override;
  VEntryMask(const VEntryMask&) = delete;
  VEntryMask& operator=(const VEntryMask&) = delete;

  void SetText(VFilteredEntry* entry, const VString* value) override;
  void GetText(VFilteredEntry* entry, VString* value) override;
  const VString* GetTemplate() const override { return &template_; }
  void NextInputPos(int32_t* position) const override;
  void PrevInputPos(int32_t* position) const override;
  bool IsAllowed(char16_t character, int32_t position) const override;

  char16_t GetPlaceholderAt(int32_t position) const;
  void Render(const VString* raw, VString* displayed) const;
  void Extract(const VString* displayed, VString* raw) const;
  // False for a format whose template would pass 63 characters.
  bool IsValid() const { return valid_ != 0; }
  int32_t CountSegments() const { return segments_.GetCount(); }
  const VMaskSegment* GetSegment(int32_t index) const { return segments_.GetAt(index); }

 protected:
  char16_t ClearingCharacterAt(int32_t position) const override { return GetPlaceholderAt(position); }
  bool IsInputPosition(int32_t position) const override;
  // The text's value rendered anew when its length is not the template's.
  void Reshape(VFilteredEntry* entry) const override;

 private:
  void Parse(const VString* format);
  bool AppendToTemplate(char16_t character, int32_t count);
  const VMaskSegment* SegmentAt(int32_t position) const;
  void DeleteSegments();

  VChainListOf<VMaskSegment*> segments_;
  VStr<kTemplateLength> template_;
  uint8_t valid_ = 1;
};
