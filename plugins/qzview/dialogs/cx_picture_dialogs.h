// The dialogs of the pictures over the sheet.
//
// "CXPictures" edits one picture: position and size (in pixels or in
// percent of its natural size, optionally kept in proportion), display
// mode, background, locked and keep-size flags, and, for a linked picture,
// another link chosen with "butEdit". It works on a copy of the picture's
// unzoomed rectangle and changes the picture only when accepted.
//
// "CXPastePictField" chooses a picture's link: a picture field of the
// structure (page 1, "liFields") or a language expression (page 2,
// "vExpression", edited in the host's formula editor with "bEdit").
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/host/vdial_qz.h"
#include "framework/views/geometry/vshape.h"
#include "plugins/qzview/document/cx_pictures.h"

class CXDocument;

constexpr int16_t kCXPictureModeList = 12271;
constexpr int16_t kCXLinkTabTitles = 11003;
// Messages of 'STR#' 12260: no picture field in the structure; the field
// chosen is no picture field.
constexpr int16_t kCXNoPictureFields = 19;
constexpr int16_t kCXNotAPictureField = 20;

class CXPastePictField : public VDialQZ {
 public:
  // `shown`: the link to show (not owned), null for a new one.
  CXPastePictField(CXDocument* owner, const VHostLink* shown)
      : VDialQZ(nullptr, "CXPastePictField"), owner_(owner), shown_(shown) {}
  // The link made on acceptance (the caller's), or null.
  VHostLink* TakeLink() { return result_.release(); }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;

 private:
  CXDocument* owner_;
  const VHostLink* shown_;
  std::unique_ptr<VHostLink> result_;
  bool hasFields_ = false;
};

class CXPictures : public VDialQZ {
 public:
  CXPictures(CXDocument* owner, CXPictureObject* picture);
  ~CXPictures() override;

  const VRect& WorkingRect() const { return rect_; }

 protected:
  bool PrepareDialog() override;
  bool LoadValues() override;
  void ObjectHit(const char* name, int16_t option) override;
  bool SaveValues() override;

 private:
  void RefreshFields();
  // The link dialog over the pending link or the picture's own.
  void ChooseLink();

  CXDocument* owner_;
  CXPictureObject* picture_;
  VRect rect_;
  std::unique_ptr<VHostLink> pending_;
};

// The picture's dialog (a double click on it): true when accepted.
bool CXEditPicture(CXDocument* document, CXPictureObject* picture);
// The link dialog alone, then a linked picture at the current cell; false
// when nothing was added.
bool CXPastePictureField(CXDocument* document);
