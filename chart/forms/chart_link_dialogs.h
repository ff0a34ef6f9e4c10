// The small forms of a chart document's links and references: a link
// chosen by name ("ct_HLChoose"), the name of a new published link
// ("ct_HLPublish"), a table and field for a reference ("ct_ChooseField") and
// a reference's display format ("ct_FieldFormat"); and the data lists of a
// new chart read from a table of text held on the clipboard.
//
// Each form runs as a movable modal dialog titled with an item of STR#
// 14507; the current port is put back afterwards. Cancelling leaves every
// output as it was, except the format's two codes, which are always set.
#pragma once

#include <cstdint>

#include "chart/chart_document.h"
#include "chart/chart_host.h"
#include "platform/base/types.h"

// Title items of the link chooser as its callers use them.
constexpr int16_t kLinkChooserRemoveSubscribers = 1;
constexpr int16_t kLinkChooserRemoveLink = 2;
constexpr int16_t kLinkChooserAddToLink = 3;

// One line per link name that the document's objects subscribe to (page
// order, groups walked in place, names compared with case and diacritics
// ignored, the first one met giving name and format). *chosen (format type
// in id, name) is set only when a line was chosen and accepted.
bool ChooseSubscribedLink(ChartDocument* document, int16_t titleItem, ChartHotLink* chosen);
// One line per published link of the document, in chain order.
bool ChoosePublishedLink(ChartDocument* document, int16_t titleItem, ChartHotLink* chosen);
// The name typed (length-prefixed, up to 255 characters); true when
// accepted with a name that is not empty.
bool AskPublishName(StringPtr name);
// A table and one of its fields (subtable and BLOB fields never taken,
// picture fields only when allowed); true when accepted, OK being offered
// only once a field it takes is chosen.
bool ChooseFieldReference(ChartDocument* document, bool picturesAllowed, int16_t* table, int16_t* field);
// A format from STR# 14511 (lines 19-24 the date formats 1-6, lines 25-29
// the time formats 1-5) or as typed. Both codes are 0 unless a date or time
// line was the last one chosen before acceptance.
bool AskReferenceFormat(ChartDocument* document, int16_t* dateFormat, int16_t* timeFormat, StringPtr formatText);

// The value lists of the series list's columns (each entry's source a
// column number, its values set) and the category labels of the X column,
// with the series names from the first line. Returns at the end of the
// text are ignored; the text itself is not changed. On an error nothing is
// left: the entries' values, *categories and *names are null. 57 when the
// text is not a table of 2 to 32767 lines or a column is outside it, 56
// when a column holds text.
int16_t CreateChartFromClipboard(ChartDocument* document, Handle text, int16_t xColumn, Handle series,
                                 Handle* categories, Handle* names);
