/*
 * Decides by optional lists whether a variable, command or table may be used, and checks the
 * parallel lists of an array-linking command. The checks only read the lists, while
 * ValidateLinkLists works on its arguments alone and empties them when it fails.
 */
#include "plugins/qzview/formula/cx_restrictions.h"

#include <algorithm>

#include "framework/core/strings/vstring.h"
#include "plugins/qzview/formula/cx_formula.h"

namespace {

// Folds a to z only; other characters compare as they are.
char16_t Folded(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool SameName(const std::u16string& a, const std::u16string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has.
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
  commands_.reset();
  tables_.reset();
}

bool CXRestrictions::AllowsVariable(bool restricted, const VString* name) const {
  if (!restricted) return true;
  // A null name is refused only while the restriction is on.
  if (!variables_ || !name) return false;
  const std::u16string wanted = U16(name);
  return std::any_of(variables_->begin(), variables_->end(), [&](const std::u16string& n) { return SameName(n, wanted); });
}

bool CXRestrictions::AllowsCommand(bool restricted, int32_t number) const {
  // Zero and negative numbers are refused under the restriction even if the list holds them.
  return !restricted || (number > 0 && Holds(commands_, number));
}

bool CXRestrictions::AllowsTable(bool restricted, int32_t number) const {
  return !restricted || (number > 0 && Holds(tables_, number));
}

int32_t ValidateLinkLists(std::vector<int32_t>* tables, std::vector<int32_t>* fieldsOrKinds,
                          std::vector<std::u16string>* variableNames,
                          const std::function<int32_t(int32_t table, int32_t field)>& fieldType) {
  // The value kinds an array may hold; a field's types are the same but 10.
  auto linkable = [](int32_t kind, bool field) {
    if ((kind >= 0 && kind <= 4) || kind == 6 || kind == 8 || kind == 9 || kind == 11 || kind == 24) return true;
    return !field && kind == 10;
  };
  int32_t error = 0;
  const size_t count = tables ? tables->size() : 0;
  // Stops at the first bad position, which therefore decides the code. Without a table list
  // nothing is checked and the answer is 0.
  for (size_t i = 0; i < count && error == 0; ++i) {
    const int32_t second = fieldsOrKinds && i < fieldsOrKinds->size() ? (*fieldsOrKinds)[i] : -1;
    if ((*tables)[i] == 0) {
      // The kind is tested before the names, so a bad kind without names gives 74, not 9.
      if (!linkable(second, false)) error = 74;
      else if (!variableNames) error = 9;
    } else {
      const int32_t type = fieldType((*tables)[i], second);
      if (type == -1) error = 75;
      else if (!linkable(type, true)) error = 78;
    }
  }
  if (error != 0) {
    if (tables) tables->clear();
    if (fieldsOrKinds) fieldsOrKinds->clear();
    if (variableNames) variableNames->clear();
  }
  return error;
}
