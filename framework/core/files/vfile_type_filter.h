// VFileTypeFilter: one line of a file dialog's type menu: a name, a main type
// and the framework types the line accepts, each with an extra value.
// AddType keeps only types the type map of gSystem knows; the first such type
// becomes the main type when none is set. The filter owns its two arrays.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "platform/base/types.h"

class VLongArray;

class VFileTypeFilter : public VObject {
 public:
  VFileTypeFilter();
  explicit VFileTypeFilter(const VString* name, FourCharCode firstType = 0);
  explicit VFileTypeFilter(const char* ansiName, FourCharCode firstType = 0);
  ~VFileTypeFilter() override;

  void AddType(FourCharCode type, int32_t extra);
  // Accepts any type without types; else one of the types, or anything once
  // '????' stands before the first match.
  bool Accepts(FourCharCode type) const;

  const VString* GetName() const { return &name_; }
  FourCharCode GetMainType() const { return mainType_; }
  void SetMainType(FourCharCode type) { mainType_ = type; }
  int32_t CountTypes() const;
  // 1-based; 0 outside the list.
  FourCharCode GetType(int32_t index) const;
  int32_t GetExtra(int32_t index) const;

 private:
  void Init(FourCharCode firstType);

  VStr<63> name_;
  FourCharCode mainType_ = 0;
  VLongArray* types_ = nullptr;
  VLongArray* extras_ = nullptr;
};
