// The picture dialogs. The paste dialog (form "wrPastePicture") asks where
// a new picture goes: in the text, or on the page (page value 0 this page,
// -1 every page, -2 right-hand, -3 left-hand pages), behind or in front of
// the text. The edit dialogs change a picture on the page (form
// "wrEditPictureInPage": page, position, size, drawing mode, layer) or in
// the text (form "wrEditPicture": size and drawing mode), and the
// expression behind it.
//
// Sizes are shown in the document's unit, or in percent of the picture's
// own size (whole numbers, 1 to 10000); proportional sizes follow the own
// proportions. All divisions are integer ones. A picture whose own width
// or height is 0 has no percent and no proportion: its sizes are shown in
// percent as 100 and proportional changes leave the other side alone.
// Values are held to their limits: positions and absolute sizes from 0 to
// the page's width and height (in the text: the text column's width and
// the page's body height).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "framework/core/host/vdial_qz.h"
#include "plugins/qzwrite/editing/qzwrite_dialog_values.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"

class QZWriteDocument;
class VHostExpression;
class VPlugIn;

// The 24 bytes in front of an inline picture's stream, in the machine's
// order as the engine keeps them.
struct QZWriteInlinePictureDescriptor {
  int32_t width = 0, height = 0;        // displayed
  int32_t ownWidth = 0, ownHeight = 0;
  uint8_t order = 0;                    // the picture stream's byte order
  uint8_t option = 0;                   // natural size, for an expression
  int16_t drawingMode = 5;
  int32_t cache = 0;

  static QZWriteInlinePictureDescriptor FromBytes(const uint8_t bytes[24]);
  void ToBytes(uint8_t bytes[24]) const;
};

class QZWritePictureDialog : public VDialQZ {
 public:
  QZWritePictureDialog(VPlugIn* area, QZWriteDocument* document);

  bool IsInText() const { return inText_ != 0; }
  // After acceptance: the page value is a page index, or -1 to -3. The
  // caller gives the sizes.
  const QZWritePagePicture& GetEntry() const { return entry_; }

 protected:
  bool SaveValues() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;

 private:
  QZWriteDocument* document_;
  uint8_t inText_ = 1;
  QZWritePagePicture entry_;
};

// What both edit dialogs share: the sizes, the drawing mode, the natural
// size box and the expression.
class QZWritePictureSizeDialog : public VDialQZ {
 public:
  bool IsProportional() const { return proportional_ != 0; }
  bool IsRelative() const { return relative_ != 0; }
  bool ExpressionChanged() const { return expressionChanged_ != 0; }

 protected:
  QZWritePictureSizeDialog(const char* form, QZWriteDocument* document, VHostExpression* expression);
  // The picture's sizes, drawing mode and natural-size byte in and out.
  void TakeSizes(int32_t width, int32_t height, int32_t ownWidth, int32_t ownHeight, int16_t mode, uint8_t keep);
  void GiveSizes(int32_t* width, int32_t* height, int16_t* mode, uint8_t* keep) const;
  // droMode from the plug-in's drawing modes.
  bool PrepareDialog() override;
  // The size objects, droMode, cbKeepSize and butEdit for the sizes and
  // flags given, sizes held to (0 .. maxWidth, 0 .. maxHeight) pixels.
  void LoadSizes(int32_t maxWidth, int32_t maxHeight);
  // The hit applied when it is one of the shared objects; false otherwise.
  bool SizeHit(const char* name);
  void ShowNumber(const char* name, double value);
  void ShowFormat(const char* name, const VString& format);
  void SetFormat(const char* name, const char* format);
  // The document's unit.
  void SetUnitFormat(const char* name);
  // A number typed into the field and not taken yet: true with it.
  bool Typed(const char* name, double* value);
  // Applies the hit of an object of the dialog; false when it is none.
  virtual bool Apply(const char* name) { return SizeHit(name); }
  // Numbers typed into fields (but `except`) and not yet taken are taken,
  // before another object's hit is applied; then the hit, and the values
  // shown again.
  void ObjectHit(const char* name, int16_t option) override;
  // Numbers typed and accepted without leaving their fields count too.
  bool Accept(const char* name, int16_t option) override;
  // The expression editor on the expression, the dialog dimmed meanwhile:
  // true when accepted.
  virtual bool EditExpression(VHostExpression* expression);

  QZWriteDocument* document_;
  VHostExpression* expression_;
  int32_t width_ = 0, height_ = 0, ownWidth_ = 0, ownHeight_ = 0;
  int16_t drawingMode_ = 5;
  uint8_t keepSize_ = 0;
  uint8_t proportional_ = 0, relative_ = 0, expressionChanged_ = 0;
  int32_t maxWidth_ = 0, maxHeight_ = 0;
  QZWriteShownValues shown_;

 private:
  void SetWidthFrom(double value);
  void SetHeightFrom(double value);
  void TakeTypedFields(const char* except);

  std::map<std::string, std::u16string> formats_;
  bool taking_ = false;
  double typedValue_ = 0;
};

class QZWriteEditPictureInPageDialog : public QZWritePictureSizeDialog {
 public:
  // expression: the picture's expression when it is one (not owned).
  QZWriteEditPictureInPageDialog(VPlugIn* area, QZWriteDocument* document, const QZWritePagePicture& entry,
                                 VHostExpression* expression);
  // After acceptance: the entry as edited (its is-expression byte as given).
  QZWritePagePicture GetEntry() const;

 protected:
  bool LoadValues() override;
  bool Apply(const char* name) override;

 private:
  QZWritePagePicture entry_;
};

class QZWriteEditPictureDialog : public QZWritePictureSizeDialog {
 public:
  QZWriteEditPictureDialog(VPlugIn* area, QZWriteDocument* document, const QZWriteInlinePictureDescriptor& descriptor,
                           VHostExpression* expression);
  QZWriteInlinePictureDescriptor GetDescriptor() const;

 protected:
  bool LoadValues() override;

 private:
  QZWriteInlinePictureDescriptor descriptor_;
};

// The edit dialog on the picture the current text's selection begins with
// (a picture, or an expression whose value is one); the host flag takes
// its answer. Accepted, in one change: the expression inserted again with
// the new sizes when it was edited, else the picture's descriptor
// replaced. False when there is no such picture or the dialog is
// cancelled.
bool QZWriteEditInlinePicture(QZWriteDocument* document);
