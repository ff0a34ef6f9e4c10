// VDialQZ: a dialog whose layout is a form of the host, addressed by name.
// The host builds the dialog, draws it and runs its event loop; the object
// fills and reads the form's objects by name, reacts to their events through
// its virtual operations and decides when the dialog ends. It runs modally
// (DoModal) or as a window of its own (ShowModeless).
//
// Every VDialQZ is in the open-dialog list (gOpenDialogs) from construction
// to destruction, and the host dialog's user value (entry codes 258, 259)
// points back to it, so the host's call-backs find it by its reference.
//
// The opened dialog's window is read with entry code 262 on the dialog
// reference, which answers the window's 32-bit token (WindowFromToken).
//
// State: 0 closed, 1 preparing, 2 open, 3 open inside an update batch.
// Object setters open a batch (entry code 226) and the loops close it after
// each event (227), so a series of changes is drawn once. A dialog may be
// opened again after it has closed.
//
// Object operations (vdial_qz_objects.cpp) send +272 the host dialog and
// +310 the object name as it is given (a zero-terminated 8-bit text, cut to
// 81 characters). Getters answer 0, -1, null or an emptied string when the
// host fails; setters answer the host's error, and a fill stops at its
// first refusal. Objects handed back are the caller's.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/host/varea_event.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vchain_list.h"

class VArrayValue;
class VDialQZ;
class VHostFrame;
class VPicture;
class VPictureArray;
class VString;
class VStringArray;
class VValue;
struct EntryParamBlock;
struct EventRecord;
struct WindowRecord;

// Messages the owner receives around a modal run.
constexpr int32_t kDialogOpeningMessage = -998;
constexpr int32_t kDialogClosedMessage = -997;
// "DLQZ": the kind of the framework's host dialogs.
constexpr FourCharCode kDialogKindDLQZ = 0x444C515A;
// The window kind given to the host when none was set.
constexpr int32_t kNoWindowKind = -1;

// What the dialog needs of its owner: a frame's message operation.
class VDialogOwner {
 public:
  virtual uint8_t ReceiveMessage(VObject* sender, int32_t message, intptr_t argument) = 0;

 protected:
  ~VDialogOwner() = default;
};

// The framework object of a plug-in area placed on the form.
class VDialogArea : public VObject {
 public:
  virtual intptr_t AreaEvent(void* area, int32_t event, intptr_t value) = 0;
};

// Data the host gives about the object of a form event (entry code 237).
struct VFormObjectData {
  intptr_t value1;  // +276
  intptr_t value2;  // +280
  intptr_t value3;  // +284
  intptr_t value4;  // +304
  Str255 text;      // +10
};

// An object routine the host calls for a plug-in area's events.
using AreaEventProc = intptr_t (*)(void* area, const char* name, intptr_t value, int32_t event);

class VDialQZ : public VObject {
 public:
  // Gets a host dialog (entry code 200) and registers the object with it.
  VDialQZ(VDialogOwner* owner, const char* formName);
  ~VDialQZ() override;
  VDialQZ(const VDialQZ&) = delete;
  VDialQZ& operator=(const VDialQZ&) = delete;

  // Runs the dialog to its end; answers the accepted flag. A kindValue other
  // than 0 registers the window kind with the host for the run (code 408).
  bool DoModal(int32_t kindValue);
  // Opens the dialog as a window that stays open; answers the continue flag.
  bool ShowModeless(intptr_t callbackData, bool floating);
  // Closes a modeless dialog and deletes the object.
  void CloseModeless();

  // The dialog whose host reference this is, or null.
  static VDialQZ* FindDialog(intptr_t dialogReference);
  static uint8_t HandleModelessEvent(intptr_t dialogReference, EventRecord* event);
  static void FormEventCallback(intptr_t dialogReference, EventRecord* event, const char* objectName,
                                int16_t type);
  // For the creation events (16, 602) the dialog of the current port makes
  // the area's object, which is answered for the host to keep and pass back
  // as `value` with the area's later events; after event 17 it is deleted.
  // The object is the dialog's AreaObjectFor or, when that gives none, the
  // framework area of its CreateArea: then `area` is the event's
  // AreaEventBlock, which every event hands to the area. A value that is
  // none of the open dialogs' areas reaches nothing.
  static intptr_t AreaCallback(void* area, const char* name, intptr_t value, int32_t event);
  // The same road for a host that passes the block's four parts: the event
  // goes to the area the private-data slot holds (made by CreateArea from
  // a creation event).
  static intptr_t AreaRoutine(intptr_t* privateData, const uint8_t* name, Rect* rect, AreaEventRecord* record);

  // Only while no window exists. style 1..7 maps to the host's window kinds.
  void SetWindowKind(int32_t style, bool first, bool second, uint8_t flagByte);
  void SetTitle(const VString* title);
  void GetTitle(VString* title) const;
  // Screen coordinates of the content.
  void SetWindowRect(int32_t left, int32_t top, int32_t width, int32_t height);
  void GetWindowRect(int32_t* left, int32_t* top, int32_t* width, int32_t* height);
  void GetWindowSize(int32_t* width, int32_t* height);
  void Show(bool show);
  void Select();
  // -1 keeps the current width or height (the host is sent the size to
  // take, both parts given).
  void ResizeWindow(int32_t width, int32_t height);
  // The menu pops up as a native menu at (h, v) of the window's content or,
  // with an object name, of that object's rectangle, with the item checked;
  // answers (menu id << 16) | item, or 0 when nothing was chosen.
  int32_t PopUpMenu(Handle menu, int32_t h, int32_t v, const char* objectName, int16_t item);

  void BeginUpdate();
  void EndUpdate();
  int16_t GetDialogOption();
  void SetDialogOption(int32_t value);

  intptr_t GetDialogReference() const { return dialog_; }
  WindowRecord* GetWindowRecord() const { return window_; }
  uint8_t GetState() const { return state_; }
  bool IsAccepted() const { return accepted_ != 0; }
  bool ShouldContinue() const { return continue_ != 0; }

  // --- form objects (vdial_qz_objects.cpp) ---------------------------------
  [[nodiscard]] OSErr SetObjectLong(const char* name, int32_t value);
  int32_t GetObjectLong(const char* name);
  [[nodiscard]] OSErr SetObjectReal(const char* name, double value);
  double GetObjectReal(const char* name);
  // mode 0 or 1; tag 1 real, 4 date (from the value), 5 no value.
  [[nodiscard]] OSErr SetObjectTypedValue(const char* name, int32_t mode, int32_t tag, const VValue* value);
  [[nodiscard]] OSErr SetObjectDate(const char* name, const VValue* date);
  [[nodiscard]] OSErr SetObjectText(const char* name, const VString* text);
  [[nodiscard]] OSErr SetObjectPString(const char* name, ConstStringPtr text);
  [[nodiscard]] OSErr SetObjectEmptyText(const char* name);
  void GetObjectText(const char* name, VString* text);
  void GetDialogText(VString* text);
  [[nodiscard]] OSErr ClearObjectText(const char* name);
  [[nodiscard]] OSErr SetObjectItemText(const char* name, int32_t item, const VString* text);
  [[nodiscard]] OSErr SetObjectItemPString(const char* name, int32_t item, ConstStringPtr text);
  void GetObjectItemText(const char* name, int32_t item, VString* text);
  [[nodiscard]] OSErr FillObjectItems(const char* name, const VListOf<VString*>* list);
  // Empties the object and sets its items 1 to count from the array.
  [[nodiscard]] OSErr SetTextArray(const char* name, const VStringArray* texts);
  void GetObjectTextHandle(const char* name, VString* text);
  [[nodiscard]] OSErr SetObjectTextHandle(const char* name, const VString* text);
  [[nodiscard]] OSErr ClearObjectContent(const char* name);
  [[nodiscard]] OSErr StoreObjectText80(const char* name, const VString* text);
  [[nodiscard]] OSErr StoreObjectText(const char* name, const VString* text);
  // The caller's handle, grown by the host picture form's 6 zero bytes; the
  // host copies it, so it stays the caller's to free.
  [[nodiscard]] OSErr SetObjectValue(const char* name, Handle handle);
  // Nothing is sent for a value that holds no picture data.
  [[nodiscard]] OSErr SetObjectPicture(const char* name, const VValue* picture);
  // The current item of the array.
  [[nodiscard]] OSErr SetObjectPicture(const char* name, const VPictureArray* pictures);
  // The clipboard's 'PICT' data; nothing is sent when it has none.
  [[nodiscard]] OSErr SetObjectPictureFromClipboard(const char* name);
  VValue* GetObjectValue(const char* name);
  VPicture* GetObjectPicture(const char* name);
  bool GetDialogPictureBytes(VString* bytes);
  void GetObjectRect(const char* name, Rect* rect);
  [[nodiscard]] OSErr SetObjectRect(const char* name, const Rect* rect);
  [[nodiscard]] OSErr EnableObject(const char* name, bool enable);
  [[nodiscard]] OSErr SetObjectFlag(const char* name, uint8_t value);
  [[nodiscard]] OSErr SetObjectOption(const char* name, uint8_t option);
  [[nodiscard]] OSErr SetObjectByte(const char* name, uint8_t value);
  [[nodiscard]] OSErr SetObjectState260(const char* name, uint8_t value);
  [[nodiscard]] OSErr SendObjectState416(const char* name);
  [[nodiscard]] OSErr SelectObjectText(const char* name, int32_t start, int32_t end);
  [[nodiscard]] OSErr SetObjectPair406(const char* name, int32_t a, int32_t b);
  int32_t GetObjectArrayLong(const char* name, int32_t element);
  double GetObjectArrayReal(const char* name, int32_t element);
  [[nodiscard]] OSErr ClearObjectArray(const char* name);
  [[nodiscard]] OSErr SetObjectArrayLong(const char* name, int32_t element, int32_t value);
  [[nodiscard]] OSErr FillObjectArrayLongs(const char* name, const VArrayValue* values);
  [[nodiscard]] OSErr ClearObjectRealArray(const char* name);
  [[nodiscard]] OSErr SetObjectArrayReal(const char* name, int32_t element, double value);
  [[nodiscard]] OSErr FillObjectArrayReals(const char* name, const VArrayValue* values);
  [[nodiscard]] OSErr ClearObjectTextArray(const char* name);
  [[nodiscard]] OSErr FillTextArray(const char* name, int32_t element, const VString* text);
  [[nodiscard]] OSErr FillObjectTextArray(const char* name, const VListOf<VString*>* texts);
  void GetTextArrayElement(const char* name, int32_t element, VString* text);
  [[nodiscard]] OSErr SetArrayRange(const char* name, int16_t first, int16_t last);
  int32_t GetListObjectValue(const char* name);
  [[nodiscard]] OSErr SetObjectList241(const char* name, int32_t a, int32_t b);
  [[nodiscard]] OSErr SetObjectValues247(const char* name, int16_t a, int32_t b);
  [[nodiscard]] OSErr ObjectLongFromValue(const char* name, const VValue* value);
  void ObjectLongToValue(const char* name, VValue* value);
  [[nodiscard]] OSErr SetObjectTextFlag(const char* name, bool flag, const VString* text);
  [[nodiscard]] OSErr ObjectOperation341(const char* name);
  [[nodiscard]] OSErr ObjectOperation244(const char* name);
  [[nodiscard]] OSErr ObjectOperation245(const char* name);
  // The names of the table's fields of the types given (zero-terminated
  // field-type bytes, null for every type).
  [[nodiscard]] OSErr ObjectOperation225(const char* name, int16_t table, const uint8_t* types, bool view);
  [[nodiscard]] OSErr FillObjectWithTables(const char* name, bool view);
  // type "MENU" or "STR#".
  [[nodiscard]] OSErr FillObjectFromResource(const char* name, FourCharCode type, int16_t id);
  [[nodiscard]] OSErr BindObjectToField(const char* name, int16_t table, int16_t field, intptr_t object, bool view);
  void GetObjectField(const char* name, int16_t* table, int16_t* field, intptr_t* object, bool view);
  // The current item of the pictures; null sends no picture.
  [[nodiscard]] OSErr SetObjectArrayPicture(const char* name, int32_t element, const VPictureArray* pictures);
  // A null routine installs AreaCallback.
  [[nodiscard]] OSErr SetObjectRoutine(const char* name, AreaEventProc routine, intptr_t object);
  // The framework areas made with this dialog as owner: an area joins at
  // construction and leaves at destruction; the dialog deletes those still
  // listed with itself.
  void AddOwnedArea(VHostFrame* area);
  void RemoveOwnedArea(VHostFrame* area);
  int32_t CountOwnedAreas() const { return ownedAreas_.GetCount(); }
  // A command that one of the dialog's framework areas passes up. After it
  // the caller applies the pending object updates (EndUpdate).
  virtual uint8_t FrameCommand(VObject* sender, int32_t command, intptr_t value) { return 0; }
  // Installs ObjectRoutine on the object, so that the host's call-backs for
  // it reach ObjectCallback.
  [[nodiscard]] OSErr SetObjectCallback(const char* name);
  // The routine SetObjectCallback installs: `value` is the dialog it was
  // installed for; a dialog that no longer exists is not called.
  static intptr_t ObjectRoutine(void* area, const char* name, intptr_t value, int32_t event);
  // Tells the host that a call-back of an object was handled (code 425,
  // with neither the finish nor the cancel flag).
  void AcknowledgeObject();
  // Disables or enables the dialog's window, while another dialog runs.
  void EnableDialog(bool enable);
  // types: zero-terminated field-type bytes, null for every type; table
  // below 1: every table.
  void AttachList(const char* name, int16_t table, const uint8_t* types, uint8_t option1, uint8_t option2,
                  uint8_t option3, int32_t collapsed, bool view);
  int32_t GetObjectVariable(const char* name, int32_t a, int32_t value);
  int32_t GetObjectVariable2(const char* name, int32_t a, int32_t b, int32_t value);
  int32_t GetObjectIndex(const char* name, const VString* text, int32_t value);
  int32_t GetObject517(const char* name);
  int32_t GetObject528(const char* name);
  [[nodiscard]] OSErr SetObject529(const char* name, int32_t object);
  void CallObjectRoutine409(int32_t data, int32_t extra);
  // The dialog's loop ends, not accepted / accepted.
  void CancelDialog();
  void AcceptDialog();
  // At most 20 texts are sent.
  void SendTextItems553(bool first, const VString* const* texts, int32_t count);
  // Whether a hit object's name answers to the pattern: the same name, or,
  // for a pattern ending in "@", any name that begins with what precedes
  // the "@" ("b@" takes "b0", "b1", "bOK").
  static bool NameMatches(const char* name, const char* pattern);

 protected:
  virtual void SpareOperation() {}
  virtual bool SaveValues() { return true; }
  virtual bool Cancel(const char* name, int16_t option) { return true; }
  virtual bool Accept(const char* name, int16_t option) { return true; }
  virtual VDialogArea* AreaObjectFor(const char* areaName, int32_t event) { return CreateAreaObject(areaName); }
  // The object of the form's plug-in area of that name (the framework's
  // dialog area, VDialogAreaView, with the dialog's view in it); none by
  // default. The dialog keeps no ownership: the host's closing of the area
  // deletes it.
  virtual VDialogArea* CreateAreaObject(const char* objectName) { return nullptr; }
  // The framework area for the named object, made from the creation
  // event's block with this dialog as owner; none by default.
  virtual VHostFrame* CreateArea(const VString* objectName, AreaEventBlock* block) { return nullptr; }
  virtual bool PrepareDialog() { return true; }
  virtual bool LoadValues() { return true; }
  virtual void Closing() {}
  virtual void ObjectHit(const char* name, int16_t option) {}
  // A call-back of an object given SetObjectCallback.
  virtual intptr_t ObjectCallback(const char* name, int32_t event) { return 0; }
  // Form events by the host's type number.
  virtual void OnEvent27(int16_t option) {}
  virtual void OnEvent29(int16_t option) {}
  virtual void OnGuardedHit(const char* name, int16_t option) {}  // event 20
  virtual void OnEvent14(const char* name, int16_t option) {}
  virtual void OnEvent15(const char* name, int16_t option) {}
  // Event 18 of command group 262.
  virtual void OnCommand1() {}
  virtual void OnCommand3() {}
  virtual void OnCommand4() {}
  virtual void OnCommand5() {}
  virtual void OnCommand6() {}
  virtual void OnCommand7() {}
  virtual void OnCommand(int32_t group, int32_t number) {}
  virtual void OnKey17(const EventRecord* event) {}
  virtual void OnKey28(const EventRecord* event) {}
  // where: relative to the object's rectangle.
  virtual void OnClick4(const char* name, int16_t option, Point where, uint16_t modifiers) {}
  virtual void OnClick25(const char* name, int16_t option, Point where, uint16_t modifiers) {}
  virtual void OnEvent13(const char* name, int16_t option, Point where) {}
  virtual void OnEvent10() {}
  virtual void OnEvent11() {}
  virtual void OnEvent12() {}
  virtual void OnEvent21(const char* name, int16_t option, const VFormObjectData* data) {}
  virtual void OnEvent16(const char* name, int16_t option, const VFormObjectData* data) {}

 public:
  virtual FourCharCode GetDialogKind() const { return kDialogKindDLQZ; }

 private:
  bool Prepare();
  // mode: +308, 1 modal, 2 or 0 modeless.
  bool OpenOnHost(int32_t defaultKind, int16_t mode);
  void RunModalLoop();
  // Cancel or Accept by the host's flags; answers whether the dialog ends.
  bool Finish(uint8_t cancelled, const char* name, int16_t option);
  void DisposeAttachedLists();
  void DispatchFormEvent(EventRecord* event, const char* objectName, uint8_t type);
  void ClickEvent(uint8_t type, EventRecord* event, const char* name, int16_t option);
  void DataEvent(uint8_t type, EventRecord* event, const char* name, int16_t option);
  void CommandEvent(const EventRecord* event);
  intptr_t AreaEventFor(void* area, const char* name, intptr_t value, int32_t event);
  // The framework area of this dialog whose address the value is, or null.
  VHostFrame* FindOwnedArea(intptr_t value) const;

  // Object calls: a cleared block with +272 (and +310 when a name is given).
  // The senders answer the host's error.
  void ObjectBlock(EntryParamBlock* block, const char* name) const;
  OSErr SendObject(int16_t code, const char* name, EntryParamBlock* block, bool update);
  OSErr SetObjectLongs(int16_t code, const char* name, intptr_t a, intptr_t b);
  // S-setters with a text at +10 and an item at +276.
  OSErr SendObjectText(int16_t code, const char* name, ConstStringPtr text, int16_t capacity, int32_t item);
  OSErr SendObjectString(int16_t code, const char* name, const VString* text, int16_t capacity, int32_t item);
  // The handle (null for none) is freed after the call, sent or not.
  OSErr SendHandleCode(int16_t code, const char* name, int32_t element, Handle handle);
  void HandleToString(Handle handle, VString* text);
  bool IsAttached(const char* name) const;

  VDialogOwner* owner_;
  VStr<255> formName_;
  intptr_t dialog_ = 0;
  VStr<255> title_;
  int32_t windowKind_ = kNoWindowKind;
  WindowRecord* window_ = nullptr;
  void* nativeWindow_ = nullptr;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  uint8_t windowFlag_ = 1;
  uint8_t state_ = 0;
  uint8_t continue_ = 0;
  uint8_t accepted_ = 0;
  uint8_t hidden_ = 0;
  VChainListOf<VDialogArea*> areas_;
  VChainListOf<VHostFrame*> ownedAreas_;
  // Names of the objects given a list with AttachList (owned here).
  VChainListOf<VString*> attachedLists_;
};
