#include "plugins/qzodbc/byte_stream.h"

#include <cstring>

#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/fs/win_file_dialogs.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/string_lists.h"
#include "platform/text/charsets.h"
#include "plugins/qzodbc/odbc_codes.h"
#include "plugins/qzodbc/odbc_errors.h"

namespace qzodbc {

namespace {

constexpr int32_t kBeforeStart = -40;
constexpr int32_t kPastEnd = -39;
constexpr OSErr kFileExists = -48;
constexpr OSErr kDeclined = -1;

}  // namespace

ByteStream* NewStream(int16_t fileNumber) {
  auto* s = reinterpret_cast<ByteStream*>(AllocBlock(int32_t(sizeof(ByteStream))));
  if (s == nullptr) return nullptr;
  std::memset(s, 0, sizeof *s);
  s->fileNumber = fileNumber;
  return s;
}

OSErr CloseStream(ByteStream* stream) {
  const OSErr err = stream->fileNumber != 0 ? FSClose(stream->fileNumber) : OSErr(0);
  FreeBlock(reinterpret_cast<Ptr>(stream));
  return err;
}

int32_t StreamRead(ByteStream* stream, void* buffer, int32_t count) {
  if (stream->fileNumber != 0) {
    int32_t n = count;
    const OSErr err = FSRead(stream->fileNumber, &n, buffer);
    return err != 0 && n == 0 ? int32_t(err) : n;
  }
  if (stream->position < 0) return kBeforeStart;
  if (stream->handle == nullptr || count < 0 ||
      int64_t(stream->position) + count > HandleByteSize(stream->handle))
    return kPastEnd;
  std::memcpy(buffer, *stream->handle + stream->position, size_t(count));
  stream->position += count;
  return count;
}

int32_t StreamWrite(ByteStream* stream, const void* buffer, int32_t count) {
  if (stream->fileNumber != 0) {
    int32_t n = count;
    return FSWrite(stream->fileNumber, &n, buffer);
  }
  if (stream->position < 0) return kBeforeStart;
  if (count <= 0) return 0;
  if (stream->handle == nullptr) {
    stream->handle = AllocHandle(0);
    if (stream->handle == nullptr) return LastMemoryError();
  }
  const int64_t end = int64_t(stream->position) + count;
  if (end > INT32_MAX) return -108;
  if (end > HandleByteSize(stream->handle)) {
    ResizeHandle(stream->handle, int32_t(end));
    if (OSErr err = LastMemoryError()) return err;
  }
  std::memcpy(*stream->handle + stream->position, buffer, size_t(count));
  stream->position += count;
  return 0;
}

OSErr CreateFileReplacing(const FileSpec* file, OSType creator, OSType fileType) {
  OSErr err = CreateFileFromSpec(file, creator, fileType, 0);
  if (err != kFileExists) return err;
  Str63 name;
  std::memcpy(name, file->name, sizeof name);
  CatInfoBlock info{};
  info.name = name;
  info.volume = file->volume;
  info.folderId = file->folderId;
  if ((err = PBGetCatInfo(&info)) != 0) return err;
  // A folder is no file to replace, empty or not.
  if (info.attributes & kCatFolder) return kFileExists;
  if (info.fileType != fileType && !ConfirmAlert(kReplaceOtherKindItem)) return kDeclined;
  if ((err = DeleteFileFromSpec(file)) != 0) return err;
  return CreateFileFromSpec(file, creator, fileType, 0);
}

bool ChooseFile(bool save, const char* filter, int16_t promptItem, int16_t defaultItem, StringPtr name) {
  char path[260] = {0};
  Str255 text = {0};
  win::OPENFILENAMEA dialog{};
  dialog.structSize = 76;
  dialog.filter = filter;
  dialog.filterIndex = 1;
  dialog.file = path;
  dialog.maxFile = sizeof path - 1;
  if (save) {
    GetListString(text, kDialogTexts, defaultItem);
    TextToNative(text + 1, path, text[0]);
    path[text[0]] = 0;
    Str255 prompt = {0};
    GetListString(prompt, kDialogTexts, promptItem);
    char title[256];
    TextToNative(prompt + 1, title, prompt[0]);
    title[prompt[0]] = 0;
    dialog.title = title;
    if (!win::GetSaveFileNameA(&dialog)) return false;
  } else if (!win::GetOpenFileNameA(&dialog)) {
    return false;
  }
  path[sizeof path - 1] = 0;
  const int32_t n = int32_t(std::strlen(path)) > 255 ? 255 : int32_t(std::strlen(path));
  TextFromNative(path, reinterpret_cast<char*>(name + 1), n);
  name[0] = uint8_t(n);
  return n > 0;
}

}  // namespace qzodbc
