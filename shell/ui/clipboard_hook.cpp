#include "shell/ui/clipboard_hook.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/endian.h"
#include "platform/base/errors.h"
#include "platform/mem/handles.h"
#include "platform/tbx/layer_start.h"
#include "platform/text/charsets.h"
#include "platform/ui/win_clipboard.h"
#include "shell/ui/emulation_globals.h"

Handle PrivateFormatTable = nullptr;
Handle ClipboardPictureCache = nullptr;
bool PendingPictureConversion = false;
bool ClipboardMainStarted = false;

namespace {

constexpr OSType kPictType = FourCC("PICT");
constexpr OSType kRtfType = FourCC("RTF ");
constexpr OSType kTextType = FourCC("TEXT");
constexpr uint32_t kSignature = FourCC("QZ05");
constexpr int32_t kHeaderCommentAt = 58;  // data of the first comment
constexpr int32_t kHeaderCommentBytes = 20;
constexpr int32_t kTextPiece = 16384;
constexpr uint16_t kLongCommentOp = 0x00A1;
constexpr uint16_t kEndOp = 0x00FF;

uint32_t macPictFormat = 0;
uint32_t rtfFormat = 0;

void RegisterStandardFormats() {
  if (macPictFormat == 0) macPictFormat = win::RegisterClipboardFormatA("Mac-PICT");
  if (rtfFormat == 0) rtfFormat = win::RegisterClipboardFormatA("Rich Text Format");
}

Handle NewBlock(int32_t size) {
  Handle h = AllocHandle(size);
  if (h && size > 0) std::memset(*h, 0, size_t(size));
  return h;
}

bool Put(uint32_t format, const void* bytes, int32_t size, bool lengthFirst) {
  const int32_t head = lengthFirst ? 4 : 0;
  Handle block = NewBlock(size + head);
  if (!block) return false;
  if (lengthFirst) StoreLE32(*block, uint32_t(size));
  if (size > 0) std::memcpy(*block + head, bytes, size_t(size));
  return win::SetClipboardData(format, block) != nullptr;
}

void FreeCache() {
  if (ClipboardPictureCache) FreeHandle(ClipboardPictureCache);
  ClipboardPictureCache = nullptr;
}

int32_t PrivateCount() {
  if (!PrivateFormatTable) return 0;
  int16_t n;
  std::memcpy(&n, *PrivateFormatTable, 2);
  return n;
}

// Copies bytes into the caller's handle; false (and the memory error in
// *length) when it cannot grow.
bool CopyOut(Handle destination, const uint8_t* bytes, int32_t size, int32_t* length) {
  if (destination) {
    ResizeHandle(destination, size);
    if (HandleByteSize(destination) != size) {
      *length = qzerr::kMemFull;
      return false;
    }
    if (size > 0) std::memcpy(*destination, bytes, size_t(size));
  }
  *length = size;
  return true;
}

bool ReadText(uint32_t format, Handle destination, int32_t* length) {
  Handle block = win::GetClipboardData(format);
  if (!block || !*block) {
    *length = kClipboardNoData;
    return false;
  }
  const int32_t size = HandleByteSize(block);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(*block);
  if (!destination) {
    if (format == win::CF_DSPTEXT || size > 32767) {
      *length = size;
    } else {
      *length = int32_t(std::find(b, b + size, 0) - b);
    }
    return true;
  }
  // Converted in pieces, as the layer's converter takes at most a piece.
  std::string text(reinterpret_cast<const char*>(b), size_t(size));
  for (size_t at = 0; at < text.size(); at += kTextPiece) {
    const int32_t n = int32_t(std::min<size_t>(kTextPiece, text.size() - at));
    TextFromNative(&text[at], &text[at], n);
  }
  const size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return CopyOut(destination, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()), length);
}

bool WriteText(const uint8_t* data, int32_t length) {
  std::string text;
  text.reserve(size_t(length) + size_t(length) / 8 + 1);
  for (int32_t i = 0; i < length; ++i) {
    text.push_back(char(data[i]));
    if (data[i] == '\r' && (i + 1 >= length || data[i + 1] != '\n')) text.push_back('\n');
  }
  for (size_t at = 0; at < text.size(); at += kTextPiece) {
    const int32_t n = int32_t(std::min<size_t>(kTextPiece, text.size() - at));
    TextToNative(&text[at], &text[at], n);
  }
  text.push_back('\0');
  return Put(win::CF_TEXT, text.data(), int32_t(text.size()), false);
}

// The "Mac-PICT" block's picture: a block put by PutMacPicture has its
// length in front, one converted from a Windows format has not.
bool MacPictureBytes(const uint8_t** bytes, int32_t* size) {
  Handle block = win::GetClipboardData(macPictFormat);
  if (!block || !*block) return false;
  *bytes = reinterpret_cast<const uint8_t*>(*block);
  *size = HandleByteSize(block);
  if (*size >= 4 && LoadLE32(*bytes) == uint32_t(*size - 4)) {
    *bytes += 4;
    *size -= 4;
  }
  return true;
}

void FrameOf(const uint8_t* picture, int32_t size, int16_t frame[4]) {
  std::memset(frame, 0, 8);
  if (size >= 10) std::memcpy(frame, picture + 2, 8);  // machine order in our pictures
}

bool PutPictureAsMetafile(const uint8_t* picture, int32_t size) {
  std::vector<uint8_t> bits;
  if (!PictureNativeData(picture, size, &bits)) return false;
  const win::HMETAFILE metafile = win::SetMetaFileBitsEx(uint32_t(bits.size()), bits.data());
  if (!metafile) return false;
  int16_t frame[4];
  FrameOf(picture, size, frame);
  uint8_t record[16];
  StoreLE32(record, 1);
  StoreLE32(record + 4, uint32_t(int32_t(frame[3]) - frame[1]));
  StoreLE32(record + 8, uint32_t(int32_t(frame[2]) - frame[0]));
  StoreLE32(record + 12, metafile);
  if (Put(win::CF_METAFILEPICT, record, 16, false)) return true;
  win::DeleteMetaFile(metafile);  // not on the clipboard: nobody else frees it
  return false;
}

bool PutPictureAsEnhMetafile(const uint8_t* picture, int32_t size) {
  std::vector<uint8_t> bits;
  if (!PictureNativeData(picture, size, &bits)) return false;
  const win::ClipboardEnhMetafile metafile = win::KeepEnhMetafileBits(uint32_t(bits.size()), bits.data());
  if (!metafile) return false;
  uint8_t token[4];
  StoreLE32(token, metafile);
  if (Put(win::CF_ENHMETAFILE, token, 4, false)) return true;
  win::ForgetEnhMetafile(metafile);
  return false;
}

bool WritePicture(const uint8_t* data, int32_t length) {
  if (!PutMacPicture(data, length)) return false;
  FreeCache();
  ClipboardPictureCache = NewBlock(length);
  if (ClipboardPictureCache && length > 0) std::memcpy(*ClipboardPictureCache, data, size_t(length));
  switch (PictureNativeKind(data, length)) {
    case kNativeMetafile: return PutPictureAsMetafile(data, length);
    case kNativeEnhMetafile: return PutPictureAsEnhMetafile(data, length);
    default:
      PutEmulationPalette();
      return PutPictureAsBitmap(data, length);
  }
}

void NoteScrapWritten(int32_t size) {
  ++TheScrapRecord.changeCount;
  TheScrapRecord.state = 1;
  TheScrapRecord.flag = 1;
  TheScrapRecord.size = size;
}

void PutBE16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}

void PutBE32(std::vector<uint8_t>& b, uint32_t v) {
  PutBE16(b, uint16_t(v >> 16));
  PutBE16(b, uint16_t(v));
}

void PutComment(std::vector<uint8_t>& b, const std::vector<uint8_t>& data) {
  PutBE16(b, kLongCommentOp);
  PutBE16(b, uint16_t(kNativeCommentKind));
  PutBE16(b, uint16_t(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  if (data.size() % 2) b.push_back(0);  // opcodes start on even bytes
}

}  // namespace

uint32_t ClipboardFormatForType(OSType type) {
  RegisterStandardFormats();
  if (type == kPictType) return macPictFormat;
  if (type == kRtfType) return rtfFormat;
  const int32_t n = PrivateCount();
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*PrivateFormatTable) + 2 + 8 * i;
    if (LoadLE32(e + 4) == type) return LoadLE32(e);
  }
  char name[9] = "MAC ";
  for (int i = 0; i < 4; ++i) name[4 + i] = char(type >> (24 - 8 * i));
  const uint32_t format = win::RegisterClipboardFormatA(name);
  if (format == 0) return 0;
  if (!PrivateFormatTable) {
    PrivateFormatTable = NewBlock(2);
    if (!PrivateFormatTable) return format;
  }
  ResizeHandle(PrivateFormatTable, 2 + 8 * (n + 1));
  if (HandleByteSize(PrivateFormatTable) != 2 + 8 * (n + 1)) return format;
  uint8_t* e = reinterpret_cast<uint8_t*>(*PrivateFormatTable) + 2 + 8 * n;
  StoreLE32(e, format);
  StoreLE32(e + 4, type);
  const int16_t count = int16_t(n + 1);
  std::memcpy(*PrivateFormatTable, &count, 2);
  return format;
}

OSType TypeForClipboardFormat(uint32_t format) {
  const int32_t n = PrivateCount();
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = reinterpret_cast<const uint8_t*>(*PrivateFormatTable) + 2 + 8 * i;
    if (LoadLE32(e) == format) return LoadLE32(e + 4);
  }
  return 0;
}

bool ReadClipboardFormat(uint32_t format, void*, Handle destination, OSType type, int32_t* length) {
  RegisterStandardFormats();
  if (format == rtfFormat && type == kRtfType) {
    Handle block = win::GetClipboardData(rtfFormat);
    if (!block || !*block) {
      *length = kClipboardNoData;
      return false;
    }
    return CopyOut(destination, reinterpret_cast<const uint8_t*>(*block), HandleByteSize(block), length);
  }
  if ((format == win::CF_TEXT || format == win::CF_OEMTEXT || format == win::CF_DSPTEXT) && type == kTextType) {
    return ReadText(format, destination, length);
  }
  const bool pictureFormat = format == win::CF_BITMAP || format == win::CF_DIB || format == win::CF_METAFILEPICT ||
                             format == win::CF_ENHMETAFILE || format == macPictFormat;
  if (pictureFormat && type == kPictType) {
    if (!win::IsClipboardFormatAvailable(macPictFormat) && PutBitmapAsPicture() == 0 && MetafileToPicture() == 0)
      EnhMetafileToPicture();
    const uint8_t* bytes = nullptr;
    int32_t size = 0;
    if (!MacPictureBytes(&bytes, &size)) {
      *length = kClipboardNoData;
      return false;
    }
    return CopyOut(destination, bytes, size, length);
  }
  const OSType registered = TypeForClipboardFormat(format);
  if (registered != 0 && registered == type) {
    Handle block = win::GetClipboardData(format);
    if (block && *block && HandleByteSize(block) >= 4) {
      const int32_t size = int32_t(LoadLE32(*block));
      // A length beyond the block is damaged data, not a longer text.
      if (size >= 0 && size <= HandleByteSize(block) - 4) {
        return CopyOut(destination, reinterpret_cast<const uint8_t*>(*block) + 4, size, length);
      }
    }
  }
  *length = kClipboardNoData;
  return false;
}

bool PutMacPicture(const void* data, int32_t length) {
  RegisterStandardFormats();
  return Put(macPictFormat, data, length, true);
}

bool WriteClipboardType(int32_t length, OSType type, const void* data) {
  if (length < 0 || (length > 0 && !data)) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  if (type == kPictType) return WritePicture(bytes, length);
  if (type == kRtfType) return Put(ClipboardFormatForType(kRtfType), bytes, length, false);
  if (type == kTextType) return WriteText(bytes, length);
  const uint32_t format = ClipboardFormatForType(type);
  return format != 0 && Put(format, bytes, length, true);
}

int32_t ClipboardChanged(uint32_t format) {
  FreeCache();
  if (format == win::CF_TEXT || format == win::CF_OEMTEXT || format == win::CF_DSPTEXT) {
    ++TheScrapRecord.changeCount;
    TheScrapRecord.size = 100;
    TheScrapRecord.state = 1;
    TheScrapRecord.flag = 1;
    return 1;
  }
  return format == win::CF_BITMAP || format == win::CF_DIB || format == win::CF_METAFILEPICT || format == win::CF_ENHMETAFILE ? 1 : 0;
}

int32_t RenderClipboardFormat(uint32_t) { return 0; }

int32_t ClipboardHook(int16_t operation, uint32_t format, void* dc, Handle destination, OSType type,
                      const void* data, int32_t* length) {
  RegisterStandardFormats();
  if (type != 0) ClipboardFormatForType(type);
  switch (operation) {
    case -1:
      FreeCache();
      return 0;
    case 0: {
      if (PendingPictureConversion) {
        if (!win::IsClipboardFormatAvailable(macPictFormat) && EnhMetafileToPicture() == 0) MetafileToPicture();
        PendingPictureConversion = false;
      }
      int32_t out = 0;
      const bool found = ReadClipboardFormat(format, dc, destination, type, &out);
      if (length) *length = out;
      return found ? 1 : 0;
    }
    case 1: {
      const int32_t size = length ? *length : 0;
      if (!WriteClipboardType(size, type, data)) return 0;
      NoteScrapWritten(size);
      return 1;
    }
    case 2:
      if (ClipboardMainStarted) return ClipboardChanged(format);
      PendingPictureConversion = true;
      return 0;
    case 3:
      EmulationOption(1, 6, 0);
      return 0;
    case 4:
      EmulationOption(1, 6, 64);
      return 0;
    default:
      return 0;
  }
}

int16_t PictureNativeKind(const uint8_t* picture, int32_t size) {
  if (!picture || size < kHeaderCommentAt + kHeaderCommentBytes) return 0;
  if (LoadBE32(picture + kHeaderCommentAt) != kSignature || picture[62] != 'S' || picture[63] != 't') return 0;
  const int16_t kind = int16_t(LoadBE16(picture + 76));
  return kind == kNativeMetafile || kind == kNativeEnhMetafile ? kind : 0;
}

bool PictureNativeData(const uint8_t* picture, int32_t size, std::vector<uint8_t>* data) {
  data->clear();
  if (PictureNativeKind(picture, size) == 0) return false;
  const uint32_t total = LoadBE32(picture + 72);
  // The pieces follow the preview: find the first, then each must follow the
  // last, until the end comment.
  int32_t at = kHeaderCommentAt + kHeaderCommentBytes;
  auto isComment = [&](int32_t p, char m1, char m2) {
    return p + 12 <= size && LoadBE16(picture + p) == kLongCommentOp &&
           LoadBE16(picture + p + 2) == uint16_t(kNativeCommentKind) && LoadBE32(picture + p + 6) == kSignature &&
           picture[p + 10] == uint8_t(m1) && picture[p + 11] == uint8_t(m2);
  };
  while (at + 12 <= size && !isComment(at, 'E', 'P') && !isComment(at, 'E', 'n')) at += 2;
  while (isComment(at, 'E', 'P')) {
    const int32_t n = int32_t(LoadBE16(picture + at + 4)) - 6;
    if (n < 0 || at + 12 + n > size) return false;
    data->insert(data->end(), picture + at + 12, picture + at + 12 + n);
    at += 12 + n + (n % 2);
  }
  if (!isComment(at, 'E', 'n') || data->size() != total) {
    data->clear();
    return false;
  }
  return true;
}

Handle MakeNativePicture(const uint8_t* bits, int32_t size, int16_t kind, const int16_t frame[4]) {
  std::vector<uint8_t> b(10, 0);
  std::memcpy(&b[2], frame, 8);  // machine order, as the layer keeps a picture's head
  PutBE16(b, 0x0011);  // version 2
  PutBE16(b, 0x02FF);
  PutBE16(b, 0x0C00);  // header: version -2, 72 dpi, the frame
  PutBE16(b, 0xFFFE);
  PutBE16(b, 0);
  PutBE32(b, 0x00480000u);
  PutBE32(b, 0x00480000u);
  for (int i = 0; i < 4; ++i) PutBE16(b, uint16_t(frame[i]));
  PutBE32(b, 0);
  PutBE16(b, 0x0001);  // clip to the frame
  PutBE16(b, 10);
  for (int i = 0; i < 4; ++i) PutBE16(b, uint16_t(frame[i]));
  std::vector<uint8_t> head;
  PutBE32(head, kSignature);
  head.push_back('S');
  head.push_back('t');
  for (int i = 0; i < 4; ++i) PutBE16(head, uint16_t(frame[i]));
  PutBE32(head, uint32_t(size));
  PutBE16(head, uint16_t(kind));
  PutComment(b, head);
  // The preview drawing would go here; this system has no placeholder
  // picture, so a reader sees the frame alone.
  for (int32_t at = 0; at < size || (size == 0 && at == 0); at += kNativePieceBytes) {
    if (size == 0) break;
    const int32_t n = std::min(kNativePieceBytes, size - at);
    std::vector<uint8_t> piece;
    PutBE32(piece, kSignature);
    piece.push_back('E');
    piece.push_back('P');
    piece.insert(piece.end(), bits + at, bits + at + n);
    PutComment(b, piece);
  }
  std::vector<uint8_t> end;
  PutBE32(end, kSignature);
  end.push_back('E');
  end.push_back('n');
  PutComment(b, end);
  PutBE16(b, kEndOp);
  const uint16_t size16 = uint16_t(b.size());
  std::memcpy(&b[0], &size16, 2);
  Handle h = NewBlock(int32_t(b.size()));
  if (h) std::memcpy(*h, b.data(), b.size());
  return h;
}

void MetafileFrame(int32_t mode, int32_t x, int32_t y, int16_t frame[4]) {
  int64_t w = 0, h = 0;
  switch (mode) {
    case 1: w = x, h = y; break;
    case 2: w = int64_t(x) * 96 / 254, h = int64_t(y) * 96 / 254; break;
    case 4: w = int64_t(x) * 96 / 100, h = int64_t(y) * 96 / 100; break;
    case 5: w = int64_t(x) * 96 / 1000, h = int64_t(y) * 96 / 1000; break;
    case 6: w = int64_t(x) * 96 / 1440, h = int64_t(y) * 96 / 1440; break;
    case 3: case 7: case 8:
      if (x > 0 && y > 0) w = int64_t(x) * 96 / 2540, h = int64_t(y) * 96 / 2540;
      break;
    default: break;
  }
  frame[0] = 0;
  frame[1] = 0;
  frame[2] = int16_t(std::clamp<int64_t>(h, -32768, 32767));
  frame[3] = int16_t(std::clamp<int64_t>(w, -32768, 32767));
}

namespace {

int32_t PutNativePicture(const std::vector<uint8_t>& bits, int16_t kind, const int16_t frame[4]) {
  Handle picture = MakeNativePicture(bits.data(), int32_t(bits.size()), kind, frame);
  if (!picture) return 0;
  const int32_t size = HandleByteSize(picture);
  if (!win::SetClipboardData(macPictFormat, picture)) {
    FreeHandle(picture);
    return 0;
  }
  return size;
}

}  // namespace

int32_t MetafileToPicture() {
  RegisterStandardFormats();
  Handle block = win::GetClipboardData(win::CF_METAFILEPICT);
  if (!block || !*block || HandleByteSize(block) < 16) return 0;
  const uint8_t* r = reinterpret_cast<const uint8_t*>(*block);
  const win::HMETAFILE metafile = LoadLE32(r + 12);
  const uint32_t size = win::GetMetaFileBitsEx(metafile, 0, nullptr);
  if (size == 0) return 0;
  std::vector<uint8_t> bits(size);
  win::GetMetaFileBitsEx(metafile, size, bits.data());
  int16_t frame[4];
  MetafileFrame(int32_t(LoadLE32(r)), int32_t(LoadLE32(r + 4)), int32_t(LoadLE32(r + 8)), frame);
  return PutNativePicture(bits, kNativeMetafile, frame);
}

int32_t EnhMetafileToPicture() {
  RegisterStandardFormats();
  Handle block = win::GetClipboardData(win::CF_ENHMETAFILE);
  if (!block || !*block || HandleByteSize(block) < 4) return 0;
  const win::ClipboardEnhMetafile metafile = LoadLE32(*block);
  const uint32_t size = win::ClipboardEnhMetafileBits(metafile, 0, nullptr);
  win::RECT bounds;
  if (size == 0 || !win::ClipboardEnhMetafileBounds(metafile, &bounds)) return 0;
  std::vector<uint8_t> bits(size);
  win::ClipboardEnhMetafileBits(metafile, size, bits.data());
  const int16_t frame[4] = {int16_t(bounds.top), int16_t(bounds.left), int16_t(bounds.bottom),
                            int16_t(bounds.right)};
  return PutNativePicture(bits, kNativeEnhMetafile, frame);
}

void ResetClipboardHook() {
  FreeCache();
  if (PrivateFormatTable) FreeHandle(PrivateFormatTable);
  PrivateFormatTable = nullptr;
  PendingPictureConversion = false;
  ClipboardMainStarted = false;
  macPictFormat = 0;
  rtfFormat = 0;
}
