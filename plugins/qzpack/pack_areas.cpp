/*
 * Serves two kinds of plug-in area in a host's window, one showing a picture and one an analogue
 * clock. The host calls PictureAreaEvent or ClockAreaEvent with an event kind; set-up creates the
 * area's data, later events find it again through a token in the private slot, and release frees
 * it. A token counts only while it is in the list for its kind in Globals(), which keeps the two
 * data types apart. Pictures made on request are also handed out by token, and the host gives them
 * back with the free event. SetAreaPicture and SetClockOffset change an area from outside the
 * event flow, and ReleaseAllAreas frees the data of areas still listed.
 */
#include "plugins/qzpack/pack_areas.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/mem/handles.h"
#include "platform/qd/fixed_math.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/regions.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resources.h"
#include "platform/time/clock.h"
#include "platform/time/date_records.h"
#include "plugins/qzpack/pack_host.h"

namespace qzpack {

namespace {

constexpr uint8_t kNoPicture[] = "Pict not available";
constexpr int16_t kReplyNotServed = 112;

// The values of event->kind that the two handlers tell apart. A kind without a case is answered
// with kReplyNotServed by the picture area, while the clock area leaves the event untouched.
enum : int16_t {
  kIdle = 0,
  kUpdate = 6,
  kSetUp = 16,
  kRelease = 17,
  kPrintQuery = 20,
  kStraight = 26,
  kPictureQuery = 128,
  kPictureMake = 129,
  kPictureFree = 130,
};

// `area` is refreshed by each drawing event and used by SetAreaPicture, which is called without a
// rectangle. `picture` belongs to this record and must be freed before it.
struct PictureAreaData {
  Rect area;
  Handle picture;  // the area's own copy
  GrafPtr port;    // current when the area was made
};

struct ClockAreaData {
  uint32_t lastTicks;
  int16_t hourOffset;
  int16_t minuteOffset;
};

// The list is checked before the lookup because the cast cannot check the type: a clock's token
// passed to SetAreaPicture is not in the picture list and gives null.
template <typename T>
T* DataOf(int32_t token, Handle list) {
  if (!ListContains(list, uint32_t(token))) return nullptr;
  return static_cast<T*>(AreaRefs().Lookup(uint32_t(token)));
}

// Event 16: new data, known by its token in the private slot and in the
// list (the slot stays 0 without memory).
template <typename T>
T* MakeAreaData(Handle list, int32_t* privateData) {
  if (!privateData) return nullptr;
  *privateData = 0;
  auto* made = new (std::nothrow) T{};
  if (!made) return nullptr;
  const uint32_t token = AreaRefs().Register(made);
  // If the list cannot take the token, the registration is undone, since data missing from the
  // list could never be found or freed again.
  if (!ListAppend(list, token)) {
    AreaRefs().Release(token);
    delete made;
    return nullptr;
  }
  *privateData = int32_t(token);
  return made;
}

// Event 17: the data out of its list and freed.
template <typename T>
void ReleaseAreaData(T* data, Handle list, int32_t* privateData) {
  // Non-null data was found through *privateData, so the slot is valid and still holds the token.
  // Both removals need that token, so the slot is cleared last.
  if (!data) return;
  ListRemove(list, uint32_t(*privateData));
  AreaRefs().Release(uint32_t(*privateData));
  delete data;
  *privateData = 0;
}

// Keeps the size and changes the corner. A frame with top 10, left 20, bottom 40, right 80 moved
// to left 5, top 7 becomes 7, 5, 37, 65.
Rect MovedTo(const Rect& frame, int16_t left, int16_t top) {
  return Rect{top, left, int16_t(top + frame.bottom - frame.top), int16_t(left + frame.right - frame.left)};
}

// The PICT resource the area's name gives ("P128": 128), or null.
Handle NamedPicture(ConstStringPtr name) {
  // The first character is skipped without being looked at, and the rest must be digits. "P128"
  // builds 1, 12, 128. The limit is tested at each digit because resource numbers are 16-bit,
  // which also keeps a long name from overflowing `n`. A number of 0 gives null.
  if (!name || name[0] < 2) return nullptr;
  int32_t n = 0;
  for (int32_t i = 2; i <= name[0]; i++) {
    if (name[i] < '0' || name[i] > '9') return nullptr;
    n = n * 10 + (name[i] - '0');
    if (n > 32767) return nullptr;
  }
  return n ? FetchResource(FourCC("PICT"), int16_t(n)) : nullptr;
}

// The picture keeps its own size with its top left corner at the area's, so a larger one runs past
// the area unless `clip` is set. The port's clip region is saved and put back; without memory for
// the saved region the picture is drawn unclipped.
void DrawAt(Handle picture, const Rect& area, bool clip) {
  Rect frame;
  if (!PictureFrameRect(picture, &frame)) return;
  const Rect placed = MovedTo(frame, area.left, area.top);
  RgnHandle saved = NewRegion();
  if (clip && saved) {
    GetClipRegion(saved);
    ClipToRect(&area);
  }
  // An area event has no error to answer: a picture that does not draw
  // leaves the area as it was.
  (void)DrawPictureInRect(picture, &placed);
  if (clip && saved) SetClipRegion(saved);
  if (saved) FreeRegion(saved);
}

// The text wrapped at spaces inside the box, left aligned.
void DrawTextInBox(const uint8_t* text, const Rect& box) {
  FontInfo info{};
  GetFontMetrics(&info);
  const int16_t lineHeight = int16_t(info.ascent + info.descent + info.leading);
  const std::string s(reinterpret_cast<const char*>(text));
  size_t at = 0;
  int16_t baseline = int16_t(box.top + info.ascent);
  // A line is drawn as long as its top is still inside the box, so the last one may be cut at the
  // bottom.
  while (at < s.size() && baseline - info.ascent < box.bottom) {
    size_t end = at, fit = at;
    while (end < s.size()) {
      size_t next = s.find(' ', end + 1);
      if (next == std::string::npos) next = s.size();
      // Words are added while the line still fits. The first word is accepted even when it is
      // wider than the box, as otherwise the loop would never move on.
      if (MeasureTextRun(s.data(), int16_t(at), int16_t(next - at)) > box.right - box.left && fit > at) break;
      fit = end = next;
    }
    if (fit == at) fit = s.size();
    MovePenTo(box.left, baseline);
    DrawTextRun(s.data(), int16_t(at), int16_t(fit - at));
    at = fit;
    while (at < s.size() && s[at] == ' ') at++;
    baseline = int16_t(baseline + lineHeight);
  }
}

void DrawNoPicture(Rect* area) {
  PenState pen;
  SavePenState(&pen);
  ResetPen();
  SetTextFont(1);
  SetTextSize(9);
  SetTextStyle(0);
  SetTextMode(1);
  OutlineRect(area);
  // The frame is drawn at full size first, then the caller's own rectangle shrinks by a pixel on
  // each side for the text. Callers that need the original size must keep a copy.
  area->top++;
  area->left++;
  area->bottom--;
  area->right--;
  DrawTextInBox(kNoPicture, *area);
  RestorePenState(&pen);
}

// The area's own picture comes first, then the resource its name gives, then the notice. With
// `own` false a picture set through SetAreaPicture is passed over.
void DrawPictureArea(PictureAreaData* data, Rect* area, ConstStringPtr name, bool own) {
  if (own && data && data->picture) {
    DrawAt(data->picture, *area, true);
    return;
  }
  Handle named = NamedPicture(name);
  if (named) {
    DrawAt(named, *area, true);
    AllowHandlePurge(named);
    return;
  }
  DrawNoPicture(area);
}

// Records a picture framed by the area; the picture gets 6 zero bytes at
// its end. Null when it cannot be recorded.
template <typename Draw>
Handle RecordAreaPicture(const Rect& area, Draw draw) {
  // Whatever `draw` does between opening and closing lands in the picture instead of on the
  // screen. The caller owns the result.
  PicHandle picture = OpenPictureRecording(&area);
  if (!picture) return nullptr;
  draw();
  ClosePictureRecording();
  const int32_t size = HandleByteSize(picture);
  ResizeHandle(picture, size + 6);
  // The error must be read directly after the resize, before another memory call replaces it.
  if (LastMemoryError() != 0) {
    FreeHandle(picture);
    return nullptr;
  }
  std::memset(*picture + size, 0, 6);
  return picture;
}

// Event 129's answer: data address, size, and the handle as a token.
void ReplyPicture(EventRecord* event, Handle picture) {
  event->message = picture ? reinterpret_cast<intptr_t>(*picture) : 0;
  event->ticks = picture ? uint32_t(HandleByteSize(picture)) : 0;
  const uint32_t token = picture ? AreaRefs().Register(picture) : 0;
  // The token is split over the two 16-bit halves of the point: 0x00012345 goes out as v = 1 and h
  // = 0x2345. The picture stays registered until the host sends the free event.
  event->point.v = int16_t(token >> 16);
  event->point.h = int16_t(token & 0xFFFF);
  event->modifiers = 0;
}

void FreeRepliedPicture(EventRecord* event) {
  // The casts to uint16_t matter: an `h` of 0x9000 is negative as int16_t and would otherwise fill
  // the upper half with ones.
  const uint32_t token = uint32_t(uint16_t(event->point.v)) << 16 | uint16_t(event->point.h);
  Handle picture = static_cast<Handle>(AreaRefs().Lookup(token));
  if (!picture) return;
  AreaRefs().Release(token);
  FreeHandle(picture);
}

void DrawClock(const Rect& area, int16_t hourOffset, int16_t minuteOffset) {
  Handle face = FetchResource(FourCC("PICT"), kClockFace);
  if (!face) return;
  // The face is kept in memory until it has been drawn, then made purgeable again a few lines
  // below.
  KeepHandleResident(face);
  uint32_t now = 0;
  // An unreadable clock shows the time of second 0 instead of leaving the area blank.
  if (ReadClockSeconds(&now) != 0) now = 0;
  DateRecord date{};
  SecondsToDateRecord(now, &date);
  int32_t hour = date.hour, minute = date.minute;
  ShiftClockTime(&hour, &minute, hourOffset, minuteOffset);
  const ClockHands hands = ClockHandsFor(area, hour, minute, date.second);
  DrawAt(face, area, false);
  AllowHandlePurge(face);
  ResetPen();
  const Point ends[3] = {hands.hour, hands.minute, hands.second};
  for (int32_t i = 0; i < 3; i++) {
    // Pen widths 3, 2 and 1 for the hour, minute and second hands, drawn in that order so the
    // thinnest lies on top.
    SetPenSize(int16_t(3 - i), int16_t(3 - i));
    MovePenTo(hands.centre.h, hands.centre.v);
    DrawLineTo(ends[i].h, ends[i].v);
  }
  ResetPen();
}

}  // namespace

// Each sum is corrected by one turn at most, so hour offsets must stay within 24 either way and
// minute offsets within 60. Hour 22 with offset 5 gives 27, then 3; hour 9 with offset -11 gives
// -2, then 22, and 10 on the dial.
void ShiftClockTime(int32_t* hour, int32_t* minute, int16_t hourOffset, int16_t minuteOffset) {
  int32_t h = *hour + hourOffset;
  if (h < 0) {
    h += 24;
  } else if (h > 23) {
    h -= 24;
  }
  if (h > 11) h -= 12;
  int32_t m = *minute + minuteOffset;
  if (m < 0) {
    m += 60;
  } else if (m > 59) {
    m -= 60;
  }
  *hour = h;
  *minute = m;
}

ClockHands ClockHandsFor(const Rect& area, int32_t hour, int32_t minute, int32_t second) {
  const int32_t halfW = (area.right - area.left) / 2;
  const int32_t halfH = (area.bottom - area.top) / 2;
  ClockHands hands{};
  hands.centre = Point{int16_t(area.top + halfH), int16_t(area.left + halfW)};
  // Angles run clockwise from 12 o'clock, and `length` is in tenths of half the area, so hands
  // follow an ellipse when the area is not square. The minus signs cancel to centre + sine for h
  // and centre - cosine for v. In an area 100 wide, the minute hand at 15 ends about 50 * 0.7 = 35
  // to the right of the centre.
  auto end = [&](double angle, double length) {
    const Fixed fixedAngle = Fixed(angle * 65536.0);
    // The sine and cosine come as fractions with 30 bits after the point, so 1 << 30 stands for
    // 1.0.
    const double s = double(FractionSine(fixedAngle)) / double(1 << 30);
    const double c = double(FractionCosine(fixedAngle)) / double(1 << 30);
    const int32_t h = hands.centre.h - int32_t(s * halfW * length * -0.1);
    const int32_t v = hands.centre.v - int32_t(c * halfH * -length * -0.1);
    return Point{int16_t(v), int16_t(h)};
  };
  // The factors are 1/60, a twelfth of a turn and, below, a sixtieth of a turn in radians. The
  // minutes move the hour hand too: at 3:30 it stands at 3.5 twelfths.
  const double hourAngle = (minute * 0.016666666666666666 + hour) * 0.5235987755983333;
  hands.hour = end(hourAngle, 3);
  hands.minute = end(minute * 0.10471975511966666, 7);
  hands.second = end(second * 0.10471975511966666, 7);
  return hands;
}

void PictureAreaEvent(EventRecord* event, Rect* area, ConstStringPtr name, int32_t* privateData) {
  if (!event || event->kind == kIdle) return;
  PictureAreaData* data = privateData ? DataOf<PictureAreaData>(*privateData, Globals().pictureAreas) : nullptr;
  switch (event->kind) {
    case kSetUp: {
      PictureAreaData* made = MakeAreaData<PictureAreaData>(Globals().pictureAreas, privateData);
      // SetAreaPicture may be called while another port is current, so the one to draw in is
      // remembered here.
      if (made) made->port = CurrentPort();
      return;
    }
    case kRelease:
      // ReleaseAreaData deletes just the record, so the picture has to be freed before it.
      if (data && data->picture) FreeHandle(data->picture);
      ReleaseAreaData(data, Globals().pictureAreas, privateData);
      return;
    case kUpdate:
      // Stored before drawing, because DrawNoPicture may shrink `area`.
      if (data) data->area = *area;
      DrawPictureArea(data, area, name, true);
      return;
    case kStraight:
      if (data) data->area = *area;
      DrawPictureArea(data, area, name, false);
      event->message = 102;
      return;
    case kPrintQuery: event->message = 101; return;
    case kPictureQuery: event->modifiers = 2; return;
    case kPictureMake: {
      Handle picture = RecordAreaPicture(*area, [&] {
        Handle named = NamedPicture(name);
        if (named) {
          DrawAt(named, *area, false);
          AllowHandlePurge(named);
          return;
        }
        // A separate rectangle, so the outline below still follows the full area.
        Rect inset{int16_t(area->top + 2), int16_t(area->left + 2), int16_t(area->bottom - 2),
                   int16_t(area->right - 2)};
        DrawTextInBox(kNoPicture, inset);
        OutlineRect(area);
      });
      ReplyPicture(event, picture);
      return;
    }
    case kPictureFree: FreeRepliedPicture(event); return;
    default: event->message = kReplyNotServed; return;
  }
}

void SetAreaPicture(int32_t area, Handle picture) {
  PictureAreaData* data = DataOf<PictureAreaData>(area, Globals().pictureAreas);
  if (!picture || !*picture || !data || HandleByteSize(picture) == 0) return;
  Handle copy = picture;
  // The clone is made before the old picture is freed, so a failure leaves the area as it was. The
  // caller keeps its own handle.
  if (CloneHandle(&copy) != 0 || !copy) return;
  if (data->picture) FreeHandle(data->picture);
  data->picture = copy;
  GrafPtr saved = CurrentPort();
  SetCurrentPort(data->port);
  if (data->port) {
    EraseRectArea(&data->area);
    // A copy, since DrawPictureArea may shrink the rectangle it is given and data->area must keep
    // its size.
    Rect r = data->area;
    DrawPictureArea(data, &r, nullptr, true);
  }
  SetCurrentPort(saved);
}

void ClockAreaEvent(EventRecord* event, Rect* area, ConstStringPtr name, int32_t* privateData) {
  (void)name;
  if (!event) return;
  ClockAreaData* data = privateData ? DataOf<ClockAreaData>(*privateData, Globals().clockAreas) : nullptr;
  switch (event->kind) {
    case kSetUp: MakeAreaData<ClockAreaData>(Globals().clockAreas, privateData); return;
    case kRelease: ReleaseAreaData(data, Globals().clockAreas, privateData); return;
    case kIdle: {
      if (!data) return;
      const uint32_t now = CurrentTicks();
      // The unsigned difference stays right when the tick count wraps round. Ticks come about 60 a
      // second, so idle events redraw the clock roughly once a second.
      if (now - data->lastTicks <= 60) return;
      DrawClock(*area, data->hourOffset, data->minuteOffset);
      data->lastTicks = now;
      return;
    }
    case kUpdate:
      if (!data) return;
      DrawClock(*area, data->hourOffset, data->minuteOffset);
      // Restarts the idle interval, so that the next idle event does not draw the same time again
      // at once.
      data->lastTicks = CurrentTicks();
      return;
    case kStraight:
      // Drawn without offsets, and so also for an area that has no data.
      DrawClock(*area, 0, 0);
      event->message = 102;
      return;
    case kPictureQuery: event->modifiers = 2; return;
    case kPictureMake: {
      // DrawClock returns silently without a face, which would record an empty picture; checking
      // first makes the reply a null picture instead.
      bool drew = FetchResource(FourCC("PICT"), kClockFace) != nullptr;
      Handle picture = drew ? RecordAreaPicture(*area, [&] {
        DrawClock(*area, data ? data->hourOffset : int16_t(0), data ? data->minuteOffset : int16_t(0));
      })
                            : nullptr;
      ReplyPicture(event, picture);
      return;
    }
    case kPictureFree: FreeRepliedPicture(event); return;
    default: return;
  }
}

// Nothing is drawn here; the new offsets show at the next idle or update drawing.
void SetClockOffset(int32_t area, int16_t hours, int16_t minutes) {
  ClockAreaData* data = DataOf<ClockAreaData>(area, Globals().clockAreas);
  if (!data) return;
  data->hourOffset = hours;
  data->minuteOffset = minutes;
}

void ReleaseAllAreas() {
  for (Handle list : {Globals().pictureAreas, Globals().clockAreas}) {
    if (!list) continue;
    // The tokens do not say which type they stand for, so the list decides which record is deleted
    // and whether it may own a picture.
    const bool pictures = list == Globals().pictureAreas;
    const int32_t size = HandleByteSize(list);
    for (int32_t at = 0; at + 4 <= size; at += 4) {
      // A list is a plain run of 4-byte tokens, copied out with memcpy so that no alignment is
      // assumed.
      uint32_t token;
      std::memcpy(&token, *list + at, 4);
      void* p = AreaRefs().Lookup(token);
      AreaRefs().Release(token);
      if (!p) continue;
      if (pictures) {
        auto* d = static_cast<PictureAreaData*>(p);
        if (d->picture) FreeHandle(d->picture);
        delete d;
      } else {
        delete static_cast<ClockAreaData*>(p);
      }
    }
  }
}

}  // namespace qzpack
