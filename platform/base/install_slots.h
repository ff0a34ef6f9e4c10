// The install points through which a lower subsystem calls a higher one (an
// `Install...` setter and what it stores). Each declares here, beside its
// setter, whether the program must fill it, and notes every fill; the
// program's wiring test lists the required points the wiring left empty.
//
// A point is declared as a namespace-scope `InstallSlot` in the unit of its
// setter, so a point is listed whenever its unit is linked into the
// program (the unit that reads the slot is the one that needs it). A
// required point is one whose empty default changes what the server does;
// a test seam has a sound default, stated in its header ("test seam;
// default: ...").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// kFilledAtStart: filled by the program's start or by its own subsystem as
// it starts (the framework's menus, the executor's hooks, the constants of
// the database opened), not by the wiring.
enum class SlotNeed : uint8_t { kRequired, kTestSeam, kFilledAtStart };

class InstallSlot {
 public:
  // `name` is the setter's name and must outlive the program (a literal).
  InstallSlot(const char* name, SlotNeed need);
  InstallSlot(const InstallSlot&) = delete;
  InstallSlot& operator=(const InstallSlot&) = delete;

  // Called by the setter with whether it was given something (a setter
  // given null empties its point again).
  void Fill(bool filled) { filled_ = filled; }

  const char* name() const { return name_; }
  SlotNeed need() const { return need_; }
  bool filled() const { return filled_; }

 private:
  const char* name_;
  SlotNeed need_;
  bool filled_ = false;
};

// Every declared point, in name order.
std::vector<const InstallSlot*> InstallSlots();
// The names of the required points that are empty now, in name order.
std::vector<std::string> EmptyRequiredSlots();
