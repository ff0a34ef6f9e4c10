#include "shell/ui/tray_icon.h"

#include "framework/framework.h"

namespace {

constexpr uint32_t kQueryEndSession = 0x0011;
constexpr uint32_t kTimerMessage = 0x0113;
constexpr uint32_t kDestroyMessage = 0x0002;
constexpr intptr_t kMouseMove = 512;
constexpr size_t kBalloonTitleLimit = 63;
constexpr size_t kBalloonTextLimit = 255;

std::string Cut(const std::string& s, size_t limit) { return s.size() > limit ? s.substr(0, limit) : s; }

}  // namespace

TrayIcon::TrayIcon() = default;

TrayIcon::~TrayIcon() {
  if (shown_) Hide();
}

int32_t TrayIcon::NotificationRecordSize() const {
  const int32_t version = GetSystemVersion();
  return version <= 5 ? 88 : version == 6 ? 488 : 504;
}

void TrayIcon::Show() {
  if (shown_) return;
  balloonTitle_ = Cut(balloonTitle_, kBalloonTitleLimit);
  balloonText_ = Cut(balloonText_, kBalloonTextLimit);
  infoFlags_ = balloonTitle_.empty() ? 0 : 1;
  shown_ = 1;
  if (autoHide_) timerRunning_ = 1;
}

void TrayIcon::Hide() {
  shown_ = 0;
  timerRunning_ = 0;
}

void TrayIcon::SetBalloon(const std::string& title, const std::string& text) {
  balloonTitle_ = title;
  balloonText_ = text;
  if (shown_) {
    balloonTitle_ = Cut(title, kBalloonTitleLimit);
    balloonText_ = Cut(text, kBalloonTextLimit);
    infoFlags_ = 1;
  }
}

void TrayIcon::SetTip(const std::string& text) {
  tip_ = shown_ ? Cut(text, GetSystemVersion() > 5 ? 127 : 63) : text;
}

void TrayIcon::SetAutoHide(bool flag) {
  autoHide_ = flag ? 1 : 0;
  if (!flag) {
    timerRunning_ = 0;
  } else if (shown_ && !timerRunning_) {
    timerRunning_ = 1;
  }
}

intptr_t TrayIcon::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kQueryEndSession:
      return 1;
    case kDestroyMessage:
      timerRunning_ = 0;
      return 0;
    case kTimerMessage:
      if (wParam == kTrayTimerId && autoHide_ && shown_) Hide();
      return 0;
    case kTrayCallbackMessage:
      if (lParam == kMouseMove) SetTip(std::string());
      return 0;
    default:
      return 0;
  }
}
