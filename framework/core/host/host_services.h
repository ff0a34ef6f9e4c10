// The host bridge's environment services: folders and paths, the user and
// host settings, message boxes and help tips, the tool bar, picture and text
// services, compression, plug-in areas, and the backup and log services.
//
// Each is one host call (entry_param_block.h) and answers its failure value
// (false, 0, null, an emptied string) when the host reports an error at +270
// or a needed result is null. Data the host only reads is copied into a new
// handle first, freed after the call whatever the outcome. New framework
// objects handed back (VFolder, VFile, strings) are the caller's to delete.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "platform/base/types.h"

class VString;
class VFolder;
class VFile;
class VResFileBase;

// Paths, folders, the user and host settings.
void ApplicationPath(VString* path);
void HostFolderPath(VString* path);
void HostFilePath(VString* path);
// The host's file (or, with host flag D, the application's) path cut after
// its last backslash.
void HostFileFolder(VString* path);
bool HasBackslash(const VString* text);
VFolder* StructureFolder();
// The folder of the host's file, else the structure's, ending with a
// backslash; empty when neither is known.
void HostFileOrStructureFolder(VString* folder);
VFolder* FolderByKind(int32_t kind, uint8_t flag);
VString* CurrentUserName();
int16_t CurrentUserNumber();
// Name n (1-based) of the host's first user list, else "Unknow".
void UserName(VString* name, int32_t n);
int32_t HostLook();
int32_t HostSetting426();
int32_t HostValue432();
void HostValues531(int32_t* out1, int32_t* out2);
bool IsServerNormal();
void SetServerMode(int16_t mode);
void* SharedService();
OSErr ReleaseSharedService(void* object);
OSErr SetSharedService(void* object);
int32_t HostQuery80();
OSErr HostCall65();

// Message boxes, help tips, text requests and the tool bar.
void HostAlert(const VString* text);
bool HostConfirm(const VString* text);
// Item `index` of 'STR#' `id` of the file; nothing shown and false when it is
// empty.
bool AlertFromResource(VResFileBase* file, int16_t id, int16_t index);
bool ConfirmFromResource(VResFileBase* file, int16_t id, int16_t index);
// frame: the frame's origin and size in its window; where, when given, a
// point relative to the frame.
void ShowTip(const VString* text, const Rect& frame, const Point* where);
// An area object's name and a flag (entry code 306): the area asks the host
// for the focus of its form object.
void AreaObjectFocus(const VString* objectName, bool flag);
// The host's Edit menu (entry code 307): items 1 and 3 to 7 enabled by the
// flag bits 1, 4, 8, 16, 32 and 64; item 1 retitled with a non-empty undo
// text (255 characters at most; the redo text 80).
void SetEditMenuState(int32_t flags, const VString* undoText, const VString* redoText);
bool RequestText(const VString* prompt, VString* value, const VString* text1, const VString* text2, bool preset);
void ToolbarInfo(uint8_t* shown, int16_t* height);
void HideToolbar();
void ShowToolbar();
void ShowToolbarIfHidden();

// Pictures, shapes and text.
Handle PictureToEMF(Handle hostPicture);
Handle PictureToWMF(Handle hostPicture);
constexpr int32_t kShapeRecordSize = 180;
bool RectRecord(const int32_t object[2], const Rect& rect, int32_t value, intptr_t extra, uint8_t* out);
bool RegionRecord(const int32_t object[2], Handle hostRegion, int32_t value, intptr_t extra, uint8_t* out);
// -1, 0 or 1 for text1 against text2; the text holding the wildcard "@" is
// sent second and the answer inverted back.
int32_t CompareTexts(const uint8_t* text1, int32_t length1, const uint8_t* text2, int32_t length2);
void DrawTextInRect(const VString* text, int32_t a, int32_t b, int32_t c, int32_t d, int16_t options);
// The resulting size, 0 when the host is short of memory or refuses.
int32_t Compress(int32_t method, void* source, void* destination, int32_t size);
int32_t Expand(int32_t method, void* source, void* destination, int32_t size);
// The order list's first two longs become routine and value; a framework
// handle from the host's answer, or null.
Handle ApplyOrder(Handle list, int32_t routine, int32_t value);

// Plug-in area objects.
void* AreaValue(void* area);
void* FindArea(void* key);
void SetAreaValue(void* area, void* handle);

// Backup and log services.
constexpr int32_t kLogInfoSize = 36;
void LogInfo(uint8_t* buffer);
void LogName(VString* name);
VFile* LogFile();
void StopLog142(const VString* name);
void StopLog152(const VString* name);
bool IsSuspended();
// The two markers the host knows: the second also restarts the process it
// keeps on suspension (and its twin on resumption).
constexpr int32_t kSuspendMarker = FourCC("susp");
constexpr int32_t kSuspendRestartMarker = FourCC("srst");
OSErr SuspendAll(int32_t marker);
OSErr ResumeAll(int32_t marker);
OSErr SetHostFlag107();
OSErr ClearHostFlag108();
int32_t LogRecordFieldType(int16_t table, int16_t field, const void* data, int32_t size);
void LogRecordFieldText(int16_t table, int16_t field, const void* data, int32_t size, VString* text);
void LogRecordFieldBytes(int16_t table, int16_t field, const void* data, int32_t size, VString* bytes);
void ClientRecordOperation(int32_t kind, const void* data, int32_t size);

// Host list objects (entry codes 519 to 527 and 530). The host serves none
// of these codes: each operation fails or does nothing, as the calls say.
class VHostList : public VObject {
 public:
  explicit VHostList(int16_t kind) : kind_(kind) {}
  ~VHostList() override;
  bool Refresh();
  bool AddEntry(int16_t value1, int16_t value2, uint8_t value3, uint8_t value4);
  bool Replace(int32_t value, intptr_t object);
  void Dispose();
  void ReadBytes(VString* text);
  // "SHOW", "HIDE", "STAT" (state 0..4), "TITL", "REPT" on an item.
  void Show(int32_t item1, int32_t item2, bool show);
  void SetState(int32_t item1, int32_t item2, int16_t state);
  void SetTitle(int32_t item1, int32_t item2, const VString* title);
  void SetRepeat(int32_t item1, int32_t item2, uint8_t flag);
  void* GetHandle() const { return handle_; }

 private:
  // Entry code 530 with the selector and the item; nothing without a handle.
  void SetProperty(int32_t selector, int32_t item1, int32_t item2, int32_t state, uint8_t flag,
                   const VString* title);

  int16_t kind_;
  void* handle_ = nullptr;
};

// A list kind and pairs of longs in a framework handle: {kind at +8, pair
// count at +10, pairs from +12}, one pair more per addition.
class VOrderList : public VObject {
 public:
  explicit VOrderList(int16_t kind);
  ~VOrderList() override;
  bool AddPair(int32_t first, int32_t second);
  int16_t PairCount() const;
  Handle GetHandle() const { return pairs_; }

 private:
  Handle pairs_ = nullptr;
};
