// VCallWatch: a call's watch on an object that may be deleted, or changed
// past use, while the call runs (a message it sends may close a dialog,
// delete a text area or split a grid's panes). Watches nest on the stack
// and chain through the object's head; the object marks them all stale
// when it goes, and the calls then leave it untouched.
#pragma once

class VCallWatch {
 public:
  // A null head watches nothing and never goes stale. The head holds this
  // watch only while it lives: the destructor puts the outer one back, or
  // the object emptied the head when it went. GCC 12 cannot follow that and
  // warns of a dangling pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
  explicit VCallWatch(VCallWatch** head) : head_(head), outer_(head ? *head : nullptr) {
    if (head_) *head_ = this;
  }
#pragma GCC diagnostic pop
  ~VCallWatch() {
    if (head_ && !stale_) *head_ = outer_;
  }
  VCallWatch(const VCallWatch&) = delete;
  VCallWatch& operator=(const VCallWatch&) = delete;

  bool Stale() const { return stale_; }

  // Marks every watch of the chain stale and empties the head.
  static void MarkAllStale(VCallWatch** head) {
    for (VCallWatch* watch = *head; watch; watch = watch->outer_) watch->stale_ = true;
    *head = nullptr;
  }

 private:
  VCallWatch** head_;
  VCallWatch* outer_;
  bool stale_ = false;
};
