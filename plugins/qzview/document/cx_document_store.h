// What a sheet document keeps beside its cells and lists and stores in its
// file: the document information, the border lines, the input filters, the
// print settings and print record, the display options, the pane splits,
// the page breaks and the header texts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/controls/printing/vprint_record.h"
#include "framework/core/strings/vuni_string.h"
#include "plugins/qzview/document/cx_kept_records.h"
#include "plugins/qzview/document/cx_linked_rows.h"
#include "plugins/qzview/document/cx_numbered_list.h"
#include "plugins/qzview/document/cx_pictures.h"
#include "plugins/qzview/document/cx_print_options.h"
#include "plugins/qzview/model/cx_border.h"
#include "plugins/qzview/model/cx_lists.h"

// One axis of the pane split as stored: the panes' sizes in pixels and
// three bit arrays of their scrolling flags (each with its own element
// count; an older document may hold only the first).
struct CXPaneSplit {
  std::vector<int16_t> sizes;
  int32_t flagCounts[3] = {0, 0, 0};
  std::vector<uint8_t> flagBits[3];
  int32_t flagArrays = 3;
};

// A header text of a column or a row.
struct CXHeaderText {
  int32_t line = 0;
  std::unique_ptr<VUniString> text;
};

struct CXDisplayOptions {
  uint8_t gridShown = 1;
  uint8_t horizontalLines = 1;
  uint8_t verticalLines = 1;
  uint8_t horizontalPattern = 5;
  uint8_t verticalPattern = 5;
  // A new document's are the look's colour 3 (set by the document).
  int32_t horizontalColour = 0x00C0C0C0;
  int32_t verticalColour = 0x00C0C0C0;
  uint8_t picturesShown = 1;
  uint8_t pageBreaksShown = 0;
  uint8_t horizontalBar = 1;
  uint8_t verticalBar = 1;
  uint8_t areaOption = 0;  // kept by documents of the reduced form only
  // Held while shown, not stored.
  uint8_t referencesShown = 0;  // linked pictures drawn as their link's text
  uint8_t rowsBeyondEnd = 0;
  uint8_t plainRowNumbers = 0;
  uint8_t selectionWhileInactive = 1;
  uint8_t keepSelection = 0;
  uint8_t keepFrame = 0;
  uint8_t webdings = 0;
  // Copies of cells take hidden rows, columns and cells too.
  uint8_t copyHidden = 0;
};

struct CXDocumentStore {
  DocumentInfo info;
  uint32_t restricted = 0;
  std::vector<CXHeaderText> columnHeaders;
  std::vector<CXHeaderText> rowHeaders;
  CXBorderMap borders;
  CXRangeList storedSelection;
  CXNumberedTextList filters;
  std::unique_ptr<VPrintRecord> printRecord;
  CXPrintOptions print;
  CXDisplayOptions display;
  // The last displayed column and row a document of the reduced form fixes
  // (0: they follow the counts).
  int32_t lastShownColumn = 0;
  int32_t lastShownRow = 0;
  CXPaneSplit paneRows;
  CXPaneSplit paneColumns;
  std::vector<int32_t> columnBreaks;  // sorted
  std::vector<int32_t> rowBreaks;     // sorted
  uint8_t autoRecompute = 1;
  uint8_t objectsDisplay = 0;
  // The linked columns and their rows; the document drops their host
  // watches before they go.
  std::unique_ptr<CXLinkedRows> linkedRows;
  CXPictureList pictures;

  // Everything back to a new document's state; the information's dates
  // become now.
  void Clear();
};
