// The look-drawn controls of the classic looks and the widgets: push and
// bevel buttons, check boxes and radio buttons from icons, radio pairs, and
// the small entries that hand frames and indicators to the current look.
// Colours come from SystemColorTable; every routine puts back the pen, the
// colours and, where it changes them, the text mode and clip.
#pragma once

#include <cstdint>

#include "platform/qd/qd_types.h"
#include "toolkit/looks/look_parts.h"

// state: -1 or 0 normal, 1 pressed; any other state draws no body.
void DrawPushButton(const Rect& rect, int16_t state, bool disabled, bool focus, bool frame,
                    ConstStringPtr title);
void DrawButtonTitle(const Rect& rect, int16_t state, bool disabled, ConstStringPtr title);
void DrawBevelButton(const Rect& rect, int16_t state, bool disabled, bool focus, bool frame,
                     ConstStringPtr title);
void DrawBevelTitle(const Rect& rect, int16_t state, bool disabled, ConstStringPtr title);
// Icons 130 to 137 (130 + 4 for a radio button + 1 on + 2 dimmed; three-state
// check boxes 130 + the value clamped to 0 to 2).
int16_t CheckBoxIconId(int16_t value, bool dimmed, bool checkBox, bool threeState);
void DrawCheckBox(const Rect& rect, ConstStringPtr title, int16_t value, bool dimmed, bool checkBox,
                  bool focus, bool threeState);
void DrawCheckBoxIcon(const Rect& rect, int16_t value, bool dimmed, bool checkBox, bool threeState);
void DrawRadioIcon(const Rect& rect, int16_t value, bool dimmed);
void DrawRadioPair(const Rect& rect, ConstStringPtr first, ConstStringPtr second, int16_t value,
                   bool dimmed, bool focus);
// A frame of the current look (kind 3, state 0, object type 1, default
// colours), then black on white.
void DrawLookFrame(const Rect& rect, int16_t subKind, int16_t variant);
void LookFrameRect(const Rect& rect, LookPartProc routine);
void InitBarPart(const Rect& rect, LookPart* part);
// format: at most 31 characters are kept.
void DrawIndicatorPart(LookPart* part, double minimum, double maximum, double step, double current,
                       int16_t count, ConstStringPtr format);
