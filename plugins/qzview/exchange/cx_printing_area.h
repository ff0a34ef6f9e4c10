// CXPrintingPlugIn: the sheet area of a form the host prints. The host asks
// how much of the area is left and then for bands of rows that fit the room
// left on its page; the object keeps the last row it printed and draws each
// band through the document's row drawing. It owns an area of its own made
// the way the plug-in makes areas, with a fresh document.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/plugin/voutput_plug_in.h"

class CXPackage;
class CXPlugIn;
class CXDocument;
class VPort;

class CXPrintingPlugIn : public VPrintingPlugIn {
 public:
  CXPrintingPlugIn(CXPackage* package, AreaEventBlock* block);
  ~CXPrintingPlugIn() override;
  CXPrintingPlugIn(const CXPrintingPlugIn&) = delete;
  CXPrintingPlugIn& operator=(const CXPrintingPlugIn&) = delete;

  // A sheet goes on over as many pages as its rows need.
  bool CanGrow() override { return true; }
  // Restart: the next band begins again at row 1. The height from the top
  // of the row after the last printed one to the bottom of the last used
  // row, plus 6; 0 when no used row is left.
  int32_t RemainingHeight(bool restart) override;
  // The rows after the last printed one that fit the height less 6 (less
  // the column headers on the first band when they print), up to the last
  // used row. A band offered no more room than one that already took no row
  // takes its first row anyway: a row taller than the page prints clipped
  // instead of holding the job.
  void PrintBand(VPort* port, int32_t height);
  void PrintSlice(VPort* port, int32_t height) override { PrintBand(port, height); }

  CXPlugIn* Area() const { return area_.get(); }
  CXDocument* Document() const;
  int32_t LastPrintedRow() const { return lastPrinted_; }

 private:
  std::unique_ptr<CXPlugIn> area_;
  int32_t lastPrinted_ = 0;
  // The largest height a band was offered that took no row.
  int32_t emptyBandHeight_ = 0;
};
