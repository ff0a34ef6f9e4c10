// The Edit menu (index 3) and the references and hot links menu (index 7)
// of a chart document, and the keys the key handler forwards to objects.
//
// Edit: 1 undo or redo, 3 cut, 4 copy, 5 paste, 6 clear, 7 duplicate,
// 9 select all, 11 the document's preferences form. Links: 1 insert a
// field reference, 2 its format, 3 make a reference of the selected
// characters, 4 update the references, 6 show references or values,
// 8 subscribe, 9 publish, 10 remove subscribers, 11 remove a link, 12 add
// the selection to a link.
//
// The forms these open (undo playback, preferences, the link, field and
// format choosers) are reached through ChartEditMenuCalls: the defaults are
// the real ones (chart_undo.h, chart_preferences.h, chart_link_dialogs.h);
// tests may install stand-ins.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "platform/base/types.h"

struct ChartEditMenuCalls {
  void (*undoLastAction)(ChartDocument* document);
  void (*preferences)(ChartDocument* document);
  bool (*chooseSubscribedLink)(ChartDocument* document, int16_t titleItem, ChartHotLink* link);
  bool (*choosePublishedLink)(ChartDocument* document, int16_t titleItem, ChartHotLink* link);
  bool (*askPublishName)(StringPtr name);
  bool (*chooseFieldReference)(ChartDocument* document, bool picturesAllowed, int16_t* table, int16_t* field);
  bool (*askReferenceFormat)(ChartDocument* document, int16_t* dateFormat, int16_t* timeFormat, StringPtr text);
};
ChartEditMenuCalls& ChartEditMenus();
void ResetChartEditMenus();

// Title items of the link chooser.
constexpr int16_t kChooseSubscriptionTitle = 1;
constexpr int16_t kChooseRemovedLinkTitle = 2;
constexpr int16_t kChooseAddedLinkTitle = 3;
// STR# 14506: the show-values item's texts.
constexpr int16_t kShowReferencesText = 3;
constexpr int16_t kShowValuesText = 4;
// STR# 14532: the link alerts.
constexpr int16_t kLinkAlertTexts = 14532;
constexpr int16_t kLinkNameTakenAlert = 1;
constexpr int16_t kLinkSubscribedAlert = 2;

// The items above; 55 for an item without a command.
int16_t ChartEditMenu(ChartDocument* document, int16_t item);
int16_t ChartLinkMenu(ChartDocument* document, int16_t item);

// Links menu item 6: values shown instead of references, or the other way.
void ToggleReferenceDisplay(ChartDocument* document);
// A new object for a field reference at the default place, selected, with
// undo: a picture field gives a picture object bound to the field, any
// other a text showing the field.
int16_t NewReferenceObject(ChartDocument* document, int16_t table, int16_t field);
