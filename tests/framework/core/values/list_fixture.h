// What the list tests share: a framework object that notes its deletion (for
// lists that own their objects) and a list's items read out in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/root/vobject.h"

// Names of the objects deleted so far, in order.
inline std::string gDeleted;

class Named : public VObject {
 public:
  explicit Named(char name) : name_(name) {}
  ~Named() override { gDeleted += name_; }

 private:
  char name_;
};

template <typename List>
std::vector<int32_t> Items(const List& list) {
  std::vector<int32_t> items;
  for (int32_t i = 1; i <= list.GetCount(); ++i) items.push_back(list.GetAt(i));
  return items;
}
