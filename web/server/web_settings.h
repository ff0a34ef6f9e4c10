// The web server's settings (resources of the database loaded into globals),
// the character tables they choose, the URL classes, the MIME types by file
// extension and the web folder.
//
// Contract:
// - LoadWebSettings reads every setting (a missing or short resource gives
//   the default), builds WebInTable/WebOutTable and clamps the process
//   limits; SaveWebSettings writes them back after the same clamping.
//   'webl' (the listen address) is stored big-endian, network order, and
//   the global keeps what the socket layer is handed.
// - The web folder is a folder reference of the file layer; the default one
//   (WebFolderVolume/WebFolderId) is what every web request starts from.
//   A folder that cannot be resolved is marked volume -1, folder 1.
// - Paths inside the web folder are resolved by ResolveWebPath (web_path.h),
//   never here: the folder walk of ResolveWebFolder serves only the setting.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "web/web.h"

struct WebRequest;

// Settings (defaults of a database without web resources).
extern int32_t xtimeoutw;        // ticks; kNoSessionTimeout never times out
extern int32_t WebCharSet;       // url_decode.h keeps its definition
extern int32_t WebExtChars;
extern int32_t WebCookies;
extern Str255 WebPath;
extern int32_t WebVars;
extern int32_t WebCache;         // bytes
extern Str255 WebHomePage;
extern int32_t WebQuzenPass;
extern int32_t WebDvPass;
extern int32_t WebGenUser;
extern int32_t WebJSControl;
extern int32_t WebNoContext;
extern int32_t WebLog;
extern uint32_t WebListenAddress;
extern int32_t WebIdleKeep;      // idle processes that outlive a quiet wait
extern int32_t WebIdleMax;       // most idle web processes kept
extern int32_t WebMaxTasks;      // 10..32000
extern int32_t MaxRequestSize;
extern int32_t vSoapAllow;
extern Str255 vSoapServiceName;
extern Str255 vSoapNamespace;
extern Str255 vSoapPrefix;
extern int32_t WebAllowQZConnect;
extern int32_t WebSSL;

extern uint8_t WebInTable[256];
extern uint8_t WebOutTable[256];

// The default web folder.
extern int16_t WebFolderVolume;
extern int32_t WebFolderId;
constexpr int16_t kInvalidWebVolume = -1;
constexpr int32_t kInvalidWebFolder = 1;

// The listen address stored in 'webl' (four bytes, network order) as the
// global keeps it for the socket layer.
uint32_t WebListenAddressOfBytes(const uint8_t bytes[4]);
// The web character set that the system's language suggests.
int32_t DefaultWebCharSet();
void LoadWebSettings();
int16_t SaveWebSettings();
// Where a setting above is kept (FindWebSetting): web/web.h.
// Lowers WebIdleMax and WebIdleKeep to a lowered WebMaxTasks; WebMaxTasks is
// kept within 10..32000 first.
void ClampWebProcessLimits();

// URL classes.
constexpr int16_t kUrlClassStatic = 0;
constexpr int16_t kUrlClassMethod = 1;
constexpr int16_t kUrlClassSession = 2;
constexpr int16_t kUrlClassSessionless = 3;
constexpr int16_t kUrlClassRefresh = 5;
constexpr int16_t kUrlClassAction = 6;
constexpr int16_t kUrlClassNone = -1;
// The class and flags of a URL by the table alone (no method rules).
int16_t UrlClassOf(Handle url, int16_t* flags);
// The session process's current page (class 5); installed by the sessions.
extern int32_t (*sessionPageNumber)(int32_t sessionIndex);
void ClassifyUrl(Handle url, int16_t* method, int32_t* sessionIndex, int32_t* page,
                 uint8_t* keepUrl, WebRequest* request);

// Kind bits of GetMimeType.
constexpr int32_t kMimeTaggedPage = 16;
constexpr int32_t kMimeImage = 32;
constexpr int32_t kMimeXml = 64;
constexpr int32_t kMimeServerParsed = 128;
constexpr int32_t kMimeCgi = 256;
constexpr int32_t kMimeIsapi = 512;
constexpr int32_t kMimeScript = 1024;
constexpr int32_t kMimeAsyncCgi = 2048;
// mimeType (may be null) receives the type with its terminator; 64 bytes do.
int32_t GetMimeType(Handle name, char* mimeType);

// Resolves the WebPath setting into the default web folder (by the web
// folder rules); with `create` a missing one-element folder is made beside
// the structure file with an index.html from 'Html' 1.
void SetUpWebFolder(uint8_t create);
// Forgets the remembered path so that the next set-up resolves again.
void ForgetWebFolderPath();
// Walks a folder path ("/" separators) from the structure file's folder (or
// the current web folder for a relative path); the result becomes the
// default web folder.
int16_t ResolveWebFolder(Handle path);
// The folder's full path with "/" separators and a final "/".
OSErr FolderPathText(int16_t volume, int32_t folder, StringPtr destination);
// The web folder's path followed by the decoded URL, "/" turned into "\".
void UrlToLocalPath(const char* url, char* destination, int32_t size);
// The program that opens http URLs ("xdg-open" here).
const char* GetDefaultBrowserPath();
// Hands a URL to the default browser (or mail program for "mailto:") as the
// opener's one argument, never through a shell; without a display, or for an
// empty address or one beginning with "-", it is only logged.
void OpenUrlInBrowser(const char* url);
