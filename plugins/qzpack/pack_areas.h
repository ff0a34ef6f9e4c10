// The two form areas: a picture area that shows the PICT resource its name
// gives ("P128") or a picture set by command 9, and an analog clock whose
// time can be shifted by command 12. An area's private data is known to the
// language by a 32-bit token, kept in the area's private slot; commands 9
// and 12 act only on a token of a live area of their kind.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/tbx/events.h"

namespace qzpack {

constexpr int16_t kClockFace = 17890;

void PictureAreaEvent(EventRecord* event, Rect* area, ConstStringPtr name, int32_t* privateData);
void ClockAreaEvent(EventRecord* event, Rect* area, ConstStringPtr name, int32_t* privateData);
void SetAreaPicture(int32_t area, Handle picture);
void SetClockOffset(int32_t area, int16_t hours, int16_t minutes);

// The clock's hands for a time and offsets: the hour, minute and second
// hands' ends from the centre of the area.
struct ClockHands {
  Point centre, hour, minute, second;
};
ClockHands ClockHandsFor(const Rect& area, int32_t hour, int32_t minute, int32_t second);
// The hour (0 to 11) and minute the clock shows for a time and offsets.
void ShiftClockTime(int32_t* hour, int32_t* minute, int16_t hourOffset, int16_t minuteOffset);

// Teardown: the data of the areas still alive.
void ReleaseAllAreas();

}  // namespace qzpack
