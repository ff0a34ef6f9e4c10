/*
 * Normalises a picture handle by replaying it at its own frame. The replay is the validity test
 * for both versions; for a version 1 picture it is also recorded, and the recording's bytes then
 * replace the original in the same handle. A failed replay returns before the handle's bytes are
 * written, and the size word is set last.
 */
#include "platform/qd/picture_packing.h"

#include <cstring>

#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"

namespace {

// Plays the picture at its frame into a port without pixels, recording it
// anew when `rerecord` is set; the recording, or null, comes back.
OSErr Replay(PicHandle picture, const Rect& frame, bool rerecord, PicHandle* recorded) {
  *recorded = nullptr;
  GrafPtr kept = CurrentPort();
  GrafPort scratch{};
  OpenColorPortRecord(&scratch);
  SetCurrentPort(&scratch);
  scratch.portRect = frame;
  // Recording starts with the scratch port current and stops before that port is closed, also when
  // playing fails.
  PicHandle made = rerecord ? OpenPictureRecording(&frame) : nullptr;
  OSErr err = rerecord && made == nullptr ? qzerr::kMemFull : qzerr::kNone;
  if (err == qzerr::kNone) err = DrawPictureInRect(picture, &frame);
  if (made) ClosePictureRecording();
  ClosePortRecord(&scratch);
  SetCurrentPort(kept);
  if (err != qzerr::kNone) {
    if (made) FreeHandle(made);
    return err;
  }
  *recorded = made;
  return qzerr::kNone;
}

}  // namespace

OSErr PackPictureData(PicHandle picture, int16_t mode, const PackPictureSettings*) {
  if (mode != kPackPictureNormalise || picture == nullptr || *picture == nullptr) return qzerr::kParam;
  const int32_t size = HandleByteSize(picture);
  Rect frame;
  if (size < pict::kPictureHeaderBytes + 2 || !PictureFrameRect(picture, &frame)) return qzerr::kParam;
  const auto* data = reinterpret_cast<const uint8_t*>(*picture);
  const uint8_t* op = data + pict::kPictureHeaderBytes;
  const bool v1 = op[0] == 0x11 && op[1] == 0x01;
  PicHandle recorded = nullptr;
  if (const OSErr err = Replay(picture, frame, v1, &recorded)) return err;
  if (recorded) {
    const int32_t n = HandleByteSize(recorded);
    ResizeHandle(picture, n);
    // The copy waits for this check, and reads *picture afresh because resizing may move the
    // block.
    if (const OSErr err = LastMemoryError()) {
      FreeHandle(recorded);
      return err;
    }
    std::memcpy(*picture, *recorded, size_t(n));
    FreeHandle(recorded);
  }
  // The frame stays in the handle's order; the size word is set.
  const uint16_t bytes = uint16_t(HandleByteSize(picture) & 0xFFFF);
  // Just the low 16 bits fit: 70000 bytes are stored as 4464.
  std::memcpy(*picture, &bytes, 2);
  return qzerr::kNone;
}
