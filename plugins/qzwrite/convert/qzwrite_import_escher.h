// QZWriteImportEscher: one picture out of Office drawing data (the OfficeArt
// records of Word 97 and later), as the bytes after an inline picture's
// PICF hold it when the PICF names the shape format (mm 100). Only the
// blips of blip store entries are taken; shapes, their properties and
// anchors are read past.
//
// Records: an 8-byte header (16 bits ver in bits 0-3 and inst in bits 4-15,
// 16 bits type, 32 bits content length, little-endian), the content, then
// the next record at start + 8 + length whatever the content held.
// Containers (0xF000 to 0xF004) are walked inside their own span, never
// past their parent's; every other record but the blip store entry
// (0xF007) is skipped. Metafile blips (EMF, WMF, PICT) are stored whole or
// deflated in the zlib stream format and become VEMFPicture, VWMFPicture
// (shown at the blip's ptSize) and VPICTPicture; bitmap blips (JPEG, PNG,
// DIB and unknown types) convert through QZWritePictureFormats.
//
// Reading trusts nothing: a blip store entry, blip or stored size that
// leaves its record or the stream is damaged data (17, the entry gives no
// picture); inflation never gives more than the blip's recorded size nor
// more than 64 MiB; containers nest at most 64 deep (deeper ones are read
// past). Other records cut short end the walk without changing the
// result.
//
// Ownership: the picture made is held in the reader's VPictureHolder until
// TakePicture hands it over; each later blip replaces (deletes) the earlier
// one. The streams stay the caller's. Run opens the source for reading and
// closes it (a source already open is read and left open).
//
// Results: 0 done (with or without a picture); 6 memory, or a bitmap the
// formats do not convert; 17 the data could not be inflated or converted,
// or a blip is damaged.
#pragma once

#include <cstdint>

#include "framework/plugin/vpicture_holder.h"
#include "framework/root/vobject.h"

class VPicture;
class VStream;

class QZWriteImportEscher : public VObject {
 public:
  static constexpr int16_t kNoMemory = 6;
  static constexpr int16_t kBadData = 17;
  // Inflated metafiles are refused above this many bytes.
  static constexpr uint32_t kMaxInflated = 64u << 20;

  // source: the picture's bytes, read from 0 over its whole length.
  // delayed: where blips with an foDelay offset live, or none (then every
  // blip is read where its entry stands); its position is kept.
  explicit QZWriteImportEscher(VStream* source, VStream* delayed = nullptr);
  ~QZWriteImportEscher() override;
  QZWriteImportEscher(const QZWriteImportEscher&) = delete;
  QZWriteImportEscher& operator=(const QZWriteImportEscher&) = delete;

  int16_t Run();
  // The picture made, now the caller's; null when none was.
  VPicture* TakePicture() { return holder_.TakePicture(); }
  VPicture* GetPicture() const { return holder_.GetPicture(); }
  // The last metafile blip's ptSize.
  int32_t GetMetafileWidth() const { return ptWidth_; }
  int32_t GetMetafileHeight() const { return ptHeight_; }

 private:
  struct Blip;

  void WalkRecords(int64_t end);
  void ReadBlipEntry(int64_t start, int64_t end);
  void ReadBlip(VStream* stream, int64_t start, int64_t limit);
  void ReadMetafileBlip(VStream* stream, Blip& blip);
  void ReadBitmapBlip(VStream* stream, const Blip& blip);
  // Inflates count stored bytes at position into at most inflatedSize
  // bytes and makes the picture of the kind; 0, 6 or 17, and *skipped when
  // no memory block could be had.
  int16_t MakeMetafile(VStream* stream, int64_t position, uint32_t count, bool compressed, uint32_t inflatedSize,
                       int32_t kind, bool* skipped);
  // The picture of a kind over the bytes (a PICT's header words are turned
  // in place); 0, 6 or 17.
  int16_t MakeMetafileOf(uint8_t* bytes, uint32_t count, int32_t kind);
  void SetResult(VPicture* picture, int16_t result);

  VStream* source_;
  VStream* delayed_;
  VPictureHolder holder_{nullptr};
  int16_t result_ = 0;
  int32_t ptWidth_ = 0;
  int32_t ptHeight_ = 0;
};
