// VRegion: a shape holding a GDI region and an owned flag. An owned region
// deletes its handle when it goes or when it replaces it; a foreign handle
// (owned false) is never deleted, only changed.
//
// Bounds: combinations, CopyFrom, SetHandle, SetEmpty and a detaching
// GetHandle take them from the region's bounding box (an empty region gives
// (0, 0, 0, 0)); constructors from shapes and rectangle values copy the
// operand's bounds; SetPosition moves the region and stores the corner.
// SetSize and Inset do nothing (a region cannot be resized).
//
// Data block ('Wrgn'): the 32-bit code in machine order (bytes "ngrW"), then
// the region data exactly as GetRegionData gives it. LoadData checks the code
// and the data and leaves the region unchanged when either is wrong.
#pragma once

#include <cstdint>

#include "framework/views/geometry/vshape.h"
#include "platform/gdi/gdi.h"

class VPolygon;

class VRegion : public VShape {
 public:
  VRegion();
  VRegion(win::HRGN handle, bool owned);
  VRegion(int32_t px, int32_t py, int32_t w, int32_t h);
  VRegion(const VRegion& other);
  VRegion& operator=(const VRegion& other) {
    CopyFrom(other);
    return *this;
  }
  ~VRegion() override;

  // Owned regions made from a shape: its bounds as a rectangle or as the
  // inscribed ellipse, a round rectangle, a polygon (winding rule).
  static VRegion FromRect(const VShape& shape);
  static VRegion FromOval(const VShape& shape);
  static VRegion FromRoundRect(const VRoundRect& shape);
  static VRegion FromPolygon(const VPolygon& shape);

  void SetPosition(int32_t newX, int32_t newY) override;
  void SetSize(int32_t, int32_t) override {}
  bool Contains(const VPoint& p) const override;
  bool ContainsLocal(const VPoint& p) const override;
  void Inset(int32_t, int32_t) override {}
  bool Intersects(const VShape& other) const override;
  void SetEmpty() override;
  bool IsEmpty() const override { return width == 0 && height == 0; }

  // Copy (SetToShape), OR, AND, receiver minus operand, XOR. The shape forms
  // use the bounds as a rectangle.
  void CopyFrom(const VRegion& other);
  void SetToShape(const VShape& shape) { Combine(shape, win::RGN_COPY); }
  void UnionWith(const VRegion& other) { Combine(other, win::RGN_OR); }
  void UnionWith(const VShape& shape) { Combine(shape, win::RGN_OR); }
  void IntersectWith(const VRegion& other) { Combine(other, win::RGN_AND); }
  void IntersectWith(const VShape& shape) { Combine(shape, win::RGN_AND); }
  void SubtractFrom(const VRegion& other) { Combine(other, win::RGN_DIFF); }
  void SubtractFrom(const VShape& shape) { Combine(shape, win::RGN_DIFF); }
  void XorWith(const VRegion& other) { Combine(other, win::RGN_XOR); }
  void XorWith(const VShape& shape) { Combine(shape, win::RGN_XOR); }
  // With a temporary region of an ellipse, a round rectangle, a polygon.
  void CombineOval(const VShape& shape, int32_t mode);
  void CombineRoundRect(const VRoundRect& shape, int32_t mode);
  void CombinePolygon(const VPolygon& shape, int32_t mode);
  void Combine(const VRegion& other, int32_t mode);
  void Combine(const VShape& shape, int32_t mode);

  // Without detach the region keeps the handle. With detach the caller owns
  // it and the region holds a new empty owned one.
  win::HRGN GetHandle(bool detach);
  // adopt: take the handle as owned (deleting an owned old one); otherwise
  // copy the given region into the receiver's own handle.
  void SetHandle(win::HRGN handle, bool adopt);
  bool IsOwned() const { return owned_ != 0; }
  void UpdateBounds();

  // A memory-manager handle the caller owns; null without a region.
  Handle SaveData() const;
  void LoadData(Handle data);

 private:
  void CombineTemporary(win::HRGN temporary, int32_t mode);

  win::HRGN region_ = nullptr;
  uint8_t owned_ = 1;
};
