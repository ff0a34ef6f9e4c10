// Scripted answers to the layer's menu questions, for tests: while alive it
// is the layer's menu responder. Each question takes the next queued answer
// of its kind; with none queued it declines, so the layer answers itself (a
// pop-up then chooses nothing, a key searches the bar). Every question is
// kept, with the marks the pop-up's menu showed, for the test to read.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/tbx/menus.h"

class MenuResponder {
 public:
  struct Asked {
    MenuQuestion question;
    int16_t itemCount = 0;           // pop-ups: the menu's items when shown
    std::vector<uint8_t> marks;      // pop-ups: each item's mark when shown
  };

  MenuResponder();
  ~MenuResponder();
  MenuResponder(const MenuResponder&) = delete;
  MenuResponder& operator=(const MenuResponder&) = delete;

  // The next pop-up chooses that item of the menu shown (0: none).
  void ChoosePopUpItem(int16_t item);
  // The next pop-up answers exactly this choice, whatever menu it shows.
  void AnswerPopUp(int32_t choice);
  // The next key question answers this choice.
  void AnswerKey(int32_t choice);

  const std::vector<Asked>& Questions() const { return asked_; }

 private:
  struct Answer {
    bool itemOfShownMenu;
    int32_t value;
  };
  static int32_t Respond(const MenuQuestion& question, void* context);

  std::deque<Answer> popUps_;
  std::deque<int32_t> keys_;
  std::vector<Asked> asked_;
};
