/*
 * Converts pictures to ones holding a single JPEG image and reads such image data back into
 * pixels. CompressPictureAsJpeg draws the source off screen, encodes the surface and wraps the
 * stream in picture opcodes; ReadCompressedImage parses the same field layout and decodes the
 * stream. The libjpeg work runs in the functions named Guarded, where a library error jumps back
 * to a setjmp point. Their callers own the vectors, surfaces and buffers, so these outlive the
 * jump and are cleaned up normally.
 */
#include "platform/qd/jpeg_pictures.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include <jpeglib.h>

#include "platform/base/byte_io.h"
#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/pict_format.h"
#include "platform/qd/picture_player.h"

// Named, so that the unity build's neighbours cannot clash with it.
namespace jpg {

// Largest image decoded (pixels), as the picture player's own bound.
constexpr int64_t kMaxImagePixels = int64_t(1) << 26;

// 2 + 36 + 4 + 8 + 2 + 8 + 4 + 4 bytes, the fields JpegPicture writes before the image
// description.
constexpr int32_t kFixedPartBytes = 68;       // version to mask size
constexpr int32_t kDescriptionBytes = 86;     // the image description we write
constexpr uint32_t kFixedOne = 0x00010000;    // 1.0 in 16.16
constexpr uint32_t kFractOne = 0x40000000;    // 1.0 in 2.30
constexpr uint32_t kResolution72 = 0x00480000;
constexpr int16_t kDitherCopy = 64;           // a copy that may dither: ours do not
constexpr int32_t kOutputChunk = 16384;

// libjpeg ends a failed call through error_exit, which must not return: it
// jumps back to the call's guard. Warnings (damaged data the decoder would
// paper over) jump as well, so a damaged stream is an error.
struct JpegErrors {
  // Must stay the first member: JpegFail casts the library's pointer to it back to the whole
  // struct.
  jpeg_error_mgr manager;
  std::jmp_buf guard;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->guard, 1);
}
// A negative level marks a warning; trace messages, at zero or above, are dropped.
void JpegMessage(j_common_ptr info, int level) {
  if (level < 0) JpegFail(info);
}
// Replaces the library's default, which prints to standard error.
void JpegQuiet(j_common_ptr) {}

// Has to run before the create call, which can already report an error. jpeg_std_error fills in
// all the defaults, so the replacements come after it.
void UseErrors(JpegErrors* errors, jpeg_common_struct* info) {
  info->err = jpeg_std_error(&errors->manager);
  errors->manager.error_exit = JpegFail;
  errors->manager.emit_message = JpegMessage;
  errors->manager.output_message = JpegQuiet;
}

// The encoder's output collected in a vector through a fixed chunk.
struct VectorDestination {
  // First member for the same reason as in JpegErrors: the callbacks cast info->dest back to this
  // struct.
  jpeg_destination_mgr manager;
  std::vector<uint8_t>* out;
  bool failed;
  JOCTET chunk[kOutputChunk];
};

// An exception must not unwind through the C library's frames, so a failed insert becomes a flag
// and a false result, which the callbacks turn into a jump.
bool Append(VectorDestination* d, size_t count) {
  try {
    d->out->insert(d->out->end(), d->chunk, d->chunk + count);
    return true;
  } catch (...) {
    d->failed = true;
    return false;
  }
}
void StartOutput(j_compress_ptr info) {
  auto* d = reinterpret_cast<VectorDestination*>(info->dest);
  d->manager.next_output_byte = d->chunk;
  d->manager.free_in_buffer = kOutputChunk;
}
// The library calls this when the chunk is full and expects the entire buffer to be written,
// whatever free_in_buffer says. Resetting the pointers through StartOutput makes the chunk
// reusable.
boolean ChunkFull(j_compress_ptr info) {
  auto* d = reinterpret_cast<VectorDestination*>(info->dest);
  if (!Append(d, kOutputChunk)) JpegFail(reinterpret_cast<j_common_ptr>(info));
  StartOutput(info);
  return TRUE;
}
// Only the used part is left to write: with 6384 bytes free, 10000 are appended.
void EndOutput(j_compress_ptr info) {
  auto* d = reinterpret_cast<VectorDestination*>(info->dest);
  if (!Append(d, kOutputChunk - d->manager.free_in_buffer)) {
    JpegFail(reinterpret_cast<j_common_ptr>(info));
  }
}

// Only objects without destructors live between a guard and its jump.
bool EncodeGuarded(const gfx::Surface& pixels, int32_t quality, VectorDestination* destination) {
  jpeg_compress_struct info;
  JpegErrors errors;
  UseErrors(&errors, reinterpret_cast<jpeg_common_struct*>(&info));
  // A library error arrives here a second time, with a nonzero value. Destroying the object
  // releases the library's memory; partial output is left for EncodeJpegImage to clear.
  if (setjmp(errors.guard)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  destination->manager.init_destination = StartOutput;
  destination->manager.empty_output_buffer = ChunkFull;
  destination->manager.term_destination = EndOutput;
  info.dest = &destination->manager;
  info.image_width = JDIMENSION(pixels.Width());
  info.image_height = JDIMENSION(pixels.Height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_BGRX;  // xRGB words in machine order
  // The defaults depend on the input colour space, so that is set first; quality and sampling
  // follow because this call would overwrite them.
  jpeg_set_defaults(&info);            // JFIF, YCbCr
  jpeg_set_quality(&info, quality, TRUE);
  // Colour at full resolution: pictures are mostly drawings, whose sharp
  // colour edges halved chroma would smear.
  info.comp_info[0].h_samp_factor = 1;
  // The two chroma components already default to factors of 1, so lowering the first component
  // makes all three equal.
  info.comp_info[0].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // The library takes non-const rows but only reads them, so the surface's own rows are passed
    // without a copy.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(pixels.Row(int32_t(info.next_scanline))));
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Flushes the last bytes through EndOutput, so it must precede the destroy call; a failure here
  // still jumps to the guard.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

// Reads the stream's header into a made decompressor; false when the image
// is empty or over the player's size. Called under the caller's guard: a
// library error jumps there.
bool ReadFittingHeader(jpeg_decompress_struct* info, const uint8_t* data, size_t size) {
  jpeg_create_decompress(info);
  jpeg_mem_src(info, data, size);
  jpeg_read_header(info, TRUE);
  // Widened before multiplying, so large sides cannot overflow. By the pixel limit alone 8192 x
  // 8192, exactly 2^26, still fits.
  const int64_t pixels = int64_t(info->image_width) * int64_t(info->image_height);
  return info->image_width != 0 && info->image_width <= uint32_t(gfx::kMaxSurfaceSide) &&
         info->image_height <= uint32_t(gfx::kMaxSurfaceSide) && pixels <= kMaxImagePixels;
}

// The surface belongs to the caller, so its destructor is not skipped by a jump. After a failure
// it may hold part of an image.
bool DecodeGuarded(const uint8_t* data, size_t size, gfx::Surface* out) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  UseErrors(&errors, reinterpret_cast<jpeg_common_struct*>(&info));
  if (setjmp(errors.guard)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const bool fits = ReadFittingHeader(&info, data, size);
  // Reading the header chooses a default output colour space, so this must come after it and
  // before decompression starts.
  info.out_color_space = JCS_EXT_BGRX;
  if (!fits || out->Create(int32_t(info.image_width), int32_t(info.image_height), gfx::kWhite) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  // Rows are decoded straight into the surface, which was sized from the header at four bytes a
  // pixel; any other output shape would not match its rows.
  if (info.output_components != 4 || info.output_width != info.image_width ||
      info.output_height != info.image_height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->Row(int32_t(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// The samples as the library delivers them by default: one component for
// grey, three for colour, four for CMYK (Adobe's, as stored).
bool DecodeSamplesGuarded(const uint8_t* data, size_t size, std::vector<uint8_t>* samples,
                          int32_t* width, int32_t* height, int32_t* components) {
  jpeg_decompress_struct info;
  JpegErrors errors;
  UseErrors(&errors, reinterpret_cast<jpeg_common_struct*>(&info));
  if (setjmp(errors.guard)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!ReadFittingHeader(&info, data, size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  // No output colour space was set, so the component count is the library's choice for this
  // stream.
  const int32_t n = info.output_components;
  if ((n != 1 && n != 3 && n != 4) || info.output_width != info.image_width ||
      info.output_height != info.image_height) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  const size_t rowBytes = size_t(info.output_width) * size_t(n);
  // A 100 x 50 image with 3 components has rows of 300 bytes and takes 15000 in all, without
  // padding between rows.
  samples->resize(rowBytes * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = samples->data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  *width = int32_t(info.output_width);
  *height = int32_t(info.output_height);
  *components = n;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// The frame read in machine order when that reading is sound, else
// big-endian (a picture copied in from a file).
bool SourceFrame(PicHandle source, Rect* frame, bool* machineOrder) {
  if (!PictureFrameRect(source, frame)) return false;
  Rect machine;
  // The frame follows the 2-byte size word. A frame that reads the same in both byte orders counts
  // as machine order.
  std::memcpy(&machine, *source + 2, sizeof machine);
  *machineOrder = machine.top == frame->top && machine.left == frame->left &&
                  machine.bottom == frame->bottom && machine.right == frame->right;
  return true;
}

void WriteRect(ByteWriter* w, const Rect& r) {
  w->BE16(uint16_t(r.top));
  w->BE16(uint16_t(r.left));
  w->BE16(uint16_t(r.bottom));
  w->BE16(uint16_t(r.right));
}

// The whole picture: header, version 2 opening, the JPEG image, end.
std::vector<uint8_t> JpegPicture(const Rect& frame, int32_t quality, const std::vector<uint8_t>& jpeg,
                                 bool machineOrder) {
  const int16_t width = int16_t(frame.right - frame.left);
  const int16_t height = int16_t(frame.bottom - frame.top);
  ByteWriter w;
  // The total size is known only at the end, so the header's space is reserved here and
  // overwritten below.
  w.Zeros(pict::kPictureHeaderBytes);  // size and frame, filled last
  w.BE16(pict::kVersion);
  w.BE16(0x02FF);
  w.BE16(pict::kHeader);
  w.BE16(0xFFFE);  // extended version 2
  w.BE16(0);
  w.BE32(kResolution72);
  w.BE32(kResolution72);
  WriteRect(&w, frame);
  w.BE32(0);
  w.BE16(pict::kClip);
  // The clip region's size: this 2-byte word and the 8-byte rectangle.
  w.BE16(10);
  WriteRect(&w, frame);
  w.BE16(pict::kCompressedQuickTime);
  // Counts the fixed part, the description and the stream, but not the pad byte: a stream of 1000
  // bytes gives 1154.
  w.BE32(uint32_t(kFixedPartBytes + kDescriptionBytes) + uint32_t(jpeg.size()));
  w.BE16(0);  // version
  // Unit scale with a move to the frame's corner, because the source rectangle starts at 0,0. A
  // frame.left of 10 is stored as 655360.
  const uint32_t matrix[9] = {kFixedOne, 0, 0, 0, kFixedOne, 0,
                              uint32_t(int32_t(frame.left) * 65536), uint32_t(int32_t(frame.top) * 65536),
                              kFractOne};
  for (uint32_t m : matrix) w.BE32(m);
  w.BE32(0);  // no matte
  w.Zeros(8);
  w.BE16(0);  // copy
  WriteRect(&w, Rect{0, 0, height, width});
  w.BE32(0);  // accuracy
  w.BE32(0);  // no mask
  // Image description.
  w.BE32(kDescriptionBytes);
  w.BE32(kJpegCodecType);
  w.BE32(0);
  w.BE16(0);
  w.BE16(0);  // data reference index
  w.BE16(1);  // version
  w.BE16(1);  // revision
  w.BE32(0);  // vendor
  w.BE32(0);  // temporal quality
  w.BE32(uint32_t(quality));
  w.BE16(uint16_t(width));
  w.BE16(uint16_t(height));
  w.BE32(kResolution72);
  w.BE32(kResolution72);
  // This field lies 44 bytes into the description, where ReadCompressedImage loads it.
  w.BE32(uint32_t(jpeg.size()));
  w.BE16(1);  // frame count
  static const char kName[] = "JPEG";
  // The name fills 32 bytes: a length byte, 4 letters and 27 zeros.
  w.U8(uint8_t(sizeof kName - 1));
  w.Bytes(kName, sizeof kName - 1);
  w.Zeros(31 - (sizeof kName - 1));
  w.BE16(24);      // depth
  w.BE16(0xFFFF);  // no colour table
  w.Bytes(jpeg.data(), jpeg.size());
  // Keeps the closing opcode at an even offset.
  if (w.Size() & 1) w.U8(0);
  w.BE16(pict::kEnd);

  std::vector<uint8_t>& bytes = w.Data();
  // The size word keeps only the low 16 bits, so 70000 bytes are stored as 4464.
  const uint16_t header[5] = {uint16_t(bytes.size()), uint16_t(frame.top), uint16_t(frame.left),
                              uint16_t(frame.bottom), uint16_t(frame.right)};
  for (int32_t i = 0; i < 5; i++) {
    // Just these five words follow the source's byte order; the rest of the picture is big-endian
    // either way.
    if (machineOrder) {
      std::memcpy(bytes.data() + 2 * i, &header[i], 2);
    } else {
      StoreBE16(bytes.data() + 2 * i, header[i]);
    }
  }
  return std::move(bytes);
}

int16_t ClampToPlane(int64_t v) {
  return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

}  // namespace jpg

int32_t JpegQualityForCodecQuality(int32_t quality) {
  if (quality < 0) quality = 0;
  if (quality > kCodecLosslessQuality) quality = kCodecLosslessQuality;
  // Rounds to nearest: 512 gives 50 and 1024 gives 100. A quality of 5 comes out as 0 and is
  // raised to 1, the lowest value EncodeJpegImage accepts.
  const int32_t q = (quality * 100 + kCodecLosslessQuality / 2) / kCodecLosslessQuality;
  return q < 1 ? 1 : q;
}

bool EncodeJpegImage(const gfx::Surface& pixels, int32_t quality, std::vector<uint8_t>* out) {
  if (!out) return false;
  out->clear();
  if (pixels.Width() <= 0 || pixels.Height() <= 0 || quality < 1 || quality > 100) return false;
  // Held on the heap because of its 16 KB chunk, and owned here, so the delete below runs whether
  // or not the encoder jumped.
  jpg::VectorDestination* destination = new (std::nothrow) jpg::VectorDestination();
  if (!destination) return false;
  destination->out = out;
  destination->failed = false;
  const bool made = jpg::EncodeGuarded(pixels, quality, destination) && !destination->failed;
  delete destination;
  if (!made) out->clear();
  return made;
}

bool DecodeJpegImage(const uint8_t* data, size_t size, gfx::Surface* out) {
  if (!data || !out || size < 4) return false;
  // Decoding goes into a local surface, so the caller's changes only after the entire stream has
  // succeeded.
  gfx::Surface image;
  if (!jpg::DecodeGuarded(data, size, &image)) return false;
  // The decoder leaves the unused byte undefined.
  for (int32_t v = 0; v < image.Height(); v++) {
    uint32_t* row = image.Row(v);
    for (int32_t h = 0; h < image.Width(); h++) row[h] &= gfx::kColorMask;
  }
  *out = std::move(image);
  return true;
}

bool DecodeJpegSamples(const uint8_t* data, size_t size, std::vector<uint8_t>* samples, int32_t* width,
                       int32_t* height, int32_t* components) {
  if (!data || !samples || size < 4) return false;
  std::vector<uint8_t> decoded;
  // Locals take the results, so the caller's four outputs change together or not at all.
  int32_t w = 0, h = 0, n = 0;
  if (!jpg::DecodeSamplesGuarded(data, size, &decoded, &w, &h, &n)) return false;
  *samples = std::move(decoded);
  *width = w;
  *height = h;
  *components = n;
  return true;
}

OSErr CompressPictureAsJpeg(PicHandle source, int32_t quality, Handle destination) {
  Rect frame;
  bool machineOrder = true;
  if (!destination || !source || !*source || !jpg::SourceFrame(source, &frame, &machineOrder)) {
    return qzerr::kParam;
  }
  // Tested before the off-screen world is made, so an oversized frame costs no pixel memory.
  if (int64_t(frame.right - frame.left) * (frame.bottom - frame.top) > jpg::kMaxImagePixels) {
    return qzerr::kParam;
  }
  // Clamped here as well as in JpegQualityForCodecQuality, because this value is also written into
  // the image description.
  quality = quality < 0 ? 0 : quality > kCodecLosslessQuality ? kCodecLosslessQuality : quality;
  GrafPtr world = nullptr;
  OSErr err = NewOffscreenWorld(&world, 32, &frame, nullptr, nullptr, 0);
  if (err != qzerr::kNone) return err;
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  err = DrawPictureInRect(source, &frame);
  // Restored before the error is looked at, so a failed drawing also leaves the caller's port and
  // device current.
  SetCurrentWorld(savedPort, savedDevice);
  std::vector<uint8_t> jpeg;
  if (err == qzerr::kNone &&
      !EncodeJpegImage(*PortSurface(world), JpegQualityForCodecQuality(quality), &jpeg)) {
    err = qzerr::kMemFull;
  }
  // Comes after the encoding, which reads the world's surface, and runs on success and failure
  // alike.
  DisposeOffscreenWorld(world);
  if (err != qzerr::kNone) return err;
  const std::vector<uint8_t> picture = jpg::JpegPicture(frame, quality, jpeg, machineOrder);
  if (picture.size() > size_t(INT32_MAX)) return qzerr::kMemFull;
  // The new picture is complete in the vector before the destination is touched. Resizing can move
  // the block, so the handle is dereferenced again for the copy.
  ResizeHandle(destination, int32_t(picture.size()));
  if (LastMemoryError() != 0) return qzerr::kMemFull;
  std::memcpy(*destination, picture.data(), picture.size());
  return qzerr::kNone;
}

OSErr ReadCompressedImage(const uint8_t* data, size_t size, CompressedImage* out) {
  if (!data || !out) return qzerr::kParam;
  ByteReader r(data, size);
  r.Skip(2);  // version
  int32_t matrix[9];
  // Entries 0 and 4 hold the horizontal and vertical scale, 6 and 7 the horizontal and vertical
  // offset.
  for (int32_t& m : matrix) m = r.BES32();
  const uint32_t matteSize = r.BE32();
  r.Skip(8);
  int16_t mode = r.BES16();
  Rect src;
  src.top = r.BES16();
  src.left = r.BES16();
  src.bottom = r.BES16();
  src.right = r.BES16();
  r.Skip(4);  // accuracy
  const uint32_t maskSize = r.BE32();
  if (r.Failed() || matteSize > r.Remaining() || !r.Skip(matteSize)) return qzerr::kParam;
  // No bytes are copied here: out->mask keeps this pointer, so the storage behind it must outlive
  // the use of the result.
  const uint8_t* mask = maskSize ? r.Take(maskSize) : nullptr;
  if (r.Failed()) return qzerr::kParam;
  // Taken before the size is read, since the description's size counts its own field.
  const size_t description = r.Position();
  const uint32_t descriptionSize = r.BE32();
  const uint32_t codec = r.BE32();
  // The 86-byte minimum also keeps the load at offset 44 below within the data.
  if (r.Failed() || descriptionSize < jpg::kDescriptionBytes || descriptionSize > size - description) {
    return qzerr::kParam;
  }
  // Checked after the sizes, so a foreign codec with an impossible description is still kParam.
  if (codec != kJpegCodecType) return qzerr::kResourceNotFound;
  const uint32_t dataSize = LoadBE32(data + description + 44);
  const size_t imageAt = description + descriptionSize;
  const size_t available = size - imageAt;
  if (dataSize > available) return qzerr::kParam;
  // A stored data size of zero means the stream runs to the end of the data.
  if (!DecodeJpegImage(data + imageAt, dataSize ? dataSize : available, &out->pixels)) {
    return qzerr::kParam;
  }
  // Only the matrix's scale and translation place the image; a rotation or
  // skew is not drawn as such.
  auto place = [](int32_t v, int32_t scale, int32_t offset) {
    // Computed in 64 bits, with the fraction dropped towards zero: v 100, scale 32768 (0.5) and
    // offset 655360 (10.0) give 3932160 / 65536 = 60.
    return jpg::ClampToPlane((int64_t(v) * scale + offset) / 65536);
  };
  out->srcRect = src;
  out->placed = Rect{place(src.top, matrix[4], matrix[7]), place(src.left, matrix[0], matrix[6]),
                     place(src.bottom, matrix[4], matrix[7]), place(src.right, matrix[0], matrix[6])};
  // Mode 64 becomes a plain copy, 0; other modes pass through unchanged.
  out->mode = mode == jpg::kDitherCopy ? int16_t(0) : mode;
  out->mask = mask;
  out->maskSize = int32_t(maskSize);
  return qzerr::kNone;
}
