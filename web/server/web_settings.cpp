/*
 * Loads the web settings from database resources into globals, writes them back, and answers the
 * questions that depend on them. Two tables pair most globals with their resource type, and the
 * same rows serve loading, saving and lookup by name; the character set, its extension flag and
 * the listen address are handled separately. Other tables sort URLs into classes and file names
 * into MIME types. The web folder is shared state: SetUpWebFolder turns WebPath into a volume and
 * folder reference, from which UrlToLocalPath builds paths. LoadWebSettings therefore has to run
 * before SetUpWebFolder for a stored WebPath to take effect.
 */
#include "web/server/web_settings.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/resource_values.h"
#include "foundation/text/message_strings.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/shell_execute.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/text/win_locale.h"
#include "web/http/http_date.h"
#include "web/http/request_line.h"
#include "web/http/url_decode.h"
#include "web/http/web_request.h"
#include "web/http/web_text_search.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection_limits.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"
#include "web/sessions/web_session_limits.h"

// These initial values hold until LoadWebSettings runs, which then applies the fallbacks of
// kWebLongSettings. A changed default has to be changed in both places.
int32_t xtimeoutw = 18000;
int32_t WebExtChars = 0;
int32_t WebCookies = 1;
Str255 WebPath = {};
int32_t WebVars = 1;
int32_t WebCache = 0;
// A Pascal string: the first byte is the length, here 0x0a for the ten characters of "index.html".
Str255 WebHomePage = "\x0aindex.html";
int32_t WebQuzenPass = 0;
int32_t WebDvPass = 0;
int32_t WebGenUser = 1;
int32_t WebJSControl = 0;
int32_t WebNoContext = 1;
int32_t WebLog = 0;
uint32_t WebListenAddress = 0;
int32_t WebIdleKeep = 0;
int32_t WebIdleMax = 10;
int32_t WebMaxTasks = 32000;
int32_t MaxRequestSize = 2147483647;
int32_t vSoapAllow = 0;
// The literal is split because a hex escape takes every hex digit that follows: joined, the "A" of
// the name would become part of the escape. 0x0c is the length, 12.
Str255 vSoapServiceName = "\x0c" "A_WebService";
Str255 vSoapNamespace = {};
Str255 vSoapPrefix = {};
int32_t WebAllowQZConnect = 0;
int32_t WebSSL = 1;
uint8_t WebInTable[256];
uint8_t WebOutTable[256];
// 0 means no folder has been resolved yet, a value above 0 is a usable volume, and
// kInvalidWebVolume marks a failed set-up.
int16_t WebFolderVolume = 0;
int32_t WebFolderId = 0;
// Stays null until installed; ClassifyUrl tests it and otherwise leaves the page as it was.
int32_t (*sessionPageNumber)(int32_t sessionIndex) = nullptr;

namespace {

constexpr int16_t kWebStringList = 401;
constexpr int16_t kWebFolderNameItem = 30;
constexpr ResType kWebfType = FourCC("Webf");
const char kDefaultSoapNamespace[] = "http://www.qzserver.example/namespace/default";

// One row serves LoadWebSettings, SaveWebSettings and FindWebSetting, so a new 32-bit setting
// needs only its global and a row. Settings may share a resource type as long as the ids differ,
// as the three 'wprs' rows do with -1, -2 and -3.
struct WebSettingLong {
  const char* name;  // the global's name, as the database properties know it
  int32_t* value;
  ResType type;
  int16_t id;
  int32_t fallback;
};

// Every 32-bit setting but WebCharSet, WebExtChars and 'webl', which have
// rules of their own.
const WebSettingLong kWebLongSettings[] = {
    {"xtimeoutw", &xtimeoutw, FourCC("tim!"), -1, 18000},
    {"WebCookies", &WebCookies, FourCC("cook"), -1, 1},
    {"WebVars", &WebVars, FourCC("wvar"), -1, 1},
    {"WebCache", &WebCache, FourCC("wpgc"), -1, 0},
    {"WebQuzenPass", &WebQuzenPass, FourCC("wpas"), -1, 0},
    {"WebDvPass", &WebDvPass, FourCC("wpas"), -2, 0},
    {"WebGenUser", &WebGenUser, FourCC("wgen"), -1, 1},
    {"WebJSControl", &WebJSControl, FourCC("wjsc"), -1, 0},
    {"WebNoContext", &WebNoContext, FourCC("wcgi"), -1, 1},
    {"WebLog", &WebLog, FourCC("wlog"), -1, 0},
    {"WebIdleKeep", &WebIdleKeep, FourCC("wprs"), -1, 0},
    {"WebIdleMax", &WebIdleMax, FourCC("wprs"), -2, 10},
    {"WebMaxTasks", &WebMaxTasks, FourCC("wprs"), -3, 32000},
    {"MaxRequestSize", &MaxRequestSize, FourCC("rmax"), -1, 2147483647},
    {"vSoapAllow", &vSoapAllow, FourCC("SOOK"), -1, 0},
    {"WebAllowQZConnect", &WebAllowQZConnect, FourCC("QZCo"), -1, 0},
    {"WebSSL", &WebSSL, FourCC("eSSL"), -1, 1},
};

// There is no fallback here: LoadWebSettings puts the default into the global before it reads the
// resource. The value must point to a full Str255, because saving writes 256 bytes from it.
struct WebSettingText {
  const char* name;
  unsigned char* value;
  ResType type;
};
const WebSettingText kWebTextSettings[] = {
    {"WebPath", WebPath, FourCC("path")},
    {"WebHomePage", WebHomePage, FourCC("hmpg")},
    {"vSoapServiceName", vSoapServiceName, FourCC("SOse")},
    {"vSoapNamespace", vSoapNamespace, FourCC("SOna")},
    {"vSoapPrefix", vSoapPrefix, FourCC("SOpr")},
};

// The WebPath last resolved (so that an unchanged setting is not walked again).
Str255 rememberedWebPath = {};
// Needed beside the string because an empty WebPath is a valid setting and would otherwise look
// the same as nothing remembered.
bool webPathRemembered = false;

// Builds a Pascal string without a terminator. The text must be at most 255 characters, since the
// length is kept in one byte and is not checked.
void SetPText(StringPtr destination, const char* text) {
  const size_t length = std::strlen(text);
  destination[0] = uint8_t(length);
  std::memcpy(destination + 1, text, length);
}

// Tries the table's own resource, then the general one, and last falls back to the identity
// mapping, so the table is always completely filled.
void ReadTable(uint8_t* table, int16_t id, int16_t fallbackId) {
  if (ResReadBytes(kWebfType, id, table, 256, true) == 0) return;
  if (ResReadBytes(kWebfType, fallbackId, table, 256, true) == 0) return;
  for (int32_t i = 0; i < 256; ++i) table[i] = uint8_t(i);
}

// The prefix must stand at the very start of the URL, but nothing is asked of what follows it:
// "/QZBinary" also matches "/QZBin". In flags, bit 2 lets a POST stay a POST in ClassifyUrl.
struct WebUrlClassRow {
  const char* prefix;
  int16_t urlClass;
  int16_t flags;
};
const WebUrlClassRow kWebUrlClasses[] = {
    {"/QZBin", 0, 1},          {"/QZImg/QZstatic", 0, 1},      {"/QZImg/QZmbarpict", 0, 1},
    {"/QZImg/QZtrueres/996", 0, 1}, {"/QZImg/QZtrueres/550", 0, 1}, {"/QZImg/QZres", 0, 1},
    {"/QZMethod", 1, 3},       {"/QZHome", 2, 1},              {"/QZResync", 2, 1},
    {"/QZMenu", 2, 1},         {"/QZDataentry", 2, 2},         {"/QZLayout", 2, 1},
    {"/QZDisprec", 2, 1},      {"/QZDisplaySel", 2, 1},        {"/QZImg/QZVar", 2, 1},
    {"/QZImg/QZField", 2, 1},  {"/QZImg/QZLayout", 2, 1},      {"/QZMap", 2, 1},
    {"/QZFile", 2, 1},         {"/QZFrame", 2, 1},             {"/QZTab", 2, 1},
    {"/QZProcess", 2, 1},      {"/QZCgi", 3, 3},               {"/cgi-bin", 3, 3},
    {"/QZStats", 3, 1},        {"/QZHtmlstats", 3, 1},         {"/QZCacheclear", 3, 1},
    {"/QZBlank", 3, 1},        {"/QZWebTest", 3, 1},           {"/QZImgField", 3, 1},
    {"/QZRefresh", 5, 1},      {"/QZAction", 6, 3},            {"/QZSSI", 3, 2},
    {"/QZWsdl", 6, 1},
};

// The kind is a sum of the kMime bits: 144 is 128 + 16, a server-parsed tagged page, and 208 is
// 128 + 64 + 16, which adds XML. An empty type with a kind above 0, as for ".cgi", is still a
// match.
struct WebMimeRow {
  const char* extension;
  const char* type;
  int32_t kind;
};
// The second copies of ".hqx" to ".tar" are never reached and are left out.
const WebMimeRow kWebMimeRows[] = {
    {".****", "application/octet-stream", 0}, {".****", "", 0},
    {".htm", "text/html", 16},                {".html", "text/html", 16},
    {".shtml", "text/html", 144},             {".shtm", "text/html", 144},
    {".xml", "text/xml", 208},                {".dtd", "text/xml", 208},
    {".xsl", "text/xsl", 208},                {".css", "text/css", 0},
    {".wml", "text/vnd.wap.wml", 208},        {".js", "application/x-javascript", 0},
    {".asp", "text/html", 0},                 {".exe", "", 256},
    {".dll", "", 512},                        {".pl", "", 1024},
    {".cgi", "", 1024},                       {".acgi", "", 2048},
    {".gif", "image/gif", 32},                {".jpg", "image/jpeg", 32},
    {".jpeg", "image/jpeg", 32},              {".jpe", "image/jpeg", 32},
    {".jfif", "image/jpeg", 0},               {".pic", "image/pict", 0},
    {".pict", "image/pict", 0},               {".tif", "image/tiff", 0},
    {".tiff", "image/tiff", 0},               {".wbmp", "image/vnd.wap.wbmp", 0},
    {".pdf", "application/pdf", 0},           {".rtf", "application/rtf", 0},
    {".ps", "application/postscript", 0},     {".eps", "application/postscript", 0},
    {".txt", "text/plain", 0},                {".text", "text/plain", 0},
    {".hqx", "application/mac-binhex40", 0},  {".sit", "application/x-stuffit", 0},
    {".bin", "application/x-stuffit", 0},     {".z", "application/x-zip", 0},
    {".zip", "application/x-zip", 0},         {".gz", "application/x-gzip", 0},
    {".tar", "application/x-tar", 0},         {".mpeg", "video/mpeg", 0},
    {".mpg", "video/mpeg", 0},                {".mov", "video/quicktime", 0},
    {".moov", "video/quicktime", 0},          {".wmlc", "application/vnd.wap.wmlc", 0},
    {".wmlsc", "application/vnd.wap.wmlscriptc", 0}, {".xls", "application/vnd.ms-excel", 0},
    {".doc", "application/msword", 0},        {".ppt", "application/ms-powerpoint", 0},
    {".pps", "application/ms-powerpoint", 0}, {".swf", "application/x-shockwave-flash", 0},
};

// True when the first occurrence of `pattern` in the name ends at its end.
bool FirstOccurrenceEnds(const char* pattern, Handle name) {
  // With the name "index.html", ".htm" is found at 5 and ends at 9, not at 10, so it fails;
  // ".html" ends at 5 + 5 = 10 and matches. This keeps a short extension from claiming a longer
  // one.
  const int32_t length = int32_t(std::strlen(pattern));
  // The rows with an empty type would otherwise be compared as a pattern.
  if (length == 0) return false;
  const int32_t at = FindTextInHandle(pattern, name);
  return at >= 0 && at + length == HandleByteSize(name);
}

// The status of NativeFolderPath is dropped; ResolveWebFolder and FolderPathText take an empty
// path as the failure.
std::string NativeFolderOf(int16_t volume, int32_t folder) {
  std::string path;
  NativeFolderPath(volume, folder, &path);
  return path;
}

// The folder reference of an existing POSIX folder; false when no drive holds it.
bool FolderRefOfNative(const std::string& path, int16_t* volume, int32_t* folder) {
  std::string windows;
  if (WindowsFromNativePath(path, &windows) != 0 || windows.empty()) return false;
  *volume = VolumeOfDrive(windows[0]);
  *folder = FolderIdOfNativePath(path);
  // Both outputs have been written by now even if the answer is false, so callers pass locals and
  // copy them to the web folder globals only on true.
  return *volume != 0 && *folder != 0;
}

std::string StructureFolderPath() {
  return NativeFolderOf(StructureFileSpec.volume, StructureFileSpec.folderId);
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The negative volume also keeps ResolveWebFolder from starting a relative walk here; it then
// starts at the structure file's folder.
void MarkWebFolderInvalid() {
  WebFolderVolume = kInvalidWebVolume;
  WebFolderId = kInvalidWebFolder;
}

}  // namespace

// Only the exact language ids listed are known; any other, such as 1031, gives -1. The result is
// an intermediate kind that DefaultWebCharSet maps on, not a WebCharSet value.
int32_t LanguageToScriptKind(int32_t language) {
  switch (language) {
    case 1041: return 1;
    case 1028: return 2;
    case 1042: return 4;
    case 1025: case 2049: return 5;
    case 1037: return 6;
    case 1032: return 7;
    case 1026: case 1049: case 1058: case 1059: return 8;
    case 1029: case 1038: case 1045: case 1051: case 1061: case 1062: case 1063: return 9;
    case 1050: case 1060: return 10;
    case 1055: return 16;
    default: return -1;
  }
}

// Assembling the number by shifts and then applying htonl gives the same bytes in memory on either
// byte order: 127, 0, 0, 1 becomes 0x7F000001 and is laid out again as 127, 0, 0, 1.
uint32_t WebListenAddressOfBytes(const uint8_t bytes[4]) {
  return htonl(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
}

int32_t DefaultWebCharSet() {
  // The language id is the low 16 bits of the locale id; the mask removes the sort order above it.
  // For 1045 the kind is 9 and the character set 6. Kinds without a case here, 10 and -1 among
  // them, give 0.
  switch (LanguageToScriptKind(int32_t(win::GetUserDefaultLCID() & 0xFFFF))) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 8;
    case 6: return 10;
    case 7: return 9;
    case 8: return 7;
    case 9: return 6;
    case 16: return 11;
    default: return 0;
  }
}

void ClampWebProcessLimits() {
  if (WebMaxTasks < 10) WebMaxTasks = 10;
  if (WebMaxTasks > 32000) WebMaxTasks = 32000;
  // Runs after WebMaxTasks has its final value. With WebMaxTasks 20, WebIdleMax 50 and WebIdleKeep
  // 30, both idle limits become 20. WebIdleKeep is compared only when WebIdleMax had to be
  // lowered.
  if (WebMaxTasks < WebIdleMax) {
    WebIdleMax = WebMaxTasks;
    if (WebIdleMax < WebIdleKeep) WebIdleKeep = WebIdleMax;
  }
}

void LoadWebSettings() {
  ReadWebConnectionLimits();
  ReadWebSessionLimits();
  for (const WebSettingLong& s : kWebLongSettings) *s.value = ResReadLong(s.type, s.id, s.fallback);
  // The text defaults go in first, so a text resource that cannot be read simply leaves its
  // default standing.
  Str255 defaultFolder;
  GetIndexedString(defaultFolder, kWebStringList, kWebFolderNameItem);
  std::memcpy(WebPath, defaultFolder, size_t(defaultFolder[0]) + 1);
  SetPText(WebHomePage, "index.html");
  SetPText(vSoapServiceName, "A_WebService");
  SetPText(vSoapNamespace, kDefaultSoapNamespace);
  vSoapPrefix[0] = 0;
  for (const WebSettingText& s : kWebTextSettings) {
    // Read into a local so that a failed read cannot disturb the default already in the global;
    // only the length byte and the text are copied over.
    Str255 text;
    if (ResReadBytes(s.type, -1, text, 256, true) == 0) std::memcpy(s.value, text, size_t(text[0]) + 1);
  }
  uint8_t address[4] = {};
  WebListenAddress = 0;
  // Stored in network order; the global keeps what the socket layer takes.
  if (ResReadBytes(FourCC("webl"), -1, address, 4, true) == 0) {
    WebListenAddress = WebListenAddressOfBytes(address);
  }
  // The fallback -1 stands for "nothing stored" and leads to the system's language; a stored 0 is
  // kept.
  WebCharSet = ResReadLong(FourCC("cset"), -1, -1);
  if (WebCharSet < 0) WebCharSet = DefaultWebCharSet();
  // The default depends on WebCharSet, so this must follow its final value: 1 for a character set
  // above 0, else 0.
  WebExtChars = ResReadLong(FourCC("xchr"), -1, WebCharSet > 0 ? 1 : 0);
  // Both tables start as the identity mapping, which is what character sets 0 to 3 and 5 to 11
  // keep.
  for (int32_t i = 0; i < 256; ++i) WebInTable[i] = WebOutTable[i] = uint8_t(i);
  if (WebCharSet == 4 || WebCharSet > 11) {
    // The cap keeps the resource ids within 16 bits: 16000 gives -32008 and -32009. Character set
    // 4 reads -16 for input and -17 for output, with -1 and -2 as the general tables.
    const int16_t n = int16_t(WebCharSet > 16000 ? 16000 : WebCharSet);
    ReadTable(WebInTable, int16_t(-(2 * n + 8)), -1);
    ReadTable(WebOutTable, int16_t(-(2 * n + 9)), -2);
  }
  ClampWebProcessLimits();
}

// Clamps the live globals, not copies, before writing. A failed write does not stop the rest:
// every setting is attempted and the first error is returned, 0 if there was none.
int16_t SaveWebSettings() {
  ClampWebProcessLimits();
  int16_t first = 0;
  auto note = [&first](int16_t error) {
    if (first == 0) first = error;
  };
  for (const WebSettingLong& s : kWebLongSettings) note(ResWriteLong(s.type, s.id, *s.value));
  note(ResWriteLong(FourCC("cset"), -1, WebCharSet));
  note(ResWriteLong(FourCC("xchr"), -1, WebExtChars));
  for (const WebSettingText& s : kWebTextSettings) note(ResWriteBytes(s.type, -1, s.value, 256, true));
  // The reverse of WebListenAddressOfBytes: back to host order, then split from the highest byte
  // down.
  const uint32_t host = ntohl(WebListenAddress);
  const uint8_t address[4] = {uint8_t(host >> 24), uint8_t(host >> 16), uint8_t(host >> 8), uint8_t(host)};
  note(ResWriteBytes(FourCC("webl"), -1, address, 4, true));
  return first;
}

// The name is compared without regard to case. The three settings outside the tables are tested
// last, and for an unknown name the place is left untouched.
bool FindWebSetting(const char* name, WebSettingPlace* place) {
  for (const WebSettingLong& s : kWebLongSettings) {
    if (strcasecmp(s.name, name) == 0) {
      *place = WebSettingPlace{s.type, s.id, WebSettingForm::kLong};
      return true;
    }
  }
  for (const WebSettingText& s : kWebTextSettings) {
    if (strcasecmp(s.name, name) == 0) {
      *place = WebSettingPlace{s.type, -1, WebSettingForm::kText};
      return true;
    }
  }
  if (strcasecmp(name, "WebCharSet") == 0) *place = WebSettingPlace{FourCC("cset"), -1, WebSettingForm::kLong};
  else if (strcasecmp(name, "WebExtChars") == 0) *place = WebSettingPlace{FourCC("xchr"), -1, WebSettingForm::kLong};
  else if (strcasecmp(name, "WebListenAddress") == 0) *place = WebSettingPlace{FourCC("webl"), -1, WebSettingForm::kAddress};
  else return false;
  return true;
}

// The table is tried in order and the first prefix found at position 0 decides. Flags are set on
// every path, also when the class is kUrlClassNone.
int16_t UrlClassOf(Handle url, int16_t* flags) {
  for (const WebUrlClassRow& row : kWebUrlClasses) {
    if (FindTextInHandle(row.prefix, url) == 0) {
      *flags = row.flags;
      return row.urlClass;
    }
  }
  // Here "/cgi-bin/" may stand anywhere, so "/shop/cgi-bin/run" is sessionless too, although the
  // table row matches only at the start.
  if (FindTextInHandle("/cgi-bin/", url) >= 0) {
    *flags = 3;
    return kUrlClassSessionless;
  }
  *flags = 1;
  return kUrlClassNone;
}

// Method, session index and page are both input and output: the caller passes what the request
// said and gets back what is to be used. Sessionless is left unchanged in just one case, the URL
// "/" with WebNoContext set.
void ClassifyUrl(Handle url, int16_t* method, int32_t* sessionIndex, int32_t* page, uint8_t* keepUrl,
                 WebRequest* request) {
  *keepUrl = 0;
  // SOAP posts and methods other than GET and POST skip the URL classes altogether, and the method
  // is kept as it came.
  if ((*method == kMethodPost && request->SoapAction) || (*method != kMethodGet && *method != kMethodPost)) {
    *sessionIndex = 0;
    *page = 0;
    request->Sessionless = 1;
    return;
  }
  int16_t flags = 1;
  const int16_t urlClass = UrlClassOf(url, &flags);
  if (urlClass == kUrlClassNone) *method = kMethodGet;
  // A POST survives only if the class allows it and the session index is not negative. A POST to
  // "/QZHome" (flags 1) goes on as a GET, while one to "/QZAction" (flags 3) with index 0 stays a
  // POST.
  if (*method == kMethodPost && !((flags & 2) && *sessionIndex >= 0)) *method = kMethodGet;
  switch (urlClass) {
    // The index -2 sets static resources apart from both 0, no session, and the real sessions from
    // 1 up.
    case kUrlClassStatic:
      *sessionIndex = -2;
      *page = 0;
      request->Sessionless = 0;
      break;
    case kUrlClassMethod:
      // Without a session the page is cleared and keepUrl is raised; with one, index and page pass
      // through unchanged.
      if (*sessionIndex == 0) {
        *page = 0;
        *keepUrl = 1;
      }
      request->Sessionless = 0;
      break;
    case kUrlClassSession: request->Sessionless = 0; break;
    case kUrlClassSessionless:
      *sessionIndex = 0;
      *page = 0;
      request->Sessionless = 1;
      break;
    case kUrlClassRefresh:
      request->Sessionless = 0;
      // Only a real session, index 1 or more, has a current page to look up.
      if (*sessionIndex >= 1 && sessionPageNumber) *page = sessionPageNumber(*sessionIndex);
      break;
    case kUrlClassAction: request->Sessionless = *sessionIndex == 0 ? 1 : 0; break;
    default: {
      *sessionIndex = 0;
      *page = 0;
      const int32_t size = url ? HandleByteSize(url) : 0;
      // The search starts six bytes before the end, so only a final ".class" counts. It is tested
      // first because such a file is sessionless whatever WebNoContext says.
      if (size >= 6 && FindBytes(".class", 6, url, size - 6) == size - 6) {
        request->Sessionless = 1;
      } else if (size == 1 && (*url)[0] == '/') {
        if (!WebNoContext) request->Sessionless = 0;
      } else {
        request->Sessionless = WebNoContext ? 1 : 0;
      }
    }
  }
}

// Returns the kind of the first matching row. A result of 0 does not mean the type is unknown:
// ".css" gives "text/css" with kind 0. With no match the type is empty and the kind 0.
int32_t GetMimeType(Handle name, char* mimeType) {
  if (mimeType) mimeType[0] = 0;
  if (!name) return 0;
  for (const WebMimeRow& row : kWebMimeRows) {
    // The name may also be a MIME type: "image/gif" finds the ".gif" row through its second
    // column.
    if (FirstOccurrenceEnds(row.extension, name) || FirstOccurrenceEnds(row.type, name)) {
      if (mimeType) std::strcpy(mimeType, row.type);
      return row.kind;
    }
  }
  return 0;
}

OSErr FolderPathText(int16_t volume, int32_t folder, StringPtr destination) {
  destination[0] = 0;
  std::string path = NativeFolderOf(volume, folder);
  if (path.empty()) return -120;
  if (path.back() != '/') path += '/';
  // Tested after the final "/" is added, because a Pascal string holds at most 255 characters: a
  // path of 255 without the slash is refused.
  if (path.size() > 255) return -37;
  destination[0] = uint8_t(path.size());
  std::memcpy(destination + 1, path.data(), path.size());
  return 0;
}

// Builds the folder as a POSIX path, element by element, and converts it to a reference only at
// the end. The web folder globals change only on success; any error leaves them as they were. The
// caller keeps ownership of the path passed in.
int16_t ResolveWebFolder(Handle path) {
  if (!path) return -109;
  const int32_t size = HandleByteSize(path);
  const bool absolute = size > 0 && (*path)[0] == '/';
  std::string folder;
  // A relative path starts at the current web folder if there is a valid one, else at the
  // structure file's folder.
  if (!absolute && WebFolderVolume > 0) folder = NativeFolderOf(WebFolderVolume, WebFolderId);
  if (folder.empty()) folder = StructureFolderPath();
  if (folder.empty()) return -120;
  if (absolute) {
    // The first element names a volume: its drive's root.
    int32_t position = -1;
    Handle volumeName = NextUrlSegment(path, &position);
    const int32_t length = volumeName ? HandleByteSize(volumeName) : 0;
    const char letter = length >= 1 ? (*volumeName)[0] : 0;
    // The volume may be written "C" or "C:", so "/C:/web" starts at the root of drive C. The test
    // must be finished before the handle is released on the next line.
    const bool drive = length >= 1 && VolumeOfDrive(letter) != 0 && (length == 1 || (length == 2 && (*volumeName)[1] == ':'));
    MemDisposeHandle(volumeName);
    if (!drive) return -35;
    folder = DriveRoot(letter);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // From here path is a handle of this function's own, the part after the volume, and it is
    // released after the walk; a relative path stays the caller's.
    Handle rest = HandleSlice(path, position, size - 1);
    const int16_t error = rest ? 0 : -108;
    if (error) return error;
    path = rest;
  }
  int32_t position = -1;
  int16_t error = 0;
  for (;;) {
    Handle element = NextUrlSegment(path, &position);
    if (!element) break;
    const std::string name(*element, size_t(HandleByteSize(element)));
    MemDisposeHandle(element);
    if (name.empty()) {
      // Empty elements come from doubled or final slashes: "a//b" walks like "a/b", and the
      // position test ends the loop after a trailing one.
      if (position >= HandleByteSize(path)) break;
      continue;
    }
    // Both names go up one level: "/srv/app" is cut at 4 to "/srv", and "/srv", whose only slash
    // is at 0, becomes "/". At the root it stays "/".
    if (name == ".." || name == "__") {
      const size_t cut = folder.find_last_of('/');
      if (cut != std::string::npos && cut > 0) folder.erase(cut);
      else folder = std::string(1, '/');
    } else if (name.find('\\') != std::string::npos || name == ".") {
      error = -120;
    } else {
      // The root is taken as empty so that the first element gives "/web" and not "//web".
      std::string next = folder == "/" ? std::string() : folder;
      next.append("/").append(name);
      // Each level must exist before the next is appended, so the walk stops at the first missing
      // folder.
      if (!IsFolder(next)) error = -120;
      else folder = next;
    }
    if (error || position >= HandleByteSize(path)) break;
  }
  if (absolute) MemDisposeHandle(path);
  if (error) return error;
  int16_t volume = 0;
  int32_t id = 0;
  if (!FolderRefOfNative(folder, &volume, &id)) return -120;
  WebFolderVolume = volume;
  WebFolderId = id;
  return 0;
}

void ForgetWebFolderPath() {
  rememberedWebPath[0] = 0;
  webPathRemembered = false;
}

void SetUpWebFolder(uint8_t create) {
  if (webPathRemembered && rememberedWebPath[0] == WebPath[0] &&
      std::memcmp(rememberedWebPath + 1, WebPath + 1, WebPath[0]) == 0) {
    // An unchanged setting keeps the earlier result, a failed one included, until WebPath changes
    // or ForgetWebFolderPath is called.
    return;
  }
  std::memcpy(rememberedWebPath, WebPath, size_t(WebPath[0]) + 1);
  webPathRemembered = true;
  // An empty path and a lone "/" both mean the structure file's own folder, without a walk.
  if (WebPath[0] == 0 || (WebPath[0] == 1 && WebPath[1] == '/')) {
    int16_t volume = 0;
    int32_t id = 0;
    if (FolderRefOfNative(StructureFolderPath(), &volume, &id)) {
      WebFolderVolume = volume;
      WebFolderId = id;
    } else {
      MarkWebFolderInvalid();
    }
  } else {
    // Cleared so that ResolveWebFolder starts a relative path at the structure file's folder and
    // not at the previous web folder.
    WebFolderVolume = 0;
    WebFolderId = 0;
    Handle path = PStrToHandle(WebPath);
    int16_t error = path ? ResolveWebFolder(path) : -108;
    // Only a plain name without separators may be created, which puts the new folder directly
    // beside the structure file. A path of several elements that does not resolve stays an error.
    if (error != 0 && create && path && FindByte('/', path, 0) < 0 && FindByte('\\', path, 0) < 0) {
      const std::string base = StructureFolderPath();
      const std::string name(*path, size_t(HandleByteSize(path)));
      const std::string folder = base + "/" + name;
      // mkdir also fails when something of that name exists already, so the index page is written
      // only into a folder made just now.
      if (!base.empty() && name != "." && name != ".." && mkdir(folder.c_str(), 0755) == 0) {
        error = ResolveWebFolder(path);
        Handle page = GetWebPageResource(1);
        // The start page is an extra: if the resource is missing or the file cannot be opened, the
        // folder is still the web folder.
        if (error == 0 && page) {
          const std::string index = folder + "/index.html";
          if (FILE* file = std::fopen(index.c_str(), "wb")) {
            std::fwrite(*page, 1, size_t(HandleByteSize(page)), file);
            std::fclose(file);
          }
        }
      }
    }
    MemDisposeHandle(path);
    if (error != 0) MarkWebFolderInvalid();
  }
  if (!create) PageCacheReset();
}

// The destination is an empty string whenever the path cannot be built, and a result that is too
// long is cut to size - 1 characters plus the terminator. A size of 0 or less leaves the
// destination untouched.
void UrlToLocalPath(const char* url, char* destination, int32_t size) {
  if (size <= 0) return;
  destination[0] = 0;
  Str255 folder;
  if (FolderPathText(WebFolderVolume, WebFolderId, folder)) return;  // no web folder: no local path
  Handle raw = MemNewHandleQuiet(int32_t(std::strlen(url)));
  if (!raw) return;
  std::memcpy(*raw, url, std::strlen(url));
  Handle decoded = UrlDecode(raw);
  MemDisposeHandle(raw);
  std::string text(reinterpret_cast<const char*>(folder + 1), folder[0]);
  // The folder path already ends in "/". If decoding gives no handle, the result is the folder
  // alone.
  if (decoded) text.append(*decoded, size_t(HandleByteSize(decoded)));
  MemDisposeHandle(decoded);
  if (text.size() >= size_t(size)) text.resize(size_t(size) - 1);
  // Runs over the whole text, so the separators of the folder part are turned as well as those of
  // the URL.
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  std::memcpy(destination, text.c_str(), text.size() + 1);
}

const char* GetDefaultBrowserPath() { return "xdg-open"; }

void OpenUrlInBrowser(const char* url) {
  // The address is the opener's one argument, never shell text; an address
  // the opener would take for an option is refused, and a server without a
  // display only logs it. The opener hands "mailto:" URLs to the mail program.
  if (url == nullptr) return;
  if (strncasecmp(url, "mailto:", 7) == 0) win::ShellOpenAddress("open", url, win::SW_HIDE);
  else win::ShellOpenAddress(nullptr, url, win::SW_SHOWNORMAL);
}
