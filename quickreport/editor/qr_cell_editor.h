// QRCellEditor: the in-place editor of a quick-report editor view, a
// text-editing view moved over the cell being edited. When editing ends
// (the done flag becomes set: Return, or the owner asks) it sends its commit
// message (3000) to its owner, which commits the text at its next idle turn.
// Hiding does not commit.
#pragma once

#include <cstdint>
#include <string>

#include "framework/views/text/vtext_edit_view.h"

class QREditorView;

class QRCellEditor : public VTextEditView {
 public:
  explicit QRCellEditor(QREditorView* owner);
  ~QRCellEditor() override;

  // Shows the editor at the rectangle (content coordinates of the owner)
  // with the text, all of it selected, in the font.
  void ShowAt(int32_t x, int32_t y, int32_t width, int32_t height, const std::string& text, int16_t fontNumber,
              int16_t pixels, bool bold, bool italic, bool underline);
  void Hide();
  bool IsVisible() const { return visible_ != 0; }
  // The current text (Mac set).
  std::string Text();
  void SetDone(bool done);
  bool Done() const { return done_ != 0; }
  int32_t CommitMessage() const { return commitMessage_; }
  void SetCommitMessage(int32_t m) { commitMessage_ = m; }
  uint8_t OptionA() const { return optionA_; }
  uint8_t OptionB() const { return optionB_; }
  void SetOptionA(uint8_t v) { optionA_ = v; }
  void SetOptionB(uint8_t v) { optionB_ = v; }
  void SetReadOnly(bool flag) { readOnly_ = flag ? 1 : 0; }
  bool IsReadOnly() const { return readOnly_ != 0; }
  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  void MoveTo(int32_t x, int32_t y, int32_t width, int32_t height);

  int32_t HandleKey(VKeyEvent& event) override;

 private:
  QREditorView* owner_;
  int32_t commitMessage_ = 3000;
  uint8_t done_ = 0;
  uint8_t optionA_ = 0;
  uint8_t optionB_ = 0;
  uint8_t readOnly_ = 0;
  uint8_t visible_ = 0;
  int32_t x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};
