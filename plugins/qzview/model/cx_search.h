// What the sheet's searches look for: a text in the cells' values or in the
// formula texts, and attribute values; and the attribute replacement of a
// search and replace.
#pragma once

#include <cstdint>

#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/model/cx_attributes.h"

class VString;

struct CXTextCriteria {
  VUniString text;
  // 0 the cells' displayed values, 1 the formula texts of formula cells.
  uint8_t searchFormulas = 0;
  // 1 a text containing the searched one matches, 0 only an equal text.
  uint8_t partialMatch = 0;
  // What replaces each occurrence when the criteria replace.
  VUniString replacement;

  // A formula search without partial match looks for a whole formula: the
  // text gets its "=" when it has none.
  void PrefixFormulaSign();
};

// The attributes a search compares, each chosen by its selection byte.
enum CXSearchedAttribute : int32_t {
  kCXSearchFont = 0,
  kCXSearchSize,
  kCXSearchFace,
  kCXSearchEvenText,
  kCXSearchEvenBackground,
  kCXSearchOddText,
  kCXSearchOddBackground,
  kCXSearchNumericFormat,
  kCXSearchDateTimeFormat,
  kCXSearchStringFormat,
  kCXSearchBooleanFormat,
  kCXSearchPictureFormat,
  kCXSearchedAttributeCount
};

class CXAttributeCriteria {
 public:
  virtual ~CXAttributeCriteria() = default;
  CXCellAttributes values;
  uint8_t selected[kCXSearchedAttributeCount] = {};
};

class CXAttributeReplacement : public CXAttributeCriteria {
 public:
  CXCellAttributes replacement;
};

// With partial match the text contains the searched one; without, the two
// compare equal by the framework's text comparison.
bool CXTextMatches(const CXTextCriteria& criteria, const VString* text);
// Every selected attribute equals the criteria's; the colours of the row's
// parity (even: the first of each pair) are compared, and a row for whose
// parity no colour is selected while the other parity's are does not match.
bool CXAttributesMatch(const CXAttributeCriteria& criteria, const CXCellAttributes& attributes, bool evenRow);
// `out` becomes `in` with each selected attribute that differs set to the
// replacement (both parities' colours alike); true when any was set.
bool CXReplaceAttributes(const CXAttributeReplacement& replacement, const CXCellAttributes& in,
                         CXCellAttributes* out);
