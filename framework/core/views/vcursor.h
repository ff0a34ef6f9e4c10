// VCursor: the framework's one cursor object (gCursor), made at the
// framework's start and deleted at its end. It turns a framework cursor
// number into the cursor shown:
//   0        the arrow
//   1 to 4   the layer's system cursors (I-beam, cross, plus, watch)
//   -2       the start-up value: shown as 4, and becomes 4 when applied
//   -1       no cursor: the number is forgotten, the shown cursor stays
//   others   the 'CURS' resource of that id in the framework's resource file
//            (gHostResFile); 9001 to 9006 are the standard kinds, 9010 and
//            9011 the resize cursors of vertical and horizontal separators.
// A missing resource shows the arrow but the number is kept. The cursor holds
// at most one resource, which it gives back to the layer before it loads the
// next (the layer, not the file object, which the host bridge may replace).
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VCursor : public VObject {
 public:
  static constexpr int32_t kArrow = 0;
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kStartUp = -2;
  static constexpr int32_t kBusyFirst = 9005;
  static constexpr int32_t kBusySecond = 9006;
  static constexpr int32_t kResizeColumns = 9010;  // a vertical separator
  static constexpr int32_t kResizeRows = 9011;     // a horizontal separator

  // Applies the start-up number (-2, shown as 4).
  VCursor();
  ~VCursor() override;

  // Nothing when the number is the current one; otherwise it becomes current
  // and, unless it is -1, is shown.
  void Set(int32_t number);
  void Apply();
  int32_t GetNumber() const { return number_; }
  // Through the layer; hiding nests (see platform/tbx/cursors.h).
  void SetVisible(bool flag);
  // Framework cursor of a standard kind: 1 -> 9001, 2 and 3 -> 9004, 4 and 5
  // -> 9003, 6 and 9 -> 9005, 7 and 8 -> 9006; any other value as it is.
  static int32_t StandardNumber(int32_t kind);
  // Swaps the two busy cursors 9005 and 9006; any other number stays.
  void ToggleBusy();

 private:
  void ReleaseHeld();

  int32_t number_ = kStartUp;
  uint8_t unused_ = 0;
  Handle resource_ = nullptr;
  // Set when the resource came from the framework's file; the layer keeps
  // its system cursors itself.
  uint8_t fromFile_ = 0;
};

// The framework's cursor; null outside the framework's life.
extern VCursor* gCursor;
