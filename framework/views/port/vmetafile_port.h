// VMetafilePort: a port that records everything drawn on it into an
// enhanced metafile and hands the recording over as a picture.
#pragma once

#include <cstdint>

#include "framework/views/port/vport.h"

class VEMFPicture;
class VPictureShape;

// A picture owning a copy of the metafile's bytes, or null; the metafile is
// deleted either way.
VEMFPicture* TakeMetafileAsPicture(win::HENHMETAFILE metafile);

class VMetafilePort : public VPort {
 public:
  // Records the area (x, y, width, height) of port coordinates; its frame
  // in 0.01 mm is measured against the reference context (the screen when
  // there is none). Without a metafile context the port has none.
  VMetafilePort(win::HDC reference, int32_t x, int32_t y, int32_t width, int32_t height, bool useScreen);
  // A port on an existing metafile context, which it does not record.
  explicit VMetafilePort(win::HDC metafileContext);
  // Ends a recording still running and deletes its metafile.
  ~VMetafilePort() override;

  bool IsMetafile() override { return true; }
  bool IsRecording() const { return recording_ != 0; }
  // The metafile (the caller's), or null when not recording; afterwards
  // the port has no context.
  win::HENHMETAFILE EndRecording();
  // A picture owning the recording, or null.
  VEMFPicture* MakePicture();
  // A shape owning that picture, or null.
  VPictureShape* MakePictureShape();

 private:
  win::HPALETTE oldPalette_ = nullptr;
  uint8_t recording_ = 0;
};
