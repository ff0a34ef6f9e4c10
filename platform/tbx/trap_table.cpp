/*
 * Keeps one replaceable routine for each toolbox and operating-system trap number. The toolbox
 * half is filled with the layer's own routines when the table is first used, and reading and
 * setting both go through Slot, which answers null for a number outside its kind's range. The
 * font-metrics trap bypasses the table in both directions.
 */
#include "platform/tbx/trap_table.h"

#include <array>

#include "platform/qd/text_drawing.h"
#include "platform/tbx/layer_traps.h"

namespace {

struct Table {
  std::array<TrapRoutine, 0x400> toolbox{};
  std::array<TrapRoutine, 0x100> os{};
};

Table& TheTable() {
  static Table t = [] {
    Table n;
    // The low ten bits are the index: 0xA851 goes to 0x051 and 0xAA45 to 0x245.
    for (const LayerTrap& e : LayerTrapRoutines()) n.toolbox[e.trap & 0x3FF] = e.routine;
    return n;
  }();
  return t;
}

TrapRoutine* Slot(uint16_t trap, TrapKind kind) {
  if (kind == TrapKind::kToolboxTrap) {
    return trap >= 0xA800 && trap <= 0xABFF ? &TheTable().toolbox[trap & 0x3FF] : nullptr;
  }
  return trap >= 0xA000 && trap <= 0xA0FF ? &TheTable().os[trap & 0xFF] : nullptr;
}

}  // namespace

// The font-metrics trap is run by the drawing module, below the table: its
// slot lives there.
TrapRoutine GetTrapRoutine(uint16_t trap, TrapKind kind) {
  if (trap == trap::kFontMetrics && kind == TrapKind::kToolboxTrap)
    return reinterpret_cast<TrapRoutine>(FontMetricsTrapRoutine());
  TrapRoutine* s = Slot(trap, kind);
  return s ? *s : nullptr;
}

void SetTrapRoutine(uint16_t trap, TrapKind kind, TrapRoutine routine) {
  if (trap == trap::kFontMetrics && kind == TrapKind::kToolboxTrap) {
    SetFontMetricsTrapRoutine(reinterpret_cast<FontMetricsTrapProc>(routine));
    return;
  }
  if (TrapRoutine* s = Slot(trap, kind)) *s = routine;
}
