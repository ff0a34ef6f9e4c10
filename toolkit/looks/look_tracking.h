// Mouse tracking shared by the looks. Internal to the looks.
#pragma once

#include <functional>

#include "toolkit/looks/look_parts.h"

namespace looks {

struct FollowOptions {
  bool nearOnly = false;        // more than 5 pixels outside ends as outside
  bool holdEndsInside = false;  // a still press past the double-click time ends inside
};

// While the button is held, calls show(inside) each time the mouse crosses
// the rectangle's edge; answers whether it was released inside.
bool FollowMouse(const Rect& r, const std::function<void(bool inside)>& show,
                 const FollowOptions& options = {});
// Picture buttons: toggles, or buttons that stay down (state2 bit 0), set at
// once with state2 bit 1. draw(pressed) draws the button in that state.
void TrackPictureButton(LookPart* part, const std::function<void(bool pressed)>& draw);
// Picture grids: the cell under the mouse is shown pressed; value becomes
// the cell at release (0 outside), result 1 when it changed.
void TrackPictureGrid(LookPart* part, bool lessOne, const std::function<void(int16_t cell, bool pressed)>& drawCell);

}  // namespace looks
