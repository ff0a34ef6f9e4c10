#include "web/formobjects/web_images.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/commands.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/memory/handle_lock.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "language/language.h"
#include "platform/gfx/surface.h"
#include "platform/mem/handles.h"
#include "platform/qd/jpeg_pictures.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/rsrc/resources.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"
#include "web/formpages/chart_lookup.h"
#include "web/formpages/object_layout.h"
#include "web/http/http_date.h"
#include "web/http/request_line.h"
#include "web/http/web_text_search.h"
#include "web/http/web_text.h"
#include "web/pages/web_values.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/session_dispatch.h"
#include "web/server/web_connection.h"
#include "web/server/web_path.h"
#include "web/sessions/web_sessions.h"

namespace {

constexpr ResType kImagePictType = FourCC("PICT");
constexpr ResType kImageMenuBarType = FourCC("MEPI");
// The largest picture converted for a reply (pixels), as the layer's JPEG
// decoder takes: a frame read from stored data never sizes an image beyond it.
constexpr int64_t kImageMaxPixels = int64_t(1) << 26;

// The picture's frame when it can be drawn into an image of a sane size.
bool ImageConvertible(Handle picture) {
  Rect frame;
  if (!picture || !*picture || HandleByteSize(picture) < 10 || !PictureFrameRect(picture, &frame)) return false;
  const int64_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  return width > 0 && height > 0 && width * height <= kImageMaxPixels;
}

// The JPEG stream of a picture drawn at its frame, through libjpeg-turbo at
// the codec's normal quality; null when it cannot be drawn or encoded.
Handle ImagePictureToJpeg(Handle picture) {
  Rect frame;
  if (!picture || !*picture || HandleByteSize(picture) < 10 || !PictureFrameRect(picture, &frame)) return nullptr;
  const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return nullptr;
  const Rect bounds{0, 0, int16_t(height), int16_t(width)};
  GrafPtr world = nullptr;
  if (NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0) != 0) return nullptr;
  GrafPtr savedPort = nullptr;
  DeviceHandle savedDevice = nullptr;
  GetCurrentWorld(&savedPort, &savedDevice);
  SetCurrentWorld(world, nullptr);
  EraseRectArea(&bounds);
  ClipToRect(&bounds);
  const OSErr drawn = DrawPictureInRect(picture, &bounds);
  SetCurrentWorld(savedPort, savedDevice);
  std::vector<uint8_t> jpeg;
  const gfx::Surface* surface = PortSurface(world);
  const bool encoded = drawn == 0 && surface &&
                       EncodeJpegImage(*surface, JpegQualityForCodecQuality(kCodecNormalQuality), &jpeg);
  DisposeOffscreenWorld(world);
  if (!encoded || jpeg.empty() || jpeg.size() > size_t(INT32_MAX)) return nullptr;
  Handle out = MemNewHandleQuiet(int32_t(jpeg.size()));
  if (out) std::memcpy(*out, jpeg.data(), jpeg.size());
  return out;
}

WebReplySender ImageSenderOf(WebConnectionFields* f) { return ReplySenderOf(CurrentProcessContext, f); }

void ImageNumberLine(MemStream* stream, const char* label, int32_t number) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%d", label, int(number));
  WriteLine(stream, text);
}

// The header of a picture reply, sent through the reply path, then the
// bytes straight to the connection (they are never converted).
int16_t ImageSendBytes(WebConnectionFields* f, const char* contentType, const void* data, int32_t length,
                       uint8_t expires, bool dated) {
  // A reply already went out for this request (a stale page): no second one.
  if (f->ReplySent) return 0;
  MemStream* reply = &f->ReplyStream;
  WriteLine(reply, "HTTP/1.0 200 OK");
  WriteServerLine(reply);
  if (dated) {
    WriteDateLine(reply, "Date: ");
    WriteDateLine(reply, "Last-Modified: ");
    if (expires) {
      Str255 date;
      FormatHttpDate(date, kHttpDateDayOn, f->SessionTimeout);
      if (date[0]) {
        MemStreamWriteCString(reply, "Expires: ");
        MemStreamWrite(reply, date + 1, date[0]);
        WriteLineEnd(reply);
      }
    }
  }
  MemStreamWriteCString(reply, "Content-Type: ");
  WriteLine(reply, contentType);
  if (dated) ImageNumberLine(reply, "Content-Length: ", length);
  WriteLineEnd(reply);
  if (reply->firstError) return -108;
  WebReplySender sender = ImageSenderOf(f);
  int16_t status = SendWebReply(&sender);
  if (status == 0 && data && length > 0) status = WebConnectionWriteAll(&sender, data, length);
  return status;
}

// ASCII letters compared without case.
bool ImageSameWord(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool ImageStartsWith(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  return a.size() >= n && ImageSameWord(a.substr(0, n), b);
}

// The elements of the URL after "QZimg/" (or from `position`).
std::vector<std::string> ImageUrlElements(Handle url, int32_t position) {
  std::vector<std::string> elements;
  if (!url || !*url) return elements;
  const std::string text(*url, size_t(HandleByteSize(url)));
  size_t start = 0;
  if (position > 0 && size_t(position) <= text.size()) {
    start = size_t(position);
  } else {
    for (size_t i = 0; i + 6 <= text.size(); ++i) {
      if (ImageSameWord(text.substr(i, 6), "QZimg/")) {
        start = i + 6;
        break;
      }
    }
  }
  std::string current;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/') {
      if (!current.empty() || !elements.empty()) elements.push_back(current);
      current.clear();
    } else if (c == '?') {
      break;
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) elements.push_back(current);
  return elements;
}

// A decimal number at the start of the text (digits only); false when there
// is none or it leaves 16 bits.
bool ImageLeadingId(const std::string& text, int16_t* id) {
  int32_t value = 0;
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  const size_t first = i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 32767) return false;
  }
  if (i == first) return false;
  *id = int16_t(negative ? -value : value);
  return true;
}

// While it lives the session process of the request is the current process
// (its variables, records and forms), as the reply filter runs.
class ImageSessionScope {
 public:
  explicit ImageSessionScope(const WebConnectionFields* f) : saved_(CurrentProcessContext) {
    if (f && f->request.SessionIndex >= 1 && f->request.SessionIndex <= 32767) {
      ProcessContext* session = ContextOfProcess(int16_t(f->request.SessionIndex));
      if (session && !session->ended) CurrentProcessContext = session;
    }
  }
  ~ImageSessionScope() { CurrentProcessContext = saved_; }
  ImageSessionScope(const ImageSessionScope&) = delete;
  ImageSessionScope& operator=(const ImageSessionScope&) = delete;

 private:
  ProcessContext* saved_;
};

// A copy of a picture value's data (the variable keeps its own); null when
// the value holds no picture.
Handle ImageCopyPictureValue(const TaggedValue* value) {
  if (value->tag != kTagPicture) return nullptr;
  Handle data = ValueDataHandle(value);
  if (!data || !*data || HandleByteSize(data) == 0) return nullptr;
  return MemDupHandleQuiet(data, nullptr);
}

// The form the session's process shows (its current form window).
FormWindow* ImageShownForm(const WebConnectionFields* f) {
  const int32_t index = f->request.SessionIndex;
  if (index >= 1 && index <= 32767) return static_cast<FormWindow*>(GetProcessCurrentWindowValue(int16_t(index)));
  return CurrentProcessContext ? static_cast<FormWindow*>(CurrentProcessContext->forms.currentForm) : nullptr;
}

// A copy of the picture a picture object of the page shows; null when none.
Handle ImageLayoutPicture(const WebConnectionFields* f, int32_t id) {
  FormWindow* form = ImageShownForm(f);
  if (!form || !form->objects) return nullptr;
  Handle object = WebObjectById(id, form->objects);
  if (!object || !*object) return nullptr;
  const FormObjectHead* head = ObjectHead(object);
  if (head->kind != kObjPicture && head->kind != kObjLibraryPicture) return nullptr;
  const auto* p = ObjectAs<PictureObject>(object);
  Handle held = HandleFromBits(p->picture);
  if (held && *held) return MemDupHandleQuiet(held, nullptr);
  return head->kind == kObjLibraryPicture ? LookupLibraryPicture(p->pictureNumber) : nullptr;
}

// Digits from *at as a number up to `limit`; false for none or beyond it.
bool ImageDigits(const std::string& text, size_t* at, int64_t limit, int64_t* value) {
  const size_t first = *at;
  int64_t n = 0;
  for (; *at < text.size() && text[*at] >= '0' && text[*at] <= '9'; ++*at) {
    n = n * 10 + (text[*at] - '0');
    if (n > limit) return false;
  }
  *value = n;
  return *at > first;
}

// "QZField-table-field" and, after "*", a record number.
bool ImageParseFieldName(const std::string& name, int16_t* table, int16_t* field, int32_t* record) {
  if (!ImageStartsWith(name, "QZField-")) return false;
  size_t at = 8;
  int64_t t = 0, f = 0, r = -1;
  if (!ImageDigits(name, &at, 32767, &t) || at >= name.size() || name[at] != '-') return false;
  ++at;
  if (!ImageDigits(name, &at, 32767, &f) || f < 1) return false;
  if (at < name.size() && name[at] == '*') {
    ++at;
    if (!ImageDigits(name, &at, INT32_MAX, &r)) return false;
  }
  if (at != name.size()) return false;
  *table = int16_t(t);
  *field = int16_t(f);
  *record = int32_t(r);
  return true;
}

// The picture of a field of the current record, or of record `record`
// loaded for the time of the read and let go afterwards.
Handle ImageFieldPicture(int16_t table, int16_t field, int32_t record) {
  bool pushed = false;
  bool wasReadOnly = false;
  if (record >= 0 && table >= 1) {
    const TableState* state = CurrentTableState(table);
    if (!state || PushRecord(table) != 0) return nullptr;
    pushed = true;
    // Read-only: the record is loaded without taking its lock.
    wasReadOnly = state->readOnly != 0;
    SetTableReadOnly(table, true);
    if (GotoRecord(record, table) != 0) {
      SetTableReadOnly(table, wasReadOnly);
      // Putting back the pushed record after the load failed, which answers no picture.
      (void)PopRecord(table);
      return nullptr;
    }
  }
  TaggedValue value;
  (void)GetWebFieldValue(table, field, &value);  // unread, it stays undefined: no picture
  Handle picture = ImageCopyPictureValue(&value);
  ClearValue(&value);
  if (pushed) {
    SetTableReadOnly(table, wasReadOnly);
    // Putting back the pushed record: the picture is already copied.
    (void)PopRecord(table);
  }
  return picture;
}

// A variable by its input name ("QZVar." a process variable, "QZVar-" an
// interprocess one, else a plain name); its picture, or a chart's.
Handle ImageVariablePicture(const std::string& inputName) {
  std::string name = inputName;
  bool interprocess = false;
  if (ImageStartsWith(name, "QZVar.")) {
    name = name.substr(6);
  } else if (ImageStartsWith(name, "QZVar-")) {
    name = name.substr(6);
    interprocess = true;
  }
  if (name.empty() || name.size() > 31) return nullptr;
  uint8_t pname[32];
  pname[0] = uint8_t(name.size());
  std::memcpy(pname + 1, name.data(), name.size());
  TaggedValue value;
  MakeUndefinedValue(&value);
  if (interprocess) {
    GetInterprocessVariable(pname, &value);
  } else {
    GetProcessVariable(pname, &value);
  }
  // The read shares the variable's handles: only copies leave here.
  if (value.tag == kTagPicture) return ImageCopyPictureValue(&value);
  if (value.tag == kTagLongint || value.tag == kTagReal || value.tag == kTagInteger) {
    const int32_t chart = ValueToLongint(&value);
    if (chart != 0) return ChartAreaEntry(kChartPictureSelector, chart);
  }
  return nullptr;
}

// A file's bytes read whole into a new handle (empty when it cannot be read,
// null without memory). The replies hold their data in handles, not on the
// stack: a process ended by force while its send waits is never unwound.
Handle ImageFileBytes(int fd) {
  struct stat info;
  const int64_t size = fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size < 0x7FFFFFFF ? info.st_size : 0;
  Handle bytes = AllocHandle(int32_t(size));
  if (!bytes) return nullptr;
  int64_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, *bytes + got, size_t(size - got), got);
    if (n <= 0) break;
    got += n;
  }
  if (got < size) ResizeHandle(bytes, int32_t(got));
  return bytes;
}

// Sends a file's bytes as they are and closes it.
int16_t ImageSendFile(WebConnectionFields* f, int fd, const char* contentType) {
  Handle bytes = ImageFileBytes(fd);
  close(fd);
  if (!bytes) return -108;
  const int32_t length = HandleByteSize(bytes);
  const int16_t result = ImageSendBytes(f, contentType, length > 0 ? *bytes : nullptr, length, 0, false);
  MemDisposeHandle(bytes);
  return result;
}

// The file "menu.gif" of the program's folder as it is.
int16_t ImageSendMenuPicture(WebConnectionFields* f) {
  int16_t volume = 0;
  int32_t folder = 0;
  if (!Host().ProgramFolder(&volume, &folder)) return -43;
  static const uint8_t kName[] = "\x08menu.gif";
  int fd = -1;
  int64_t date = 0, size = 0;
  if (OpenWebFile(volume, folder, kName, &fd, &date, &size) != 0) return -43;
  return ImageSendFile(f, fd, "image/gif");
}

// Sends a picture the caller owns and frees it.
int16_t ImageSendOwned(Handle picture) {
  if (!picture) return -43;
  const int16_t result = SendPictureReply(picture, 0, kPictureKindPict);
  MemDisposeHandle(picture);
  return result;
}

int16_t (*imagePreviousAction)(WebSessionAction, int32_t, Handle, Point) = nullptr;

int16_t ImageFormObjectAction(WebSessionAction action, int32_t index, Handle url, Point click) {
  switch (action) {
    case WebSessionAction::kWebImage: return SendWebImage(url, 0);
    case WebSessionAction::kLayoutImage: {
      // "/QZlayout/a-b": the layout picture b of the shown form.
      WebConnectionFields* f = CurrentWebFields();
      if (!f || !url) return -109;
      int32_t position = -1;
      MemDisposeHandle(NextUrlSegment(url, &position));
      const int32_t id = LayoutNumberFromUrl(url, &position);
      Handle picture = nullptr;
      {
        ImageSessionScope scope(f);
        picture = ImageLayoutPicture(f, id);
      }
      return ImageSendOwned(picture);
    }
    default: return imagePreviousAction ? imagePreviousAction(action, index, url, click) : -43;
  }
}

}  // namespace

int16_t SendPictureReply(Handle picture, uint8_t expires, OSType kind) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -109;
  Handle converted = nullptr;
  const char* type = "image/jpeg";
  if (kind == kPictureKindGif) {
    type = "image/gif";
  } else if (kind != kPictureKindJpeg) {
    // A picture goes as JPEG; what the JPEG encoder cannot take goes as GIF.
    if (ImageConvertible(picture)) {
      converted = ImagePictureToJpeg(picture);
      if (!converted) {
        converted = EncodePictureAsGif(picture);
        type = "image/gif";
      }
    }
  }
  Handle data = kind == kPictureKindGif || kind == kPictureKindJpeg ? picture : converted;
  int32_t length = data && *data ? HandleByteSize(data) : 0;
  if (length > 0) MemLockHandle(data);
  const int16_t result = ImageSendBytes(f, type, length > 0 ? *data : nullptr, length, expires, true);
  if (length > 0) MemUnlockHandle(data);
  MemDisposeHandle(converted);
  return result;
}

namespace {

// What an image URL names: the menu bar's picture file, or a picture as a
// copy for the caller to send and free (null: none). The URL's elements
// live only here, so nothing of theirs is held while the reply waits.
Handle WebImageOfUrl(WebConnectionFields* f, Handle url, int32_t position, int16_t* error, bool* menuPicture) {
  *error = 0;
  *menuPicture = false;
  const std::vector<std::string> elements = ImageUrlElements(url, position);
  if (elements.empty()) {
    *error = -43;
    return nullptr;
  }
  const std::string& first = elements[0];
  const std::string second = elements.size() > 1 ? elements[1] : std::string();
  int16_t id = 0;
  const bool numbered = ImageLeadingId(second, &id);
  const auto copied = [](Handle resource) { return resource ? MemDupHandleQuiet(resource, nullptr) : nullptr; };
  const bool byId = ImageSameWord(first, "qzres") || ImageSameWord(first, "QZtrueres") ||
                    ImageSameWord(first, "QZmbarpict") || ImageSameWord(first, "QZstatic") ||
                    ImageSameWord(first, "QZlayout");
  if (byId && !numbered) {
    *error = -43;
    return nullptr;
  }
  if (ImageSameWord(first, "qzres")) return copied(RFGetResourceQuiet(kImagePictType, id));
  if (ImageSameWord(first, "QZtrueres")) return copied(FetchResource(kImagePictType, id));
  if (ImageSameWord(first, "QZmbarpict")) {
    Handle picture = RFGetResourceQuiet(kImageMenuBarType, id);
    return copied(picture ? picture : FetchResource(kImageMenuBarType, id));
  }
  if (ImageSameWord(first, "QZmenupict")) {
    *menuPicture = true;
    return nullptr;
  }
  // "resource.object": the library picture by the id before the dot.
  if (ImageSameWord(first, "QZstatic")) return LookupLibraryPicture(id);
  // The session's pictures are read in the session process; copies leave.
  ImageSessionScope scope(f);
  int16_t table = 0, field = 0;
  int32_t record = -1;
  if (ImageSameWord(first, "QZlayout")) return ImageLayoutPicture(f, id);
  if (ImageParseFieldName(first, &table, &field, &record)) return ImageFieldPicture(table, field, record);
  return ImageVariablePicture(first);
}

}  // namespace

int16_t SendWebImage(Handle url, int32_t position) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -109;
  if (!url) return -109;
  int16_t error = 0;
  bool menuPicture = false;
  Handle picture = WebImageOfUrl(f, url, position, &error, &menuPicture);
  if (error != 0) return error;
  if (menuPicture) return ImageSendMenuPicture(f);
  return ImageSendOwned(picture);
}

int16_t SendImageFile(Handle url, int32_t position) {
  WebConnectionFields* f = CurrentWebFields();
  if (!f) return -109;
  if (!url || !*url) return -109;
  const int32_t size = HandleByteSize(url);
  const int32_t from = position > 0 && position < size ? position : 0;
  Handle path = HandleSlice(url, from, size - 1);
  if (!path) return -108;
  const bool gif = FindTextInHandle(".gif", path) >= 0 || FindTextInHandle(".GIF", path) >= 0;
  int fd = -1;
  int64_t date = 0;
  const int16_t resolved = ResolveWebPath(path, &fd, nullptr, &date);
  MemDisposeHandle(path);
  if (resolved != 0) return resolved;
  return ImageSendFile(f, fd, gif ? "image/gif" : "image/jpeg");
}

Handle LookupLibraryPicture(int16_t id) {
  Handle picture = FetchLibraryPicture(id, nullptr);
  // The library's handle stays with its resource map: the caller gets a copy.
  return picture && *picture ? MemDupHandleQuiet(picture, nullptr) : nullptr;
}

void InstallFormObjectActions() {
  if (webSessionServices.action == ImageFormObjectAction) return;
  imagePreviousAction = webSessionServices.action;
  webSessionServices.action = ImageFormObjectAction;
}
