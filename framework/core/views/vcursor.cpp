#include "framework/core/views/vcursor.h"

#include "framework/core/host/vhost_bridge.h"
#include "framework/core/io/vres_file.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"

VCursor* gCursor = nullptr;

namespace {

constexpr ResType kCursorType = FourCC("CURS");

}  // namespace

VCursor::VCursor() { Apply(); }

VCursor::~VCursor() { ReleaseHeld(); }

void VCursor::ReleaseHeld() {
  if (resource_ && fromFile_) ReleaseResourceData(resource_);
  resource_ = nullptr;
  fromFile_ = 0;
}

void VCursor::Set(int32_t number) {
  if (number == number_) return;
  number_ = number;
  if (number != kNone) Apply();
}

void VCursor::Apply() {
  ReleaseHeld();
  if (number_ == kArrow) {
    SetArrowCursor();
    return;
  }
  if (number_ == kStartUp) number_ = 4;
  if (uint32_t(number_) - 1 < 4) {
    resource_ = LoadCursorResource(int16_t(number_));
  } else if (gHostResFile && number_ >= INT16_MIN && number_ <= INT16_MAX) {
    resource_ = gHostResFile->GetResource(kCursorType, int16_t(number_), nullptr);
    fromFile_ = resource_ != nullptr;
  }
  if (resource_) {
    SetCursorShape(resource_);
  } else {
    SetArrowCursor();
  }
}

void VCursor::SetVisible(bool flag) {
  if (flag) {
    ShowCursor();
  } else {
    HideCursor();
  }
}

int32_t VCursor::StandardNumber(int32_t kind) {
  switch (kind) {
    case 1: return 9001;
    case 2: case 3: return 9004;
    case 4: case 5: return 9003;
    case 6: case 9: return kBusyFirst;
    case 7: case 8: return kBusySecond;
    default: return kind;
  }
}

void VCursor::ToggleBusy() {
  if (number_ == kBusyFirst) {
    Set(kBusySecond);
  } else if (number_ == kBusySecond) {
    Set(kBusyFirst);
  }
}
