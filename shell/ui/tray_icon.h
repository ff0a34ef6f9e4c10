// The server's icon in the desktop's notification area.
//
// This desktop has no notification area: the object keeps everything a shown
// icon would carry (tip, balloon, the notification record's size, automatic
// hiding with timer 666) and answers the messages of its hidden window
// through HandleMessage, but nothing is drawn. The icon has no menu and no
// click action; moving the mouse over it clears its tip.
#pragma once

#include <cstdint>
#include <string>

#include "framework/root/vobject.h"

constexpr uint32_t kTrayTimerId = 666;
constexpr uint32_t kTrayCallbackMessage = 0x8064;
constexpr int32_t kTrayAutoHideDefault = 10000;  // milliseconds

class TrayIcon : public VObject {
 public:
  TrayIcon();
  ~TrayIcon() override;

  void Show();
  void Hide();
  void SetBalloon(const std::string& title, const std::string& text);
  void SetTip(const std::string& text);
  void SetAutoHide(bool flag);
  void SetAutoHideTime(int32_t milliseconds) { autoHideTime_ = milliseconds; }

  // The hidden window's procedure: timer 666 hides an automatically hidden
  // icon, the call-back message with mouse movement (512) clears the tip, the
  // end-of-session query answers 1; everything else answers 0.
  intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  bool Shown() const { return shown_ != 0; }
  bool TimerRunning() const { return timerRunning_ != 0; }
  // What the notification record holds while shown.
  const std::string& Tip() const { return tip_; }
  const std::string& BalloonTitle() const { return balloonTitle_; }
  const std::string& BalloonText() const { return balloonText_; }
  // 88, 488 or 504 bytes by the system version.
  int32_t NotificationRecordSize() const;
  int32_t IconResource() const { return iconResource_; }

 private:
  std::string balloonTitle_, balloonText_, tip_;
  uint32_t infoFlags_ = 0;
  int32_t iconResource_ = -1;  // -1: the icon named "APPICON"
  int32_t shown_ = 0;
  int32_t autoHideTime_ = kTrayAutoHideDefault;
  int32_t autoHide_ = 0;
  int32_t timerRunning_ = 0;
};
