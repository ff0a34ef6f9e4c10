// The matching rules of the sheet's searches and the replacement of
// attributes.
#include "plugins/qzview/model/cx_search.h"

#include <type_traits>

namespace {

// The fields a selection byte names, in the order of the bytes; the colour
// fields carry the parity they belong to.
template <typename Record, typename Visit>
void CXVisitSearchedFields(Record& a, Visit visit) {
  visit(kCXSearchFont, a.text.fontId);
  visit(kCXSearchSize, a.text.size);
  visit(kCXSearchFace, a.text.styleWord);
  visit(kCXSearchEvenText, a.text.textColour.first);
  visit(kCXSearchEvenBackground, a.background.first);
  visit(kCXSearchOddText, a.text.textColour.second);
  visit(kCXSearchOddBackground, a.background.second);
  visit(kCXSearchNumericFormat, a.formats.numeric);
  visit(kCXSearchDateTimeFormat, a.formats.dateTime);
  visit(kCXSearchStringFormat, a.formats.string);
  visit(kCXSearchBooleanFormat, a.formats.boolean);
  visit(kCXSearchPictureFormat, a.formats.picture);
}

// The field of the record that a selection byte names, as a number.
int32_t CXSearchedField(const CXCellAttributes& a, int32_t which) {
  int32_t found = 0;
  CXVisitSearchedFields(a, [&](int32_t field, const auto& value) {
    if (field == which) found = int32_t(value);
  });
  return found;
}

bool CXIsParityField(int32_t field, bool even) {
  return even ? field == kCXSearchEvenText || field == kCXSearchEvenBackground
              : field == kCXSearchOddText || field == kCXSearchOddBackground;
}

}  // namespace

void CXTextCriteria::PrefixFormulaSign() {
  if (searchFormulas != 0 && partialMatch == 0 && text.GetUniChar(1) != u'=') text.InsertUniChar(u'=', 1);
}

bool CXTextMatches(const CXTextCriteria& criteria, const VString* text) {
  if (criteria.partialMatch != 0) return text->Find(&criteria.text, 1, 0) != 0;
  return text->CompareTo(&criteria.text, 0) == 0;
}

bool CXAttributesMatch(const CXAttributeCriteria& criteria, const CXCellAttributes& attributes, bool evenRow) {
  bool own = false, other = false;
  for (int32_t field = 0; field < kCXSearchedAttributeCount; ++field) {
    if (criteria.selected[field] == 0) continue;
    if (CXIsParityField(field, !evenRow)) {
      other = true;
      continue;
    }
    own = own || CXIsParityField(field, evenRow);
    if (CXSearchedField(criteria.values, field) != CXSearchedField(attributes, field)) return false;
  }
  // Colours asked for the other parity only: this row is not what is
  // looked for.
  return own || !other;
}

bool CXReplaceAttributes(const CXAttributeReplacement& replacement, const CXCellAttributes& in,
                         CXCellAttributes* out) {
  *out = in;
  bool replaced = false;
  CXVisitSearchedFields(*out, [&](int32_t field, auto& value) {
    const auto wanted = static_cast<std::remove_reference_t<decltype(value)>>(
        CXSearchedField(replacement.replacement, field));
    if (replacement.selected[field] == 0 || value == wanted) return;
    value = wanted;
    replaced = true;
  });
  return replaced;
}
