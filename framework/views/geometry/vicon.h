// VIcon: a colour icon from a 'cicn' resource, kept as a detached copy of the
// resource's bytes (big-endian, as stored) in a memory-manager handle. The
// bounds are (0, 0, pixel-map width, pixel-map height).
//
// The resource is looked up in the given file and, when no file is given or
// it lacks the icon, in the framework's own resource file. A missing icon is
// simply empty (no data, size 0) and draws nothing; a resource too short to
// hold the icon header counts as missing. Named lookups that find nothing
// keep the id -1.
//
// The three GDI bitmaps are a cache the port's icon drawing builds and may
// drop; the icon deletes whichever exist when it goes.
#pragma once

#include <cstdint>

#include "framework/views/geometry/vshape.h"
#include "platform/gdi/gdi.h"

class VPort;
class VResFileBase;
class VString;

class VIcon : public VShape {
 public:
  VIcon(VPort* port, VResFileBase* file, int16_t id);
  VIcon(VPort* port, VResFileBase* file, const VString* name);
  VIcon(VPort* port, VResFileBase* file, const char* name);
  VIcon(VPort* port, VResFileBase* file, ConstStringPtr name);
  VIcon(const VIcon& other);
  VIcon& operator=(const VIcon&) = delete;
  ~VIcon() override;

  int16_t GetResourceId() const { return resourceId_; }
  Handle GetData() const { return data_; }
  void DeleteBitmaps();
  // Builds the mask and one-bit bitmaps and the colour bitmap for the port
  // from the icon's bytes; a map whose rows or colour table run past the
  // bytes gets no bitmap.
  void MakeBitmaps(VPort* port, const uint8_t* bytes, int32_t size);

  // The port's cache of the icon as bitmaps.
  win::HBITMAP bwBitmap = nullptr;
  win::HBITMAP maskBitmap = nullptr;
  win::HBITMAP colourBitmap = nullptr;

 private:
  void Load(VResFileBase* file, int16_t id);
  bool Adopt(Handle data);

  Handle data_ = nullptr;
  int16_t resourceId_ = -1;
};
