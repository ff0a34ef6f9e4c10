// What the tab control's layout, drawing, clicks and tips read of its
// variable: the tabs' texts, icons, enabled marks and widths.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/memory/tagged_value.h"
#include "platform/base/types.h"

struct HList;

// The object's variable as a source of tabs: a live hierarchical list, or
// an array (with its optional companion boolean array), or nothing. The
// values share the variables' handles and own nothing.
struct TabSource {
  TaggedValue value;
  TaggedValue enabled;  // the companion boolean array, else undefined
  HList* list;          // the live list the number names, else null
  bool isArray;
  int16_t current;      // the array's current element, the list's current row
};
void ReadTabSource(Handle object, TabSource* source);

// One tab as the layout measures it.
struct TabMeasure {
  int16_t textPart;    // text width + 10
  int16_t iconPart;    // icon width + 2; 0 without an icon
  int16_t iconsOnly;   // icon width + 10
  int16_t iconHeight;
  bool hasIcon;
};

// Every tab of the source, in order (the object's font must be the port's).
// Arrays give their choices while GetChoiceItemText yields a text; lists
// their rows (rebuilt first when needed).
void MeasureTabs(Handle object, TabSource* source, std::vector<TabMeasure>* tabs);

// The width a tab takes in the row.
inline int16_t TabWidth(const TabMeasure& tab, bool iconsOnly) {
  return iconsOnly ? tab.iconsOnly : int16_t(tab.textPart + tab.iconPart);
}

// The text, icon and enabled mark of tab `index` (1-based). The text stays
// valid until the next call or until `scratch` is released (ClearValue),
// which the caller does. False when the tab does not exist.
bool TabItem(Handle object, const TabSource& source, int16_t index, TaggedValue* scratch, const uint8_t** text,
             int16_t* length, int32_t* icon, bool* enabled);

// The object's font, size and style into the port.
void UseTabFont(Handle object);
