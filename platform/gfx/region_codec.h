// The toolbox's byte form of a region, as it lies in region resources and in
// pictures. All words big-endian:
//   size (16-bit, bytes of the whole record), bounds (top, left, bottom, right),
//   then, unless the region is a plain rectangle (size 10), rows of inversion
//   points: a line number, the columns where coverage flips between the line
//   above and this one (increasing), 0x7FFF; the list ends with one more 0x7FFF.
// The empty region is size 10 with bounds (0, 0, 0, 0).
//
// Decoding checks everything against the bytes present and the bounds stated:
// a record that is short, whose size word disagrees with the data, whose lines
// or columns are out of order or outside the bounds, whose rows hold an odd
// number of points, or whose pixels do not fill the stated bounds exactly
// gives kParam and leaves the output untouched. Encoding refuses (kParam) a
// region whose record would pass 32767 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/types.h"
#include "platform/gfx/region.h"

namespace gfx {

OSErr EncodeRegion(const Region& region, std::vector<uint8_t>* out);
// Reads one record from the start of data; the record may be followed by
// other bytes (its size word says where it ends).
OSErr DecodeRegion(const uint8_t* data, size_t size, Region* out);

}  // namespace gfx
