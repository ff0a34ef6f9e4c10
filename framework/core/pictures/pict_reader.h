// Picture readers, one per picture kind, and the PICT opcode scanner the
// host uses to examine and repair pictures that plug-ins hand over.
//
// Kinds 1 and 105 get a VPICTReader; kinds 2-5, 100-104 and 106 a
// placeholder whose Open answers -2; other kinds none. No reader here makes
// pictures: the reading operations answer null.
//
// The scanner walks version 2 opcodes over a stream (PICT data in memory,
// or a PICT file's data after its 512-byte header). Every length is checked
// against the data: an opcode whose data runs past the end, an unknown
// opcode, or a failed read ends a search with -1, never a read outside.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VPicture;
class VStream;

class VPictureReader : public VObject {
 public:
  // The reader does not own the stream.
  VPictureReader(VStream* stream, bool fromFile) : stream_(stream), fromFile_(fromFile ? 1 : 0) {}
  ~VPictureReader() override = default;
  // A new reader for the kind, or null.
  static VPictureReader* NewForKind(int32_t kind, VStream* stream, bool fromFile);

  virtual VPicture* ReadPicture() { return nullptr; }
  virtual VPicture* ReadAsPICT() { return nullptr; }
  virtual VPicture* ReadAsEMF() { return nullptr; }
  // -2: placeholders read nothing.
  virtual int16_t Open();
  virtual void Close() {}

 protected:
  VStream* stream_;
  uint32_t fromFile_;
};

class VPICTReader : public VPictureReader {
 public:
  VPICTReader(VStream* stream, bool fromFile) : VPictureReader(stream, fromFile) {}
  ~VPICTReader() override;

  // 202 when already open; else the stream's answer to opening, with its
  // data order set to big-endian.
  int16_t Open() override;
  void Close() override;
  bool IsOpen() const { return reference_ != -1; }

  // The position (from the start of the data) of the next occurrence of
  // the opcode, the stream left after its data; -1 when none comes before
  // the end of the picture or the walk cannot go on.
  int32_t FindOpcode(uint16_t opcode);
  bool FindAnyOpcode(const uint16_t* opcodes, int32_t count);
  // The bytes of data after an opcode (the stream standing after it), a
  // pad byte included when they would end on an odd position; -1 for an
  // opcode of unknown length or data that cannot be read. The stream's
  // position is left as it was.
  static int32_t OpcodeDataLength(VStream* stream, uint16_t opcode);

  // Lowers component sizes above 8 of direct-pixel opcodes to 8; true when
  // any changed.
  static bool NormalizeComponentSizes(Handle picture);
  // A long comment of kind 100 starting with 'QZ05' (PICT or QuickTime
  // pictures; others answer false).
  static bool IsStamped(const VPicture& picture);
  // Opcode 0x8200 or 0x8201 occurs.
  static bool HasQuickTimeData(const VPicture& picture);

 private:
  int32_t reference_ = -1;
};
