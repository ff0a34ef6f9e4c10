// Looks: the five routines through which every self-drawn control is drawn,
// tracked and coloured, the choice of the current one, and the colour roles.
//
// A caller zero-fills a LookPart, sets its fields and hands it to LookDraw (the
// current look) or to a routine it was given. One look is current for the
// whole program; none is until the first LookDraw or SetCurrentLook.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "foundation/text/colour_codes.h"
#include "platform/qd/qd_types.h"

// Part kinds.
enum : int16_t {
  kLookStartNotice = 0,
  kLookQuitNotice = 1,
  kLookTexts = 2,
  kLookDrawPart = 3,
  kLookTrackPart = 4,
  kLookPartColours = 5,
  kLookTrackingQuery = 6,
};

// Bits of LookPart::state.
constexpr uint8_t kLookEnabled = 0x02;
constexpr uint8_t kLookFocused = 0x08;
constexpr uint8_t kLookValueSet = 0x10;
constexpr uint8_t kLookDefaultButton = 0x20;
constexpr uint8_t kLookPictureNearOnly = 0x40;
constexpr uint8_t kLookThreeState = 0x80;

using LookPartProc = LookRoutine;

// Hands the part to the current look, choosing one first when none is.
int32_t LookDraw(LookPart* part);
// The routine of look 1 to 5; -1 the platform default; null otherwise.
LookPartProc LookRoutineFor(int16_t look);
// 255 the platform default, v look v + 1; null (and no current look) outside 1 to 5.
LookPartProc SetCurrentLook(uint8_t preference);
LookPartProc CurrentLookRoutine();
// 1 to 5; null is the current routine, the value -1 the platform default, any
// other routine look 1.
int16_t LookIndexForRoutine(LookPartProc routine);
// 2 (this system, also -1) reads "Look" 2 of the structure, 3 "Look" 3; other
// platforms give 5.
int16_t PlatformDefaultLook(int16_t platform);
// The look 3 routine, for dialogs and widgets whatever look is current.
extern const LookPartProc DialogLookRoutine;

// The colour of a code for look index 0 to 4: -6 to -1 a role, else packed
// 0x00RRGGBB. Nothing is written for another look index.
void LookRoleColor(int32_t code, RGBColor* out, int16_t lookIndex);
void LookSetForeRole(int32_t code, LookPartProc routine);
// Foreground or background from colour `index` of the routine's VLook.
void LookTranslateColor(int16_t index, LookPartProc routine);
void LookTranslateBackColor(int16_t index, LookPartProc routine);
// Kind 5: the part's foreground and background for look index 0 to 4.
void LookSetPartColors(LookPart* part, int16_t lookIndex);

// The structure's look preference (one byte; null for none): set when a
// database is opened, read by LookDraw when no look is current.
void SetLookPreference(Handle preference);
// The structure header's flag that makes look 5 (set) rather than look 1 the
// default of platform 3 when the structure has no "Look" 3. Set only while a
// structure is open: with none open platform 3's default is look 1.
void SetPlatformThreeLookFlag(bool set);
// Opening a database: notes its preference ('Look' 128; the handle stays the
// structure's, null when it has none) and its header's platform-3 flag, and
// makes the look they choose current. Answers that look's routine.
LookPartProc UseStructureLook(Handle preference, bool platformThreeFlag);
// Closing it: both are forgotten (the preference handle goes with the
// structure); the current look stays.
void ForgetStructureLook();

// The form's scroll offset (horizontal in h, vertical in v) by which picture
// grids shift their bounds before they are tracked: the form run time keeps
// it for the form whose objects it hands over in form coordinates.
extern Point FormScrollOffset;

// The start-up and quit notices, sent straight to the look 4 routine; they
// change nothing and choose no look.
void SendLookStartNotice();
void SendLookQuitNotice();
// Preferences 2 and 3 (looks 3 and 4); the platform default (255) or no
// preference too, as this system's major version is 4 or more.
bool ThreeDLookInUse();
// No preference, or a byte other than 0.
bool LookPreferenceNotFirst();

// Installs the looks as the colour codes' look services: object colour
// requests go to LookDraw and the default colours come from the current look.
void InstallToolkitLooks();
