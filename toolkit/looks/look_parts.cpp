/*
 * Routes each part request to one of five looks and keeps the choice of the current one. LookDraw
 * calls the current routine, which hands a look index to LookDispatch, where the part's kind
 * selects text lists, colours, a tracking query, drawing or tracking. Look numbers run from 1 to 5
 * and look indices from 0 to 4, so code crossing between them adds or subtracts one. The current
 * routine and the structure's preference are shared state: the preference is consulted when a look
 * is chosen, not at each draw.
 */
#include "toolkit/looks/look_parts.h"

#include <cstring>
#include <initializer_list>

#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "framework/views/looks/vlooks.h"
#include "platform/qd/port.h"
#include "toolkit/colour/colour_model.h"
#include "toolkit/colour/standard_colours.h"
#include "toolkit/looks/look_drawing.h"

namespace {

constexpr int16_t kLookTextList = 803;

LookPartProc g_currentLook = nullptr;
Handle g_lookPreference = nullptr;
bool g_platformThreeFlag = false;

int32_t LookDispatch(LookPart* part, int16_t lookIndex);

int32_t Look1Routine(LookPart* part) { return LookDispatch(part, 0); }
int32_t Look2Routine(LookPart* part) { return LookDispatch(part, 1); }
int32_t Look3Routine(LookPart* part) { return LookDispatch(part, 2); }
int32_t Look4Routine(LookPart* part) { return LookDispatch(part, 3); }
// Look 5 draws as look 4; only its number (and so its VLook) differs.
int32_t Look5Routine(LookPart* part) { return Look4Routine(part); }

// Entry i is look i + 1. LookIndexForRoutine searches this table by address, so look 5 needs a
// function of its own although it forwards to look 4. Requests dispatched through it therefore
// carry index 3, while a lookup by routine gives index 4.
constexpr LookPartProc kLookRoutines[5] = {Look1Routine, Look2Routine, Look3Routine,
                                           Look4Routine, Look5Routine};

// Kind 6: whether the sub-kind tracks as a toggle (1) or a press (0).
void AnswerTrackingQuery(LookPart* part, int16_t lookIndex) {
  bool classicPress = lookIndex == 1 || lookIndex == 2;
  switch (part->subKind) {
    case 4: part->result = classicPress ? 1 : 0; break;
    case 5: case 6: case 7: part->result = 1; break;
    case 15: case 16: part->result = 0; break;
    // Other sub-kinds keep whatever result the caller put in the part.
    default: break;
  }
}

// Kind 2: the texts of list 803 a part offers, built once and kept for the
// life of the program.
Handle g_lookTexts[3] = {nullptr, nullptr, nullptr};

// The block is a two-byte count in native byte order, then the strings packed end to end, each
// with its length byte. Null when the handle can't be allocated.
Handle BuildTextList(std::initializer_list<int16_t> items) {
  Handle list = AllocHandle(1000);
  if (!list) return nullptr;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*list);
  int16_t count = 0;
  int32_t used = 2;
  for (int16_t item : items) {
    Str255 text;
    GetIndexedString(text, kLookTextList, item);
    // A text that would pass the 1000 bytes ends the list, so the count written below covers whole
    // strings only.
    if (used + 1 + text[0] > 1000) break;
    memcpy(bytes + used, text, size_t(text[0]) + 1);
    used += 1 + text[0];
    ++count;
  }
  memcpy(bytes, &count, 2);
  ResizeHandle(list, used);
  return list;
}

// The part receives a shared handle, not a copy: disposing of or changing it would spoil the
// answer for later parts. Sub-kinds not listed leave textHandle as it was.
void AnswerTexts(LookPart* part) {
  part->notDrawn = 0;
  if (!g_lookTexts[0]) {
    g_lookTexts[0] = BuildTextList({24, 25, 26});
    g_lookTexts[1] = BuildTextList({27, 28, 29, 25, 26});
    g_lookTexts[2] = BuildTextList({27});
  }
  switch (part->subKind) {
    case 1: case 2: case 3: part->textHandle = g_lookTexts[0]; break;
    case 8: part->textHandle = g_lookTexts[1]; break;
    case 0: case 4: case 5: case 6: case 7: part->textHandle = g_lookTexts[2]; break;
    default: break;
  }
}

int32_t LookDispatch(LookPart* part, int16_t lookIndex) {
  switch (part->kind) {
    case kLookTexts:
      AnswerTexts(part);
      return 0;
    case kLookPartColours:
      LookSetPartColors(part, lookIndex);
      return 0;
    case kLookTrackingQuery:
      AnswerTrackingQuery(part, lookIndex);
      return 0;
    case kLookDrawPart:
      if (lookIndex < 3)
        looks::ClassicDraw(part, lookIndex);
      else
        looks::GreyRampDraw(part);
      return 0;
    case kLookTrackPart:
      if (lookIndex < 3)
        looks::ClassicTrack(part, lookIndex);
      else
        looks::GreyRampTrack(part);
      return 0;
    // The start and quit notices end here, as do unknown kinds. Every kind returns 0; answers
    // travel back in the part's fields.
    default:
      return 0;
  }
}

RGBColor Grey(uint16_t v) { return RGBColor{v, v, v}; }

// The VLook colour (0x00BBGGRR) of a look index; false before graphics start.
bool VLookColour(int16_t lookIndex, int16_t colourIndex, RGBColor* out) {
  VLook* look = GetLook(lookIndex);
  // On false the output is untouched, so a caller's fallback colour, or the port's present colour,
  // stands.
  if (!look) return false;
  *out = RGBFromPacked(PackedBGR(uint32_t(look->GetColor(colourIndex))));
  return true;
}

}  // namespace

const LookPartProc DialogLookRoutine = Look3Routine;
Point FormScrollOffset = {0, 0};

void SetLookPreference(Handle preference) { g_lookPreference = preference; }

void SetPlatformThreeLookFlag(bool set) { g_platformThreeFlag = set; }

void ForgetStructureLook() {
  SetLookPreference(nullptr);
  SetPlatformThreeLookFlag(false);
}

namespace {

void SendLookNotice(int16_t kind) {
  LookPart part{};
  part.kind = kind;
  Look4Routine(&part);
}

}  // namespace

void SendLookStartNotice() { SendLookNotice(kLookStartNotice); }
void SendLookQuitNotice() { SendLookNotice(kLookQuitNotice); }

namespace {

// The preference byte; false when there is none.
bool LookPreferenceByte(uint8_t* byte) {
  // On false the byte is not written, so callers load their own fallback first: 255 to mean the
  // default, or 0.
  if (!g_lookPreference || !*g_lookPreference || HandleByteSize(g_lookPreference) < 1) return false;
  *byte = **reinterpret_cast<uint8_t**>(g_lookPreference);
  return true;
}

constexpr bool kSystemVersion4 = true;

}  // namespace

LookPartProc UseStructureLook(Handle preference, bool platformThreeFlag) {
  // The preference must be stored before the byte is read back through it. With no preference the
  // byte stays 255 and the platform default is chosen; a byte of 2 makes look 3 current.
  SetLookPreference(preference);
  SetPlatformThreeLookFlag(platformThreeFlag);
  uint8_t byte = 255;
  LookPreferenceByte(&byte);
  return SetCurrentLook(byte);
}

bool ThreeDLookInUse() {
  uint8_t byte = 255;
  if (!LookPreferenceByte(&byte) || byte == 255) return kSystemVersion4;
  return byte == 2 || byte == 3;
}

bool LookPreferenceNotFirst() {
  uint8_t byte = 0;
  return !LookPreferenceByte(&byte) || byte != 0;
}

LookPartProc CurrentLookRoutine() { return g_currentLook; }

int16_t PlatformDefaultLook(int16_t platform) {
  // Since -1 becomes platform 2, the platform-3 flag has no effect on the default asked for that
  // way.
  if (platform == -1) platform = 2;
  if (platform != 2 && platform != 3) return 5;
  uint8_t stored = 0;
  ResType type = FourCC("Look");
  if (ResReadBytes(type, platform, &stored, 1, true) != 0) {
    if (platform == 2) return 3;
    return g_platformThreeFlag ? 5 : 1;
  }
  // The stored byte is the look number itself, unlike the preference byte, which is one less: 3
  // here means look 3, but a preference of 3 means look 4. The value isn't range-checked here.
  if (stored == 255) return platform == 2 ? 3 : 5;
  return stored;
}

LookPartProc LookRoutineFor(int16_t look) {
  if (look == -1) look = PlatformDefaultLook(-1);
  // Checked after the default is resolved, because a stored "Look" byte can also lie outside 1 to
  // 5.
  if (look < 1 || look > 5) return nullptr;
  return kLookRoutines[look - 1];
}

LookPartProc SetCurrentLook(uint8_t preference) {
  // Preference 5 gives look 6, which has no routine, so the current look becomes null and the next
  // LookDraw chooses again.
  int16_t look = preference == 255 ? PlatformDefaultLook(-1) : int16_t(preference + 1);
  g_currentLook = LookRoutineFor(look);
  return g_currentLook;
}

int32_t LookDraw(LookPart* part) {
  if (!g_currentLook) {
    int16_t look = -1;
    uint8_t byte = 255;
    if (LookPreferenceByte(&byte) && byte != 255) look = int16_t(byte + 1);
    g_currentLook = LookRoutineFor(look);
    // The part is left undrawn, and the choice is tried again at the next call.
    if (!g_currentLook) return 0;
  }
  return g_currentLook(part);
}

int16_t LookIndexForRoutine(LookPartProc routine) {
  // This test precedes the search because -1 is a marker, not an address that could be called.
  if (reinterpret_cast<intptr_t>(routine) == -1) return PlatformDefaultLook(-1);
  if (!routine) routine = g_currentLook;
  for (int16_t i = 0; i < 5; ++i)
    if (kLookRoutines[i] == routine) return int16_t(i + 1);
  return 1;
}

void LookRoleColor(int32_t code, RGBColor* out, int16_t lookIndex) {
  if (lookIndex < 0 || lookIndex > 4) return;
  if (code > -1 || code < -6) {
    *out = RGBFromPacked(PackedRGB(uint32_t(code)));
    return;
  }
  if (lookIndex >= 3) {
    // Indexed by -code - 1: role -3 gives entry 2, ramp grey 8.
    static const int16_t kRampOfRole[6] = {0, 3, 8, 1, 3, 2};  // roles -1 to -6
    GreyRampColor(kRampOfRole[-code - 1], out);
    return;
  }
  switch (code) {
    case -1: *out = StdBlackRGB; break;
    case -2: *out = lookIndex == 2 ? StdFaceRGB : StdWhiteRGB; break;
    case -3:
      if (lookIndex == 0) {
        *out = RGBColor{uint16_t((StdBlackRGB.red + StdWhiteRGB.red) / 2),
                        uint16_t((StdBlackRGB.green + StdWhiteRGB.green) / 2),
                        uint16_t((StdBlackRGB.blue + StdWhiteRGB.blue) / 2)};
      } else {
        *out = StdShadowRGB;
      }
      break;
    case -5: *out = Grey(0xAAAA); break;
    default: *out = StdWhiteRGB; break;  // -4, -6
  }
}

void LookSetForeRole(int32_t code, LookPartProc routine) {
  RGBColor c;
  // Loaded first so that an index LookRoleColor rejects sets the same colour again.
  GetForeRGB(&c);
  LookRoleColor(code, &c, int16_t(LookIndexForRoutine(routine) - 1));
  SetForeRGB(&c);
}

void LookTranslateColor(int16_t index, LookPartProc routine) {
  RGBColor c;
  if (VLookColour(int16_t(LookIndexForRoutine(routine) - 1), index, &c)) SetForeRGB(&c);
}

void LookTranslateBackColor(int16_t index, LookPartProc routine) {
  RGBColor c;
  if (VLookColour(int16_t(LookIndexForRoutine(routine) - 1), index, &c)) SetBackRGB(&c);
}

void LookSetPartColors(LookPart* part, int16_t lookIndex) {
  RGBColor c;
  // Here -1 asks for the look's own text colour rather than the black role, and -2 below likewise
  // for its own background. Other codes go through LookRoleColor.
  if (part->foreColor == -1) {
    int16_t index = (part->subKind == 0 || part->subKind == 4) ? 26 : 25;
    if (VLookColour(lookIndex, index, &c)) SetForeRGB(&c);
  } else {
    GetForeRGB(&c);
    LookRoleColor(part->foreColor, &c, lookIndex);
    SetForeRGB(&c);
  }
  if (part->backColor != -2) {
    GetBackRGB(&c);
    LookRoleColor(part->backColor, &c, lookIndex);
    SetBackRGB(&c);
    return;
  }
  int16_t index = 17;
  if (part->subKind == 8) {
    switch (part->objectType) {
      case 0: case 6: case 23: case 25: case 26: case 255: index = 27; break;
      default: break;
    }
  }
  if (VLookColour(lookIndex, index, &c)) SetBackRGB(&c);
}

namespace {

int32_t LookDefaultColour(int16_t background) {
  LookPartProc routine = CurrentLookRoutine();
  // LookIndexForRoutine would answer 1 for null with no current look, so that case is handled
  // here. Asking for a colour doesn't make a look current.
  int16_t look = routine ? LookIndexForRoutine(routine) : PlatformDefaultLook(-1);
  RGBColor c = background ? StdWhiteRGB : StdBlackRGB;
  VLookColour(int16_t(look - 1), background ? 17 : 25, &c);
  // Keeps the high byte of each channel: red 0xFFFF, green 0x8000, blue 0 pack to 0x00FF8000.
  return int32_t((uint32_t(c.red >> 8) << 16) | (uint32_t(c.green >> 8) << 8) | uint32_t(c.blue >> 8));
}

}  // namespace

void InstallToolkitLooks() {
  // Static, so the address passed on stays valid after this returns.
  static const LookServices services{LookDraw, LookDefaultColour};
  InstallLookServices(&services);
}
