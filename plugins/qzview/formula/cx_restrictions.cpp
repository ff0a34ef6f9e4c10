#include "plugins/qzview/formula/cx_restrictions.h"

#include <algorithm>

#include "framework/core/strings/vstring.h"
#include "plugins/qzview/formula/cx_formula.h"

namespace {

char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           return Folded(x) == Folded(y);
         });
}

bool Holds(const std::optional<std::vector<int32_t>>& list, int32_t number) {
  return list && std::find(list->begin(), list->end(), number) != list->end();
}

}  // namespace

void CXRestrictions::Clear() {
  variables_.reset();
  methods_.reset();
  commands_.reset();
  tables_.reset();
}

bool CXRestrictions::AllowsVariable(bool restricted, const VString* name) const {
  if (!restricted) return true;
  if (!variables_ || !name) return false;
  const std::u16string wanted = U16(name);
  return std::any_of(variables_->begin(), variables_->end(), [&](const std::u16string& n) { return SameName(n, wanted); });
}

bool CXRestrictions::AllowsMethod(bool restricted, int32_t id) const { return !restricted || (id > 0 && Holds(methods_, id)); }

bool CXRestrictions::AllowsCommand(bool restricted, int32_t number) const {
  return !restricted || (number > 0 && Holds(commands_, number));
}

bool CXRestrictions::AllowsTable(bool restricted, int32_t number) const {
  return !restricted || (number > 0 && Holds(tables_, number));
}
