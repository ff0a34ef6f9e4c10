/*
 * Runs the modal dialog that edits a database's settings. Opening copies values from the structure
 * header, single resources, the default fonts and the host's service callbacks into named form
 * objects; accepting reads those objects and writes the values back. While the dialog is up, one
 * hook keeps dependent objects in step, and style edits are held in memory until they are saved.
 * Some loaded values stay in members so that saving can tell an untouched control from a changed
 * one. The structure header is held for the whole run, edited in place, and written to the file as
 * the last step of saving.
 */
#include "shell/properties/database_properties_dialog.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/engine.h"
#include "foundation/foundation.h"
#include "framework/framework.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resources.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "shell/fonts/default_fonts.h"
#include "shell/processes/process_context.h"
#include "shell/processes/scheduler_settings.h"
#include "shell/system/program_folders.h"
#include "shell/ui/comment_text.h"
#include "shell/users/login_dialog.h"
#include "shell/ui/object_names.h"
#include "shell/users/user_accounts.h"

// The form's setters answer the host's error. A refused one leaves an object
// the form does not have as it was; the properties are read back through
// the getters and saved only from what they answer, so the loads and the
// page updates ignore the answers ((void)).

namespace {

// Header fields (offsets of 'PRQZ' 0 in memory).
constexpr int32_t kPropsHeaderLogRequired = 6;
// Stored in the opposite sense to the "blistuser" control: a nonzero byte shows it clear, and a
// clear control saves 1.
constexpr int32_t kPropsHeaderLoginAsksName = 7;
constexpr int32_t kPropsHeaderTriggerSwitch = 9;
constexpr int32_t kPropsHeaderDesignGroup = 48;
constexpr int32_t kPropsHeaderProgressDisplay = 56;
constexpr int32_t kPropsHeaderClientApiGroup = 66;
constexpr int32_t kPropsHeaderSortedUsers = 70;
constexpr int32_t kPropsHeaderOldStart = 72;
constexpr int32_t kPropsHeaderHighlight = 73;
constexpr int32_t kPropsHeaderPicturesInFiles = 75;
constexpr int32_t kPropsHeaderWindowBack = 76;
constexpr int32_t kPropsHeaderPicturesInBack = 77;
// One past the last offset listed above. A header at least this long can be read and written at
// each of them, and the block of defaults for a missing header has this size.
constexpr int32_t kPropsHeaderFieldsEnd = 78;
// Bits of the flags word at +2.
constexpr uint16_t kPropsRefuseClientApi = 1 << 5;
constexpr uint16_t kPropsIntegrity = 1 << 6;
constexpr uint16_t kPropsAutoTransactions = 1 << 7;
// Inverted like kPropsRefuseClientApi: a set bit shows "bremember" clear, and a clear control sets
// the bit on saving.
constexpr uint16_t kPropsRememberOff = 1 << 9;
constexpr uint16_t kPropsPrintFlow = 1 << 10;
// Wins over kPropsPrintFlow when both bits are set. Saving clears the two bits first and then sets
// at most one of them.
constexpr uint16_t kPropsPrintListing = 1 << 11;
constexpr uint16_t kPropsPrintTitle = 1 << 12;
// The startup choice fills the top two bits, 14 and 15, so the stored number runs from 0 to 3 and
// the pop-up item is that number plus 1.
constexpr int kPropsStartupShift = 14;
// Shown when the header holds port 0. Saving takes the port from the control, so accepting the
// dialog then stores 80 in place of 0.
constexpr int16_t kPropsDefaultWebPort = 80;

constexpr ResType kPropsLookType = FourCC("Look");
constexpr int16_t kPropsStructureLookId = 128;
constexpr int16_t kPropsMacLookId = 3;
constexpr int16_t kPropsWindowsLookId = 2;
constexpr int32_t kPropsBytesPerKilobyte = 1024;
// Items are the signed look value plus 2, so item 1 is the stored byte 255 read as -1.
constexpr int32_t kPropsLookAutomaticItem = 1;
constexpr int16_t kPropsStartupFirstString = 3;
constexpr int16_t kPropsStartupLastString = 5;
constexpr int16_t kPropsFormGenerationFirst = 6;
constexpr int16_t kPropsFormGenerationLast = 8;
// The look pop-ups show strings 1 to 6, which are the look values -1 to 4.
constexpr int16_t kPropsLookLastString = 6;
constexpr char kPropsDefaultDocumentationFolder[] = ".\\Documentation\\";
constexpr char kPropsDefaultDocumentationUrl[] = "http://doc.qzserver.invalid/commands/";

// Asks for the host's callbacks at each use. A callback may be unset, so callers test it before
// the call and otherwise use a stored or default value, or do nothing.
const PropertiesServices& PropsServices() { return PropertiesServicesInUse(); }

bool PropsNameIn(const char* name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (ObjectNameIs(name, n)) return true;
  }
  return false;
}

// The first byte of the fetched string is its length and the characters start at index 1, so an
// empty entry gives an empty string.
std::string PropsIndexedString(int16_t list, int16_t item) {
  Str255 text;
  GetIndexedString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string PropsPText(ConstStringPtr p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The length has to fit in one byte, so longer text is cut: 300 bytes keep their first 255.
void PropsToPString(const std::string& text, Str255 p) {
  p[0] = uint8_t(std::min<size_t>(text.size(), 255));
  std::memcpy(p + 1, text.data(), p[0]);
}

// The header's bytes when the held header has every field this dialog edits.
uint8_t* HeaderFields() {
  // The result points into the live header, so a store through it changes the header itself. It
  // should not be kept past a change of the handle. A header shorter than 78 bytes counts as
  // missing: loading then shows defaults and saving skips the header fields.
  if (!StructureHeader || !*StructureHeader || HandleByteSize(StructureHeader) < kPropsHeaderFieldsEnd) return nullptr;
  return reinterpret_cast<uint8_t*>(*StructureHeader);
}

uint8_t PropsDatabaseByte(ResType type, int16_t id, uint8_t defaultValue) {
  uint8_t value = defaultValue;
  // Any read error gives the caller's default, even if the failed read had already changed the
  // local byte.
  if (ResReadBytes(type, id, &value, 1, true) != 0) return defaultValue;
  return value;
}

// Each setting is written on its own: one that cannot be written is reported
// by its resource type and id, and the others are still written.
void PropsReportWrite(OSErr err, ResType type, int16_t id) {
  // Success returns silently, so the writers below can pass on each result without testing it
  // first.
  if (err == 0) return;
  std::fprintf(stderr, "QZServer: the setting '%c%c%c%c' %d cannot be written (error %d)\n", char(type >> 24),
               char(type >> 16), char(type >> 8), char(type), int(id), int(err));
}

void PropsWriteBytes(ResType type, int16_t id, const void* bytes, int32_t length) {
  PropsReportWrite(ResWriteBytes(type, id, bytes, length, true), type, id);
}

void PropsWriteLong(ResType type, int16_t id, int32_t value) {
  PropsReportWrite(ResWriteLong(type, id, value), type, id);
}

void PropsWriteByte(ResType type, int16_t id, uint8_t value) {
  PropsReportWrite(ResWriteByte(type, id, value), type, id);
}

// Counterpart of PropsDatabaseByte: both use the raw byte calls with a last argument of true, so a
// look byte is written the same way as it is read.
void PropsWriteDatabaseByte(ResType type, int16_t id, uint8_t value) { PropsWriteBytes(type, id, &value, 1); }

// The default stands in just for a resource that cannot be read. One that is present but empty, or
// whose length byte does not fit, gives an empty text instead.
std::string PropsReadPrefsText(ResType type, int16_t id, const char* defaultText) {
  Handle copy = nullptr;
  if (ResReadCopy(type, id, &copy, id < 0) != 0 || !copy) return defaultText;
  const int32_t size = HandleByteSize(copy);
  std::string text;
  if (size >= 1) {
    const uint8_t n = uint8_t(**copy);
    // The length byte uses one of the size bytes, so at most size - 1 characters can follow it. In
    // 12 bytes a length of 11 is accepted and 12 is refused.
    if (n < size) text.assign(*copy + 1, n);
  }
  // The copy belongs to this function, so it is freed whether or not its text was usable.
  FreeHandle(copy);
  return text;
}

void PropsWritePString(ResType type, int16_t id, const std::string& text) {
  Str255 p;
  PropsToPString(text, p);
  PropsReportWrite(ResWritePStr(type, id, p), type, id);
}

// Finds which slider preset matches the stored settings of one situation. On false the resource is
// missing or shorter than three 16-bit words, and *preset is left untouched for the caller to
// fill.
bool PropsSchedulerSituationPreset(int16_t id, int16_t* preset) {
  Handle h = RFGetResource(FourCC("schd"), id, false);
  if (!h || HandleByteSize(h) < 6) return false;
  int16_t values[3];
  // The stored order differs from the order of SchedulerPresetOf's arguments: the third word is
  // passed second and the second word third, each multiplied by 256, so a stored 2 is compared as
  // 512.
  std::memcpy(values, *h, 6);
  *preset = SchedulerPresetOf(values[0], int16_t(values[2] * 256), int16_t(values[1] * 256));
  return true;
}

// A count shown in units (kilobytes, minutes) as stored in a 32-bit field:
// the largest that fits when it is too large, 0 when negative.
int32_t PropsScaled(int32_t shown, int32_t unit) { return std::clamp(shown, 0, INT32_MAX / unit) * unit; }

// The open structure's resources as the comment area's provider: the
// structure lives in the database's own resource manager, not in a file of
// the layer, so every operation the area uses goes there. Holds are the
// running process's; a rewritten resource is saved to the structure file
// when its data is let go.
class PropsStructureResources : public VResFile {
 public:
  // The base gets -1 as no file of the layer stands behind this object; the overrides below go to
  // the RF calls instead.
  PropsStructureResources() : VResFile(int16_t(-1)) {}
  // The flag reports whether another process holds the resource, and whatever the lookup returned
  // is passed on in either case. A caller that means to write has to look at the flag, not just at
  // the handle.
  Handle GetResource(ResType type, int16_t id, uint8_t* flag) override {
    bool heldByOther = false;
    Handle h = RFGetResourceHeld(type, id, &heldByOther, false);
    if (flag) *flag = heldByOther ? 1 : 0;
    return h;
  }
  int16_t AddResource(ResType type, int16_t id, const VString*, const void* data, int32_t byteCount) override {
    // The result is the id on success and -1 on failure, so -1 cannot serve as an id and is
    // refused at the start.
    if (byteCount < 0 || id == -1) return -1;
    // The bytes are copied into a new handle, so the caller keeps its own buffer. Once
    // RFAddResource succeeds, the handle belongs to the resource manager.
    Handle h = AllocHandle(byteCount);
    if (!h) return -1;
    if (data && byteCount > 0) std::memcpy(*h, data, size_t(byteCount));
    if (RFAddResource(h, type, id) != 0) {
      FreeHandle(h);  // not attached: still ours
      return -1;
    }
    // The handle is already attached here, so a failed save answers -1 without freeing it.
    if (RFUpdateFile(StructureFileRefNum) != 0) return -1;
    RFMakePurgeable(h);
    return id;
  }
  void ReleaseResource(ResType type, int16_t id) override { RFReleaseHold(type, id); }
  void ReleaseResourceHandle(Handle resource) override {
    if (resource) RFMakePurgeable(resource);
  }
  // A null or empty handle gives nullptr and takes no lock. Otherwise the pointer is meant for use
  // until UnlockResourceData is called on the same handle.
  void* LockResourceData(Handle resource) override {
    if (!resource || !*resource) return nullptr;
    RFLockResource(resource);
    return *resource;
  }
  void UnlockResourceData(Handle resource) override {
    if (!resource) return;
    RFUnlockResource(resource);
    // Saving hangs on an earlier SetResourceSize for this same handle. The sequence is resize,
    // lock, write, unlock; an unlock after plain reading saves nothing.
    if (resource == resized_) {
      // Cleared before the save, so a second unlock of the same handle does not write the resource
      // again.
      resized_ = nullptr;
      RFChangedAndSave(resource, true);
    }
  }
  int32_t GetResourceSize(Handle resource) override { return resource ? HandleByteSize(resource) : 0; }
  bool SetResourceSize(Handle resource, int32_t byteCount) override {
    if (!resource || byteCount < 0) return false;
    // Success is judged by the size afterwards. If the handle did not reach the wanted size the
    // answer is false and no save is scheduled.
    ResizeHandle(resource, byteCount);
    if (HandleByteSize(resource) != byteCount) return false;
    resized_ = resource;  // written by the caller, saved at the unlock
    return true;
  }

 private:
  // Room for one pending resource, so each resized resource has to be unlocked before the next one
  // is resized.
  Handle resized_ = nullptr;
};

}  // namespace

PropertiesDialog::PropertiesDialog() : VDialQZ(nullptr, kPropertiesFormName) {}

// --- object helpers -------------------------------------------------------------------

std::string PropertiesDialog::Text(const char* name) {
  // Text longer than the 1024-byte buffers is cut. This and PutText both work in the Mac character
  // set, so a text read back can be compared with the one that was loaded, as SaveFontValues does
  // with the method font.
  VStr<1024> text;
  GetObjectText(name, &text);
  char buffer[1024];
  text.GetCString(buffer, sizeof buffer, kCharSetMac);
  return buffer;
}

void PropertiesDialog::PutText(const char* name, const std::string& text) {
  VStr<1024> value;
  value.SetMacCString(text.c_str());
  (void)SetObjectText(name, &value);
}

// Items count from 1 whatever the first string's number is: strings 3 to 5 become items 1 to 3.
// The last argument is such an item, not a string number.
void PropertiesDialog::FillStringsPopup(const char* name, int16_t list, int16_t first, int16_t last, int32_t item) {
  (void)ClearObjectTextArray(name);
  for (int16_t i = first; i <= last; ++i) {
    VStr<255> text;
    text.SetMacCString(PropsIndexedString(list, i).c_str());
    (void)FillTextArray(name, i - first + 1, &text);
  }
  (void)SetObjectLong(name, item);
}

// Rows come in a fixed order: the "none" row, the positive groups, then the negative ones.
// GroupPopupIndex and GroupOfPopupIndex translate between groups and these row numbers, so the
// order must agree with them. With two positive groups, the first negative group is row 4.
void PropertiesDialog::FillGroupPopup(const char* name, int32_t group) {
  (void)ClearObjectTextArray(name);
  int32_t row = 1;
  VStr<255> text;
  text.SetMacCString(PropsIndexedString(kNoneUserStrings, kNoneUserString).c_str());
  (void)FillTextArray(name, row++, &text);
  auto add = [&](const std::vector<Handle>& groups) {
    for (Handle g : groups) {
      std::string groupName;
      // A group whose record is missing or too short still gets a row, with an empty name.
      // Skipping it would shift the later rows and make them stand for the wrong groups.
      if (g && HandleByteSize(g) > kGroupName) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*g) + kGroupName;
        groupName.assign(reinterpret_cast<const char*>(bytes + 1), std::min<uint8_t>(bytes[0], 31));
      }
      text.SetMacCString(groupName.c_str());
      (void)FillTextArray(name, row++, &text);
    }
  };
  add(PositiveGroups);
  add(NegativeGroups);
  (void)SetObjectLong(name, GroupPopupIndex(int16_t(group)));
}

// Reloads users_, which both user pop-ups share. UserOfPopupItem decodes with the list from the
// latest fill, so the two pop-ups rely on that list holding the same users in the same order.
void PropertiesDialog::FillUserPopup(const char* name, int16_t user, bool omitNone) {
  users_ = LivePopupUsers();
  (void)ClearObjectTextArray(name);
  int32_t row = 1;
  VStr<255> text;
  if (!omitNone) {
    text.SetMacCString(PropsIndexedString(kNoneUserStrings, kNoneUserString).c_str());
    (void)FillTextArray(name, row++, &text);
  }
  for (const PopupUser& u : users_) {
    text.SetMacCString(u.name.c_str());
    (void)FillTextArray(name, row++, &text);
  }
  (void)SetObjectLong(name, PopupItemOfUser(users_, user, omitNone));
}

// omitNone must be the value given when this pop-up was filled. With the "none" row the first user
// is item 2, without it item 1, so a mismatch picks the neighbouring user.
int16_t PropertiesDialog::UserOfPopupItem(const char* name, bool omitNone) {
  return UserOfPopupIndex(users_, GetObjectLong(name), omitNone);
}

// Item 1 is the "any address" row, so the address at index 0 of the table is item 2. Saving turns
// the item back into an address with the same table and count.
void PropertiesDialog::FillIpAddressPopup(uint32_t configured, const uint32_t* table, int32_t count) {
  (void)ClearObjectTextArray("ipaddrlist");
  VStr<255> text;
  text.SetMacCString(PropsIndexedString(kAnyAddressStrings, kAnyAddressString).c_str());
  (void)FillTextArray("ipaddrlist", 1, &text);
  for (int32_t i = 0; i < count; ++i) {
    text.SetMacCString(DottedAddress(table[i]).c_str());
    (void)FillTextArray("ipaddrlist", i + 2, &text);
  }
  (void)SetObjectLong("ipaddrlist", IpPopupItemOf(configured, table, count));
}

// Needs fontNames_ to be filled already. A font above 1 whose name is not in the list shows as
// item 1.
void PropertiesDialog::FillFontPopup(const char* name, int16_t font) {
  (void)ClearObjectTextArray(name);
  VStr<255> text;
  for (int32_t i = 0; i < int32_t(fontNames_.size()); ++i) {
    text.SetMacCString(fontNames_[size_t(i)].c_str());
    (void)FillTextArray(name, i + 1, &text);
  }
  // Items 1 and 2 are fonts 0 and 1; a font of the list shows its name.
  int32_t item = font == 1 ? 2 : 1;
  if (font > 1) {
    Str255 fontName;
    FontNameByNumber(font, fontName);
    // Starts past the two label entries, so a label that happens to equal a font's name is not
    // taken for it. A match at index 4 selects item 5.
    for (int32_t i = 2; i < int32_t(fontNames_.size()); ++i) {
      if (fontNames_[size_t(i)] == PropsPText(fontName)) item = i + 1;
    }
  }
  (void)SetObjectLong(name, item);
}

// Undoes FillFontPopup. The pop-up holds only names, so beyond the first two items the font number
// is looked up again by name.
int16_t PropertiesDialog::FontOfPopup(const char* name, int16_t previous) {
  const int32_t item = GetObjectLong(name);
  if (item == 1) return 0;
  if (item == 2) return 1;
  // No selection, or an item past the list, keeps the previous font. This also guards the index
  // below, where item 5 reads entry 4.
  if (item < 1 || item > int32_t(fontNames_.size())) return previous;
  Str255 fontName;
  PropsToPString(fontNames_[size_t(item - 1)], fontName);
  // Preset to 0 so that a lookup that does not set it ends in the previous font too.
  int16_t font = 0;
  FontNumberByName(fontName, &font);
  // A name that matches no font keeps the previous font.
  return font > 1 ? font : previous;
}

// --- the page list -------------------------------------------------------------------

void PropertiesDialog::FillPageList() {
  const std::vector<PropertyPageRow>& rows = BuildPropertyPages();
  (void)ClearObjectTextArray("ftab");
  VStr<255> text;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Entries are shown under their heading, indented.
    text.SetMacCString(((rows[i].heading ? "" : "  ") + rows[i].label).c_str());
    (void)FillTextArray("ftab", int32_t(i + 1), &text);
  }
  // The remembered row may come from a longer list. With 9 remembered and 7 rows it drops to 0
  // here and becomes 1 on the next line; an empty list leaves it at 0.
  if (PropertyPagesCurrentRow > int32_t(rows.size())) PropertyPagesCurrentRow = 0;
  if (PropertyPagesCurrentRow == 0 && !rows.empty()) PropertyPagesCurrentRow = 1;
  (void)SetObjectLong("ftab", PropertyPagesCurrentRow);
}

// --- opening ------------------------------------------------------------------------------

bool PropertiesDialog::PrepareDialog() {
  BuildPropertyPages();
  return true;
}

bool PropertiesDialog::LoadValues() {
  // Of these three, just "ReuseContext" can be enabled again, by a hit on "WebNoContext".
  for (const char* name : {"BtnBrowse1", "BtnBrowse2", "ReuseContext"}) (void)EnableObject(name, false);
  // "bQZOPEN" and "xqzopen" cannot be changed here, but they are still filled from the header and
  // read on saving, so they must go on being loaded or saving would store whatever they hold.
  for (const char* name : {"TxtOpenAccess", "GBOpenAccess", "bQZOPEN", "xqzopen", "bEditStyle"}) {
    (void)EnableObject(name, false);
  }
  (void)SetObjectLong("IsWebData", 1);
  (void)SetObjectLong("fastoffscreen", PropsServices().fastOffscreen && PropsServices().fastOffscreen() ? 1 : 0);
  // Has to come first: it settles the current row, the next line turns that row into the form's
  // page, and LoadAutoComment at the end shows or hides its area by that page.
  FillPageList();
  SetDialogOption(PageOfPropertyRow(BuildPropertyPages(), PropertyPagesCurrentRow));
  LoadHeaderValues();
  LoadResourceValues();
  LoadPreferencesValues();
  LoadWebValues();
  LoadFontValues();
  LoadSchedulerValues();
  LoadStyles();
  LoadAutoComment();
  // Pairs with restoreWebFilters in Cancel. The hook hands character set and filter changes to the
  // host at once, so they cannot be dropped like edits that exist only in the form.
  if (PropsServices().keepWebFilters) PropsServices().keepWebFilters();
  // With no current process the check is made for user number 0. It runs after the loads, so the
  // disabled objects still show their values.
  if (!IsPrivilegedUser(CurrentProcessContext ? CurrentProcessContext->request.userNumber : 0)) {
    for (const char* name : {"xqzopen", "xstructpriv", "xusermodepriv", "bstrcomp", "DftDBUser"}) {
      (void)EnableObject(name, false);
    }
  }
  return true;
}

// Covers a dialog destroyed without Closing having run. After Closing both pointers are null and
// this does nothing.
PropertiesDialog::~PropertiesDialog() { CloseAutoComment(); }

// The area is the dialog's own (the form's object only marks its place), so
// the comment is read and written here through the structure's resources.
void PropertiesDialog::LoadAutoComment() {
  // Lets go of an area from an earlier load, so loading again does not leak it.
  CloseAutoComment();
  // Without an open structure file no area is made and autoComment_ stays null, which
  // ShowAutoCommentOnItsPage and SaveProperties both test for.
  if (StructureFileRefNum <= 0) return;
  commentSource_ = new PropsStructureResources();
  VStr<40> name;
  name.SetMacCString("vAutoComment");
  // Made as the forms make an area: on the dialog's window, in the
  // object's rectangle, so its text view has a control to live in.
  GrafPtr savedPort = nullptr;
  // The current port is shared drawing state, so the caller's port is kept here and put back as
  // soon as the area has been built.
  GetCurrentPort(&savedPort);
  if (WindowRecord* window = GetWindowRecord()) SetCurrentPort(&window->port);
  Rect place{};
  GetObjectRect("vAutoComment", &place);
  AreaEventRecord created{};
  created.kind = kAreaCreated;
  created.when = -1;
  // The leading byte 0x0C is the Pascal length of the 12-character name; the two have to change
  // together.
  Str31 areaName = "\x0C" "vAutoComment";
  intptr_t slot = 0;
  // Everything the block points to is a local of this method, so none of it outlives the call.
  AreaEventBlock block{&created, &place, areaName, &slot};
  autoComment_ = new CommentTextArea(this, &name, &block);
  SetCurrentPort(savedPort);
  autoComment_->LoadText(commentSource_, kCommentDragKind, kAutomaticCommentId, false);
  ShowAutoCommentOnItsPage();
}

// The area is no object of the form's pages, so it follows them itself.
void PropertiesDialog::ShowAutoCommentOnItsPage() {
  if (autoComment_) autoComment_->SetShown(GetDialogOption() == kAutoCommentPage);
}

// The area lets go of the resource before its file object goes; the
// structure file itself stays open.
void PropertiesDialog::CloseAutoComment() {
  delete autoComment_;
  autoComment_ = nullptr;
  delete commentSource_;
  commentSource_ = nullptr;
}

// Without a usable header, h points to a local block in the same layout. The code after that has
// one path and reads defaults and stored values alike.
void PropertiesDialog::LoadHeaderValues() {
  const uint8_t* h = HeaderFields();
  static const uint8_t kNewHeader[kPropsHeaderFieldsEnd] = {};
  uint8_t defaults[kPropsHeaderFieldsEnd];
  if (!h) {
    // No header: the defaults of a new structure.
    std::memcpy(defaults, kNewHeader, sizeof defaults);
    StoreLE16(defaults + 2, kPropsPrintListing | kPropsPrintTitle);
    StoreLE32(defaults + kHeaderAutosave, uint32_t(kDefaultAutosaveTicks));
    defaults[kPropsHeaderSortedUsers] = 1;
    defaults[kHeaderWebAutoStart] = 1;
    // Defaults are given in their stored sense: 1 here shows "oldstartproc" clear, because that
    // control is inverted.
    defaults[kPropsHeaderOldStart] = 1;
    defaults[kPropsHeaderHighlight] = 1;
    defaults[kHeaderPlatformLook] = 1;
    defaults[kPropsHeaderPicturesInFiles] = 1;
    defaults[kPropsHeaderWindowBack] = 1;
    defaults[kPropsHeaderPicturesInBack] = 1;
    h = defaults;
  }
  // The three print choices act as one radio group with exactly one set. Flags 0x0C00 have both
  // the listing and the flow bit and show just "p_listing"; with neither bit "p_nodefault" is set.
  const uint16_t flags = LoadLE16(h + kHeaderFlags);
  (void)SetObjectLong("bQZOPEN", (flags & kPropsRefuseClientApi) ? 0 : 1);
  (void)SetObjectLong("bintegre", (flags & kPropsIntegrity) ? 1 : 0);
  (void)SetObjectLong("bautotrans", (flags & kPropsAutoTransactions) ? 1 : 0);
  (void)SetObjectLong("bremember", (flags & kPropsRememberOff) ? 0 : 1);
  (void)SetObjectLong("p_listing", (flags & kPropsPrintListing) ? 1 : 0);
  (void)SetObjectLong("p_flow", !(flags & kPropsPrintListing) && (flags & kPropsPrintFlow) ? 1 : 0);
  (void)SetObjectLong("p_nodefault", !(flags & (kPropsPrintListing | kPropsPrintFlow)) ? 1 : 0);
  (void)SetObjectLong("bprinttitle", (flags & kPropsPrintTitle) ? 1 : 0);
  // The flags are unsigned, so the shift leaves a number from 0 to 3. Flags 0x4000 give 1 and
  // select item 2.
  FillStringsPopup("vStartup", kStartupStrings, kPropsStartupFirstString, kPropsStartupLastString, (flags >> kPropsStartupShift) + 1);
  (void)SetObjectLong("blogobli", h[kPropsHeaderLogRequired] ? 1 : 0);
  (void)SetObjectLong("blistuser", h[kPropsHeaderLoginAsksName] ? 0 : 1);
  (void)SetObjectLong("pasdetrig", h[kPropsHeaderTriggerSwitch]);
  (void)SetObjectLong("autosave", int32_t(LoadLE32(h + kHeaderAutosave)) / kPropertyTicksPerMinute);
  FillGroupPopup("xstructpriv", int32_t(LoadLE32(h + kPropsHeaderDesignGroup)));
  (void)SetObjectLong("i_number", h[kPropsHeaderProgressDisplay] == 0 ? 1 : 0);
  (void)SetObjectLong("i_kelvo", h[kPropsHeaderProgressDisplay] == 1 ? 1 : 0);
  // This group is a 16-bit field while the design group above takes 32 bits; SaveHeaderValues has
  // to keep the same widths.
  FillGroupPopup("xqzopen", int16_t(LoadLE16(h + kPropsHeaderClientApiGroup)));
  const int16_t port = int16_t(LoadLE16(h + kHeaderWebPort));
  (void)SetObjectLong("TCPport", port == 0 ? kPropsDefaultWebPort : port);
  (void)SetObjectLong("sortedusers", h[kPropsHeaderSortedUsers]);
  (void)EnableObject("sortedusers", h[kPropsHeaderLoginAsksName] == 0);
  (void)SetObjectLong("bweb", h[kHeaderWebAutoStart]);
  (void)SetObjectLong("oldstartproc", h[kPropsHeaderOldStart] ? 0 : 1);
  (void)SetObjectLong("hd_frame", h[kPropsHeaderHighlight] & 1);
  (void)SetObjectLong("hd_pat", (h[kPropsHeaderHighlight] >> 1) & 1);
  (void)SetObjectLong("pictinfiles", h[kPropsHeaderPicturesInFiles] ? 1 : 0);
  (void)SetObjectLong("w_fore", h[kPropsHeaderWindowBack] == 0 ? 1 : 0);
  (void)SetObjectLong("w_back", h[kPropsHeaderWindowBack] == 1 ? 1 : 0);
  (void)SetObjectLong("pictinback", h[kPropsHeaderPicturesInBack] ? 1 : 0);
  // Used just when no Mac look is stored: 255 if the header's platform look byte is set, otherwise
  // 1.
  const uint8_t macDefault = h[kHeaderPlatformLook] ? 255 : 1;
  // The signed cast turns 255 into -1, shown as item 1, while a stored 3 is shown as item 5. The
  // value is kept so that saving can tell whether the look changed.
  loadedLook_ = int8_t(PropsDatabaseByte(kPropsLookType, kPropsStructureLookId, 255));
  FillStringsPopup("xinterf", kLookStrings, 1, kPropsLookLastString, loadedLook_ + 2);
  FillStringsPopup("xinterfmac", kLookStrings, 1, kPropsLookLastString,
                   LookItemOfValue(PropsDatabaseByte(kPropsLookType, kPropsMacLookId, macDefault)));
  FillStringsPopup("xinterfwin", kLookStrings, 1, kPropsLookLastString,
                   LookItemOfValue(PropsDatabaseByte(kPropsLookType, kPropsWindowsLookId, 255)));
  SetLookControls(loadedLook_ + 2);
}

void PropertiesDialog::LoadResourceValues() {
  (void)SetObjectLong("cbRWDB", ResReadLong(FourCC("RWDB"), -1, 1));
  FillUserPopup("DftDBUser", int16_t(ResReadLong(kDefaultUserType, -1, 0)), false);
  FillGroupPopup("xusermodepriv", ResReadLong(FourCC("umod"), -1, 0));
  (void)SetObjectLong("AutoRegClient", ResReadLong(FourCC("creg"), -1, 1));
  // The stored number is itself the pop-up item. Items 1 to 3 show strings 6 to 8, so the default
  // of 2 shows string 7.
  FillStringsPopup("afgenmode", kFormGenerationStrings, kPropsFormGenerationFirst, kPropsFormGenerationLast,
                   ResReadLong(FourCC("afgn"), -1, 2));
  Str255 folder;
  ResReadPStr(FourCC("tmpf"), -1, folder);
  PutText("temploc", PropsPText(folder));
  // Must follow the folder text: mode 0 empties "temploc", which would otherwise keep showing a
  // folder that is not in use.
  SetTempControls(ResReadLong(FourCC("tmpm"), -1, 0));
  (void)SetObjectLong("chk_MakeAutoComment", ResReadLong(FourCC("TRHE"), -1, 0));
  // Two comparisons are read, each cut to its low byte. Id -2 is the choice shown and later saved;
  // id -1 is only read, and Accept asks for confirmation when the two differ.
  chosenComparison_ = ResReadLong(FourCC("cmps"), -2, 0) & 0xFF;
  indexComparison_ = ResReadLong(FourCC("cmps"), -1, 0) & 0xFF;
  (void)SetObjectLong("bstrcomp", chosenComparison_);
  loadedForceQuartz_ = ResReadByte(FourCC("QATZ"), -1, 1);
  (void)SetObjectLong("cbForceQuartz", loadedForceQuartz_);
  (void)SetObjectLong("bAutomaticReconnection", ResReadLong(FourCC("AUre"), -1, 0));
  (void)SetObjectLong("CS_SSL", ResReadLong(FourCC("eSSL"), -2, 0));
  (void)SetObjectLong("WebSSL", PropsServices().secureWebListener ? PropsServices().secureWebListener() : ResReadLong(FourCC("eSSL"), -1, 1));
  (void)SetObjectLong("cachemem", ResReadLong(FourCC("mem!"), -2, 10485760) / kPropsBytesPerKilobyte);
  (void)SetObjectLong("mincachemem", ResReadLong(FourCC("mem!"), -3, 1048576) / kPropsBytesPerKilobyte);
  (void)SetObjectLong("outsidemem", ResReadLong(FourCC("mem!"), -4, 1));
}

void PropertiesDialog::LoadPreferencesValues() {
  const int32_t minutes = ResReadLong(FourCC("tim!"), 0, 2);
  // A negative stored timeout is kept as 0, which SaveProperties treats as no timeout if the
  // slider is not moved.
  loadedTimeoutMinutes_ = minutes < 0 ? 0 : minutes;
  loadedTimeoutPosition_ = TimeoutPosition(minutes, minutes == 0);
  (void)SetObjectLong("xtimeout", loadedTimeoutPosition_);
  (void)SetObjectLong("timeout", minutes);
  (void)SetObjectLong("nbblocks", ResReadLong(FourCC("mem!"), 1, 5));
  (void)SetObjectLong("sizeblock", ResReadLong(FourCC("mem!"), 0, 786432) / kPropsBytesPerKilobyte);
  (void)SetObjectLong("bhide", ResReadByte(FourCC("LPME"), 7, 1));
  loadedExitDesign_ = ResReadByte(FourCC("XTDE"), 1, 0);
  (void)SetObjectLong("cbExitDesign", loadedExitDesign_);
  // With nothing stored, the check box follows whether the tool bar is showing now, or is set if
  // the host cannot tell.
  const int32_t shown = PropsServices().toolBarShown ? (PropsServices().toolBarShown() ? 1 : 0) : 1;
  loadedToolBar_ = ResReadLong(FourCC("TBar"), 128, shown) != 0 ? 1 : 0;
  (void)SetObjectLong("cbShowTool", loadedToolBar_);
  PutText("vHTMLDocURL", PropsReadPrefsText(FourCC("DOCH"), 2, kPropsDefaultDocumentationUrl));
  PutText("vHTMLDocFolder", PropsReadPrefsText(FourCC("DOCH"), 3, kPropsDefaultDocumentationFolder));
  const uint8_t remote = ResReadByte(FourCC("DOCH"), 4, 0);
  (void)SetObjectLong("hUseRemoteHTMLDoc", remote ? 1 : 0);
  (void)SetObjectLong("hUseLocalHTMLDoc", remote ? 0 : 1);
}

void PropertiesDialog::LoadWebValues() {
  // Starts from fresh values, so with no loadWeb callback the page shows the defaults of
  // WebPropertyValues and nothing from an earlier load.
  web_ = WebPropertyValues{};
  if (PropsServices().loadWeb) PropsServices().loadWeb(&web_);
  // Kept so that SaveWebValues converts the position back to ticks only when the slider has moved,
  // and otherwise leaves the loaded ticks exact.
  loadedWebPosition_ = WebTimeoutPosition(web_.timeoutTicks);
  (void)SetObjectLong("xtimeoutw", loadedWebPosition_);
  (void)SetObjectLong("TimeOutWeb", GetObjectLong("xtimeoutw"));
  (void)FillObjectFromResource("WebCharSet", FourCC("STR#"), 874);
  (void)SetObjectLong("WebCharSet", web_.charSet + 1);
  // Sets count from 0 and items from 1, so set 4 is item 5. The hook makes the same test when
  // "WebCharSet" changes, and the two must stay alike.
  const bool userFilters = web_.charSet == 4 || web_.charSet > 11;
  (void)SetObjectLong("bXuserSet", userFilters ? 1 : 0);
  (void)SetObjectLong("bStandardSet", userFilters ? 0 : 1);
  SetFilterObjects(userFilters);
  (void)SetObjectLong("WebExtChars", web_.extChars);
  (void)SetObjectLong("WebCookies", web_.cookies);
  PutText("WebPath", web_.path);
  (void)SetObjectLong("WebVars", web_.vars);
  (void)SetObjectLong("WebCache", web_.cacheBytes / kPropsBytesPerKilobyte);
  PutText("WebHomePage", web_.homePage);
  (void)SetObjectLong("WebDvPass", web_.dvPass);
  (void)SetObjectLong("WebQuzenPass", web_.dvPass ? web_.quzenPass : 0);
  (void)EnableObject("WebQuzenPass", web_.dvPass != 0);
  FillUserPopup("WebGenUser", int16_t(web_.genUser), true);
  (void)SetObjectLong("WebJSControl", web_.jsControl);
  (void)SetObjectLong("WebNoContext", web_.noContext ? 1 : 0);
  (void)SetObjectLong("WebContext", web_.noContext ? 0 : 1);
  (void)SetObjectLong("WebLog", web_.log);
  addressCount_ = PropsServices().interfaceAddresses ? PropsServices().interfaceAddresses(addresses_, kAddressCapacity) : 0;
  // The count comes from the host and later bounds reads of addresses_, both here and on saving,
  // so it is held within the array's capacity.
  addressCount_ = std::clamp(addressCount_, 0, kAddressCapacity);
  FillIpAddressPopup(web_.listenAddress, addresses_, addressCount_);
  (void)SetObjectLong("WebMaxTasks", web_.maxTasks);
  (void)SetObjectLong("WebAllowQZConnect", web_.allowConnect);
  (void)SetObjectLong("vSoapAllow", web_.soapAllow);
  PutText("vSoapServiceName", web_.soapServiceName);
  PutText("vSoapNamespace", web_.soapNamespace);
  PutText("vSoapPrefix", web_.soapPrefix);
  (void)SetObjectLong("vSoapUseProxy", web_.soapUseProxy);
  PutText("vSoapProxyAddress", web_.soapProxyAddress);
  (void)SetObjectLong("vSoapProxyPort", web_.soapProxyPort);
  // These three are for display: SaveWebValues does not read them and passes on their loaded
  // values.
  for (const char* name : {"vSoapUseProxy", "vSoapProxyAddress", "vSoapProxyPort"}) (void)EnableObject(name, false);
}

void PropertiesDialog::LoadFontValues() {
  // Entries 0 and 1 are labels for fonts 0 and 1, and real font names start at entry 2. The list
  // must be complete before the two FillFontPopup calls below, and FontOfPopup counts on the same
  // layout.
  fontNames_.clear();
  for (int16_t i = 1; i <= 2; ++i) {
    std::string label = PropsIndexedString(kFontPopupNamesList, i);
    if (label.empty()) label = i == 1 ? "System font" : "Application font";
    fontNames_.push_back(label);
  }
  for (const std::string& fontName : FontNameList()) fontNames_.push_back(fontName);
  FillFontPopup("xdeffont", DefaultFonts.defaultFont);
  (void)SetObjectLong("regulsize", DefaultFonts.regularSize);
  (void)SetObjectLong("largesize", DefaultFonts.largeSize);
  FillFontPopup("xmessfont", DefaultFonts.messageFont);
  (void)SetObjectLong("messsize", DefaultFonts.messageSize);
  // Cleared first, so without a loadMethodFont callback the fields show an empty name and size 0.
  // SaveFontValues compares against these members.
  methodFont_.clear();
  methodSize_ = 0;
  if (PropsServices().loadMethodFont) PropsServices().loadMethodFont(&methodFont_, &methodSize_);
  PutText("xmethodfont", methodFont_);
  (void)SetObjectLong("MethodSize", methodSize_);
}

void PropertiesDialog::LoadSchedulerValues() {
  const char* const sliders[] = {"vscheduler_m", "vscheduler_s", "vscheduler_w"};
  // One flag covers all three situations: a single one that matches no preset sets "vcusto_sched"
  // and disables every slider.
  bool custom = false;
  for (int16_t i = 0; i < 3; ++i) {
    int16_t preset = 0;
    // Missing settings count as preset 0, not as custom ones.
    if (!PropsSchedulerSituationPreset(i, &preset)) preset = 0;
    if (preset == kNoSchedulerPreset) {
      custom = true;
      // Just a position for the slider to show. It is not stored while "vcusto_sched" stays set,
      // because SaveSchedulerValues then returns at once.
      preset = 0;
    }
    (void)SetObjectLong(sliders[i], preset);
  }
  (void)SetObjectLong("vcusto_sched", custom ? 1 : 0);
  for (const char* name : sliders) (void)EnableObject(name, !custom);
}

void PropertiesDialog::LoadStyles() {
  styles_.clear();
  Handle copy = nullptr;
  if (ResReadCopy(kNamedStylesType, 0, &copy, true) == 0 && copy) {
    // A damaged list shows the styles read before the fault.
    (void)DecodeNamedStyles(reinterpret_cast<const uint8_t*>(*copy), HandleByteSize(copy), &styles_);
    FreeHandle(copy);
  } else if (StructureFileRefNum > 0) {
    // Made with a count of 0 when missing.
    const std::vector<uint8_t> empty = EncodeNamedStyles({});
    // Written on opening and not on accepting, so the empty list stays in the database even if the
    // dialog is cancelled.
    PropsWriteBytes(kNamedStylesType, 0, empty.data(), int32_t(empty.size()));
  }
  FillStyleRows(styles_.empty() ? 0 : 1);
}

// Rebuilds the list and then loads the selected style into the edit fields, overwriting what was
// typed there. Callers that want those edits must call KeepStyleEdits first.
void PropertiesDialog::FillStyleRows(int32_t select) {
  (void)ClearObjectTextArray("HLstyles");
  VStr<255> text;
  for (size_t i = 0; i < styles_.size(); ++i) {
    text.SetMacCString(styles_[i].name.c_str());
    (void)FillTextArray("HLstyles", int32_t(i + 1), &text);
  }
  (void)SetObjectLong("HLstyles", select);
  ShowStyle(select);
}

void PropertiesDialog::ShowStyle(int32_t row) {
  // A row outside the list becomes 0, meaning no style: both fields are emptied and the delete
  // button is disabled.
  styleRow_ = row >= 1 && row <= int32_t(styles_.size()) ? row : 0;
  PutText("vStyleName", styleRow_ ? styles_[size_t(styleRow_ - 1)].name : "");
  PutText("vStyleDef", styleRow_ ? styles_[size_t(styleRow_ - 1)].definition : "");
  (void)EnableObject("bdelstyles", styleRow_ != 0);
}

// Writes to styleRow_, the row whose text is in the fields, and not to the list's selection. On a
// hit in "HLstyles" the selection has already moved to the new row, which would receive the old
// row's text.
void PropertiesDialog::KeepStyleEdits() {
  if (styleRow_ < 1 || styleRow_ > int32_t(styles_.size())) return;
  styles_[size_t(styleRow_ - 1)].name = Text("vStyleName");
  styles_[size_t(styleRow_ - 1)].definition = Text("vStyleDef");
}

void PropertiesDialog::SetFilterObjects(bool userFilters) {
  for (const char* name : {"EditFilterInText", "WebFIn", "EditFilterOutText", "WebFOut"}) {
    (void)EnableObject(name, userFilters);
  }
  (void)EnableObject("WebCharSet", !userFilters);
}

void PropertiesDialog::SetTempControls(int32_t mode) {
  (void)SetObjectLong("u_tempuser", mode == 1 ? 1 : 0);
  (void)SetObjectLong("u_tempauto", mode == 1 ? 0 : 1);
  (void)EnableObject("tempbrowse", mode == 1);
  // The stored folder text is emptied as well when the dialog is accepted in this state, since
  // saving reads "temploc". A mode other than 0 leaves the text alone.
  if (mode == 0) PutText("temploc", "");
}

// The two platform looks can be edited just while the structure's own look is on item 1.
void PropertiesDialog::SetLookControls(int32_t item) {
  (void)EnableObject("xinterfmac", item == kPropsLookAutomaticItem);
  (void)EnableObject("xinterfwin", item == kPropsLookAutomaticItem);
}

// --- hits -------------------------------------------------------------------------------------

void PropertiesDialog::ObjectHit(const char* name, int16_t) { PropertiesObjectHook(name, 4); }

// Plain hits come in through ObjectHit as kind 4. The first tests look at the kind, but the long
// chain starting with "cbME_Face404" does not, so any kind runs it.
void PropertiesDialog::PropertiesObjectHook(const char* name, int32_t kind) {
  if (ObjectNameIs(name, "ftab") && (kind == 4 || kind == 13)) {
    const std::vector<PropertyPageRow>& rows = BuildPropertyPages();
    const int32_t row = GetObjectLong("ftab");
    // With no valid row selected the current page stays as it is.
    if (row >= 1 && row <= int32_t(rows.size())) {
      PropertyPagesCurrentRow = row;
      SetDialogOption(PageOfPropertyRow(rows, row));
      ShowAutoCommentOnItsPage();
    }
    return;
  }
  if ((kind == 4 || kind == 13 || kind == 20) &&
      PropsNameIn(name, {"xtimeout", "vscheduler_m", "vscheduler_s", "vscheduler_w"})) {
    if (ObjectNameIs(name, "xtimeout")) (void)SetObjectLong("timeout", TimeoutMinutes(GetObjectLong("xtimeout"), nullptr));
  }
  if (ObjectNameIs(name, "xtimeout")) {
    if (kind == 1) (void)SetObjectLong("xtimeoutw", GetObjectLong("TimeOutWeb"));
    if (kind == 4 || kind == 20) (void)SetObjectLong("TimeOutWeb", GetObjectLong("xtimeoutw"));
  }
  if (ObjectNameIs(name, "cbME_Face404")) {
    // "cbME_Face404" and the other five exclude each other: turning it on clears them, and a hit
    // on one of them clears it.
    if (GetObjectLong(name)) {
      for (const char* face : {"cbME_Face405", "cbME_Face406", "cbME_Face407", "cbME_Face408", "cbME_Face409"}) {
        (void)SetObjectLong(face, 0);
      }
    }
  } else if (PropsNameIn(name, {"cbME_Face405", "cbME_Face406", "cbME_Face407", "cbME_Face408", "cbME_Face409"})) {
    (void)SetObjectLong("cbME_Face404", 0);
  } else if (ObjectNameIs(name, "vME_Color")) {
    (void)SetObjectLong("cbBkCol203", 0);
  } else if (ObjectNameIs(name, "blistuser")) {
    (void)EnableObject("sortedusers", GetObjectLong("blistuser") == 1);
  } else if (ObjectNameIs(name, "WebNoContext")) {
    (void)EnableObject("ReuseContext", true);
  } else if (ObjectNameIs(name, "WebContext")) {
    (void)EnableObject("ReuseContext", false);
  } else if (ObjectNameIs(name, "bStandardSet") || ObjectNameIs(name, "bXuserSet")) {
    SetFilterObjects(ObjectNameIs(name, "bXuserSet"));
  } else if (ObjectNameIs(name, "baddstyles")) {
    // Has to come before the rows are rebuilt, which replaces the text in the edit fields.
    KeepStyleEdits();
    styles_.push_back(NamedStyle{});
    // The new, empty style is the last one, so its row number equals the size of the list.
    FillStyleRows(int32_t(styles_.size()));
  } else if (ObjectNameIs(name, "bdelstyles")) {
    if (styleRow_ >= 1 && styleRow_ <= int32_t(styles_.size())) {
      // Edits typed for the deleted style go with it. styleRow_ counts from 1, so row 3 erases
      // entry 2.
      styles_.erase(styles_.begin() + (styleRow_ - 1));
      // The same row number now shows the style that followed, or the last one if there was none.
      // Deleting row 3 of 3 selects 2, and deleting the sole style selects 0.
      FillStyleRows(std::min<int32_t>(styleRow_, int32_t(styles_.size())));
    }
  } else if (ObjectNameIs(name, "HLstyles")) {
    // The order matters: the old row's text is stored while styleRow_ still names it, and only
    // then is the new row shown.
    KeepStyleEdits();
    ShowStyle(GetObjectLong("HLstyles"));
  } else if (ObjectNameIs(name, "WebDvPass")) {
    const bool on = GetObjectLong("WebDvPass") != 0;
    // "WebQuzenPass" depends on this box, so it is cleared and disabled with it; SaveWebValues
    // likewise stores 0 for it then.
    if (!on) (void)SetObjectLong("WebQuzenPass", 0);
    (void)EnableObject("WebQuzenPass", on);
  } else if (ObjectNameIs(name, "WebFIn") || ObjectNameIs(name, "WebFOut")) {
    if (PropsServices().editCharacterMap) PropsServices().editCharacterMap(ObjectNameIs(name, "WebFIn"));
  } else if (ObjectNameIs(name, "WebCharSet")) {
    const int32_t item = GetObjectLong("WebCharSet");
    const int32_t set = item - 1;
    if (PropsServices().setWebCharSet) PropsServices().setWebCharSet(set);
    if ((set > 11 || item == 5) && PropsServices().loadWebFilterPair) {
      // Each item has two consecutive negative ids: item 5 gives -16 and -17, item 13 gives -32
      // and -33.
      PropsServices().loadWebFilterPair(int16_t(-(2 * item + 6)), int16_t(-(2 * item + 7)));
    }
    const bool userFilters = set == 4 || set > 11;
    SetFilterObjects(userFilters);
    (void)SetObjectLong("bXuserSet", userFilters ? 1 : 0);
    (void)SetObjectLong("bStandardSet", userFilters ? 0 : 1);
  } else if (ObjectNameIs(name, "WebCacheClear")) {
    if (PropsServices().clearWebCache) PropsServices().clearWebCache();
  } else if (ObjectNameIs(name, "u_tempauto") || ObjectNameIs(name, "u_tempuser")) {
    // The mode is read from "u_tempuser" whichever of the two buttons was hit.
    SetTempControls(GetObjectLong("u_tempuser") ? 1 : 0);
  } else if (ObjectNameIs(name, "tempbrowse")) {
    std::string path;
    if (PropsServices().chooseFolder && PropsServices().chooseFolder(&path)) PutText("temploc", path);
  } else if (ObjectNameIs(name, "rweb_anyip")) {
    for (const char* part : {"ipaddr0", "ipaddr1", "ipaddr2", "ipaddr3"}) {
      (void)SetObjectLong(part, 0);
      (void)EnableObject(part, false);
    }
  } else if (ObjectNameIs(name, "rweb_oneip")) {
    for (const char* part : {"ipaddr0", "ipaddr1", "ipaddr2", "ipaddr3"}) (void)EnableObject(part, true);
  } else if (ObjectNameIs(name, "bstrcomp")) {
    chosenComparison_ = GetObjectLong("bstrcomp") & 0xFF;
  } else if (ObjectNameIs(name, "vcusto_sched")) {
    const bool custom = GetObjectLong("vcusto_sched") != 0;
    for (const char* slider : {"vscheduler_m", "vscheduler_s", "vscheduler_w"}) (void)EnableObject(slider, !custom);
  } else if (ObjectNameIs(name, "xinterf")) {
    SetLookControls(GetObjectLong("xinterf"));
  } else if (ObjectNameIs(name, "cbShowTool")) {
    // The tool bar follows the check box at once.
    const int32_t on = GetObjectLong("cbShowTool") ? 1 : 0;
    // The host offers only a toggle, so it is called just when the bar differs from the check box.
    // If the host cannot tell, the bar is taken to match and nothing is toggled.
    const bool shown = PropsServices().toolBarShown ? PropsServices().toolBarShown() : on;
    if (PropsServices().toggleToolBar && shown != (on != 0)) PropsServices().toggleToolBar();
  } else if (ObjectNameIs(name, "bBrowseHTMLDocFolder")) {
    std::string path;
    if (PropsServices().chooseFolder && PropsServices().chooseFolder(&path)) {
      PutText("vHTMLDocFolder", DocumentationFolderText(path, FolderPathByKind(kFolderProgram, false)));
    }
  }
}

// --- ending -----------------------------------------------------------------------------------

bool PropertiesDialog::Accept(const char*, int16_t) {
  // The style on show may have edits that exist only in the form, so they are moved into styles_
  // before anything is saved.
  KeepStyleEdits();
  chosenComparison_ = GetObjectLong("bstrcomp") & 0xFF;
  // Compared with the comparison of the index, not with the earlier choice, so the question
  // returns on each accept while the two differ. Refusing leaves before anything has been saved.
  if (chosenComparison_ != indexComparison_) {
    Str255 text;
    GetIndexedString(text, kComparisonStrings, kComparisonChangeString);
    if (!ConfirmDialog(text)) return false;
  }
  SaveProperties();
  return true;
}

bool PropertiesDialog::Cancel(const char*, int16_t) {
  if (PropsServices().restoreWebFilters) PropsServices().restoreWebFilters();
  return true;
}

void PropertiesDialog::Closing() {
  CloseAutoComment();
  styles_.clear();
  styles_.shrink_to_fit();
}

// --- saving -----------------------------------------------------------------------------------

void PropertiesDialog::SaveProperties() {
  // Both pointers are null when no structure file was open at loading, and then there is no
  // comment to save.
  if (autoComment_ && commentSource_) {
    autoComment_->SaveText(commentSource_, kCommentDragKind, kAutomaticCommentId);
  }
  PropsWriteLong(FourCC("TRHE"), -1, GetObjectLong("chk_MakeAutoComment"));
  PropsWritePString(FourCC("DOCH"), 2, Text("vHTMLDocURL"));
  PropsWritePString(FourCC("DOCH"), 3, Text("vHTMLDocFolder"));
  PropsWriteByte(FourCC("DOCH"), 4, GetObjectLong("hUseRemoteHTMLDoc") ? 1 : 0);
  SaveStyles();
  SaveHeaderValues();
  SaveSchedulerValues();
  SaveFontValues();
  // The form shows kilobytes and the resource holds bytes. A count too large for 32 bits is cut to
  // 2097151 kilobytes, stored as 2147482624 bytes, and a negative count is stored as 0.
  PropsWriteLong(FourCC("mem!"), -2, PropsScaled(GetObjectLong("cachemem"), kPropsBytesPerKilobyte));
  PropsWriteLong(FourCC("mem!"), -3, PropsScaled(GetObjectLong("mincachemem"), kPropsBytesPerKilobyte));
  PropsWriteLong(FourCC("mem!"), -4, GetObjectLong("outsidemem"));
  PropsWriteLong(FourCC("mem!"), 1, GetObjectLong("nbblocks"));
  PropsWriteLong(FourCC("mem!"), 0, PropsScaled(GetObjectLong("sizeblock"), kPropsBytesPerKilobyte));
  bool none = false;
  const int32_t position = GetObjectLong("xtimeout");
  int32_t minutes = TimeoutMinutes(position, &none);
  // A slider position need not convert back to the exact minutes it came from, so an untouched
  // slider stores the minutes that were loaded.
  if (position == loadedTimeoutPosition_) {
    minutes = loadedTimeoutMinutes_;
    none = minutes == 0;
  }
  PropsWriteLong(FourCC("tim!"), 0, none ? 0 : minutes);
  const int32_t clientSsl = GetObjectLong("CS_SSL") ? 1 : 0;
  PropsWriteLong(FourCC("eSSL"), -2, clientSsl);
  // The setting is stored and also handed to the running host; the web listener's setting below is
  // treated the same way.
  if (PropsServices().setClientSsl) PropsServices().setClientSsl(clientSsl != 0);
  const int32_t webSsl = GetObjectLong("WebSSL") ? 1 : 0;
  PropsWriteLong(FourCC("eSSL"), -1, webSsl);
  if (PropsServices().setSecureWebListener) PropsServices().setSecureWebListener(webSsl != 0);
  SaveWebValues();
  // Only the choice, id -2, is written. Id -1, which Accept compares it with, is left alone here.
  PropsWriteLong(FourCC("cmps"), -2, chosenComparison_);
  PropsWritePString(FourCC("tmpf"), -1, Text("temploc"));
  PropsWriteLong(FourCC("tmpm"), -1, StoredTempFilesMode(GetObjectLong("u_tempuser") ? 1 : 0, Text("temploc")));
  // The callback gets the minutes times 60, held within 32 bits: 15 minutes are passed as 900, and
  // no timeout as 0.
  if (PropsServices().setTimeoutAll) PropsServices().setTimeoutAll(none ? 0 : PropsScaled(minutes, 60));
  if (StructureHeader && StructureFileRefNum > 0) {
    // SaveHeaderValues changed the header in memory only. It is marked as changed here, after
    // those stores, so a single write carries them all.
    RFChangedAndSave(StructureHeader, false);
    if (OSErr err = SaveTableDefinitions(0))
      std::fprintf(stderr, "QZServer: the structure's settings cannot be written (error %d)\n", int(err));
  }
}

void PropertiesDialog::SaveStyles() {
  if (StructureFileRefNum <= 0) return;
  const std::vector<uint8_t> bytes = EncodeNamedStyles(styles_);
  PropsWriteBytes(kNamedStylesType, 0, bytes.data(), int32_t(bytes.size()));
  // A failed flush is reported, and saving goes on with the other settings.
  if (OSErr err = FlushDatabaseFiles())
    std::fprintf(stderr, "QZServer: the styles cannot be written (error %d)\n", int(err));
}

void PropertiesDialog::SaveHeaderValues() {
  uint8_t* h = HeaderFields();
  if (h) {
    // The group is widened with its sign: -3 is stored as 0xFFFFFFFD, which loading reads back as
    // -3.
    StoreLE32(h + kPropsHeaderDesignGroup, uint32_t(int32_t(GroupOfPopupIndex(int16_t(GetObjectLong("xstructpriv"))))));
    StoreLE16(h + kPropsHeaderClientApiGroup, uint16_t(GroupOfPopupIndex(int16_t(GetObjectLong("xqzopen")))));
  }
  const int32_t lookItem = GetObjectLong("xinterf");
  // An item off the pop-up leaves the look as it was.
  const int32_t look = lookItem >= 1 && lookItem <= kPropsLookLastString ? lookItem - 2 : loadedLook_;
  const bool lookChanged = look != loadedLook_;
  // The signed value goes back into a byte, so -1 is stored as 255. An unchanged look is not
  // written.
  if (lookChanged) PropsWriteDatabaseByte(kPropsLookType, kPropsStructureLookId, uint8_t(int8_t(look)));
  PropsWriteDatabaseByte(kPropsLookType, kPropsMacLookId, LookValueOfItem(GetObjectLong("xinterfmac")));
  PropsWriteDatabaseByte(kPropsLookType, kPropsWindowsLookId, LookValueOfItem(GetObjectLong("xinterfwin")));
  // The resource writes inside this block, such as 'TBar' and 'RWDB', also depend on having a
  // usable header.
  if (h) {
    h[kPropsHeaderProgressDisplay] = GetObjectLong("i_kelvo") ? 1 : 0;
    // Bits are gathered in this local copy and stored once near the end of the block, so flags
    // without a control here keep their value.
    uint16_t flags = LoadLE16(h + kHeaderFlags);
    // Clears both startup bits before setting them. The item is held to 1 through 4, so the
    // shifted number fits: item 3 becomes 2 and sets 0x8000.
    flags = uint16_t((flags & ~(3u << kPropsStartupShift)) |
                     ((uint16_t(std::clamp<int32_t>(GetObjectLong("vStartup"), 1, 4) - 1) & 3u) << kPropsStartupShift));
    const int32_t toolBar = GetObjectLong("cbShowTool") ? 1 : 0;
    PropsWriteLong(FourCC("TBar"), 128, toolBar);
    const uint8_t quartz = GetObjectLong("cbForceQuartz") ? 1 : 0;
    // Written only when changed, so a default that was merely shown is not turned into a stored
    // setting. The exit setting below follows the same rule.
    if (quartz != loadedForceQuartz_) PropsWriteBytes(FourCC("QATZ"), -1, &quartz, 1);
    const uint8_t exitDesign = GetObjectLong("cbExitDesign") ? 1 : 0;
    if (exitDesign != loadedExitDesign_) PropsWriteByte(FourCC("XTDE"), 1, exitDesign);
    // Both bits are cleared first, so with neither button set the result is the "p_nodefault"
    // case.
    flags &= uint16_t(~(kPropsPrintFlow | kPropsPrintListing));
    if (GetObjectLong("p_listing")) flags |= kPropsPrintListing;
    else if (GetObjectLong("p_flow")) flags |= kPropsPrintFlow;
    PropsWriteLong(FourCC("RWDB"), -1, GetObjectLong("cbRWDB"));
    h[kPropsHeaderTriggerSwitch] = uint8_t(GetObjectLong("pasdetrig"));
    PropsWriteByte(FourCC("LPME"), 7, GetObjectLong("bhide") ? 1 : 0);
    // Works on the local flags, so every call has to come before the StoreLE16 that puts them into
    // the header.
    auto bit = [&flags](uint16_t mask, bool on) { flags = uint16_t(on ? flags | mask : flags & ~mask); };
    bit(kPropsPrintTitle, GetObjectLong("bprinttitle") != 0);
    bit(kPropsRememberOff, GetObjectLong("bremember") == 0);
    h[kPropsHeaderLogRequired] = GetObjectLong("blogobli") ? 1 : 0;
    bit(kPropsIntegrity, GetObjectLong("bintegre") != 0);
    bit(kPropsAutoTransactions, GetObjectLong("bautotrans") != 0);
    // Loading divides the ticks down to whole minutes, so a stored part of a minute is gone after
    // accepting.
    StoreLE32(h + kHeaderAutosave, uint32_t(PropsScaled(GetObjectLong("autosave"), kPropertyTicksPerMinute)));
    bit(kPropsRefuseClientApi, GetObjectLong("bQZOPEN") == 0);
    h[kPropsHeaderLoginAsksName] = GetObjectLong("blistuser") ? 0 : 1;
    h[kPropsHeaderSortedUsers] = GetObjectLong("sortedusers") ? 1 : 0;
    StoreLE16(h + kHeaderWebPort, uint16_t(GetObjectLong("TCPport")));
    h[kHeaderWebAutoStart] = GetObjectLong("bweb") ? 1 : 0;
    h[kPropsHeaderOldStart] = GetObjectLong("oldstartproc") ? 0 : 1;
    // Bit 0 is the frame and bit 1 the pattern, so both together store 3, matching the two tests
    // made on loading.
    h[kPropsHeaderHighlight] = uint8_t((GetObjectLong("hd_frame") ? 1 : 0) | (GetObjectLong("hd_pat") ? 2 : 0));
    StoreLE16(h + kHeaderFlags, flags);
    h[kPropsHeaderWindowBack] = GetObjectLong("w_back") ? 1 : 0;
    h[kPropsHeaderPicturesInBack] = GetObjectLong("pictinback") ? 1 : 0;
    h[kPropsHeaderPicturesInFiles] = GetObjectLong("pictinfiles") ? 1 : 0;
  }
  // The running program takes on the new look only when it changed, after the stored byte has been
  // written.
  if (lookChanged && PropsServices().applyLook) PropsServices().applyLook(int16_t(look));
}

void PropertiesDialog::SaveSchedulerValues() {
  // Custom settings match no preset, and writing the slider positions would replace them, so they
  // stay as stored.
  if (GetObjectLong("vcusto_sched")) return;
  const char* const sliders[] = {"vscheduler_m", "vscheduler_s", "vscheduler_w"};
  for (int16_t i = 0; i < 3; ++i) {
    int16_t between = 0, minimum = 0, maximum = 0;
    // A position without preset values writes nothing and leaves that situation's stored settings
    // as they were.
    if (SchedulerPresetValues(int16_t(GetObjectLong(sliders[i])), &between, &minimum, &maximum)) {
      WriteDatabaseSchedulerSettings(i, between, minimum, maximum);
    }
  }
  // Runs after the writes so that it reads the values just stored.
  ReadDatabaseSchedulerSettings(-1);
}

void PropertiesDialog::SaveFontValues() {
  // The current font is passed as the fallback, so a selection that cannot be resolved leaves it
  // unchanged.
  DefaultFonts.defaultFont = FontOfPopup("xdeffont", DefaultFonts.defaultFont);
  DefaultFonts.messageFont = FontOfPopup("xmessfont", DefaultFonts.messageFont);
  DefaultFonts.regularSize = int16_t(GetObjectLong("regulsize"));
  DefaultFonts.largeSize = int16_t(GetObjectLong("largesize"));
  DefaultFonts.messageSize = int16_t(GetObjectLong("messsize"));
  const std::string methodFont = Text("xmethodfont");
  const int16_t methodSize = int16_t(GetObjectLong("MethodSize"));
  // The host is asked to save only if the name or the size differs from what LoadFontValues put in
  // the form.
  if (PropsServices().saveMethodFont && (methodFont != methodFont_ || methodSize != methodSize_)) {
    PropsServices().saveMethodFont(methodFont, methodSize);
  }
  if (StructureFileRefNum > 0)
    if (OSErr err = SaveDefaultFonts())
      std::fprintf(stderr, "QZServer: the default fonts cannot be written (error %d)\n", int(err));
  // Comes last because it depends on the fonts and sizes set above, and it runs even when they
  // could not be written to the file.
  ComputeFontMetrics();
}

void PropertiesDialog::SaveWebValues() {
  // Starts from the loaded values, so fields without an editable control go back to the host
  // unchanged.
  WebPropertyValues web = web_;
  const int32_t webPosition = GetObjectLong("xtimeoutw");
  if (webPosition != loadedWebPosition_) web.timeoutTicks = WebTimeoutTicks(webPosition);
  web.charSet = WebCharSetOfItem(GetObjectLong("WebCharSet"), GetObjectLong("bXuserSet") != 0);
  web.extChars = GetObjectLong("WebExtChars");
  web.cookies = GetObjectLong("WebCookies");
  web.path = Text("WebPath");
  web.vars = GetObjectLong("WebVars");
  web.cacheBytes = PropsScaled(GetObjectLong("WebCache"), kPropsBytesPerKilobyte);
  web.homePage = Text("WebHomePage");
  web.dvPass = GetObjectLong("WebDvPass") ? 1 : 0;
  web.quzenPass = web.dvPass ? GetObjectLong("WebQuzenPass") : 0;
  web.genUser = UserOfPopupItem("WebGenUser", true);
  // This pop-up was filled with the "none" row, unlike "WebGenUser", hence the different last
  // argument.
  const int16_t defaultUser = UserOfPopupItem("DftDBUser", false);
  PropsWriteLong(kDefaultUserType, -1, defaultUser);
  // The running program's default user changes together with the stored one.
  DefaultUser = defaultUser;
  PropsWriteLong(FourCC("umod"), -1, GroupOfPopupIndex(int16_t(GetObjectLong("xusermodepriv"))));
  PropsWriteLong(FourCC("creg"), -1, GetObjectLong("AutoRegClient"));
  const int32_t reconnect = GetObjectLong("bAutomaticReconnection") ? 1 : 0;
  PropsWriteLong(FourCC("AUre"), -1, reconnect);
  if (PropsServices().setReconnect) PropsServices().setReconnect(reconnect);
  PropsWriteLong(FourCC("afgn"), -1, GetObjectLong("afgenmode"));
  web.jsControl = GetObjectLong("WebJSControl");
  web.noContext = GetObjectLong("WebNoContext") ? 1 : 0;
  web.log = GetObjectLong("WebLog");
  // Decoded with the addresses gathered on loading, so the item still means the address that was
  // shown even if the interfaces have changed since.
  web.listenAddress = IpAddressOfItem(GetObjectLong("ipaddrlist"), addresses_, addressCount_);
  // Held between 10 and 32000: an entry of 5 is stored as 10.
  web.maxTasks = std::clamp<int32_t>(GetObjectLong("WebMaxTasks"), 10, 32000);
  web.allowConnect = GetObjectLong("WebAllowQZConnect");
  web.soapAllow = GetObjectLong("vSoapAllow");
  web.soapServiceName = Text("vSoapServiceName");
  web.soapNamespace = Text("vSoapNamespace");
  web.soapPrefix = Text("vSoapPrefix");
  if (PropsServices().storeWeb) PropsServices().storeWeb(web);
  // Makes the saved values the new starting point, so another save would build on them.
  web_ = web;
}

// --- running ------------------------------------------------------------------------------------

void DatabasePropertiesDialog() {
  // A true answer means the header was not obtained: an alert is shown and there is no hold to
  // release. Otherwise the hold covers the whole run of the dialog, because saving writes straight
  // into the header.
  if (HoldStructureHeader()) {
    Str255 text;
    GetIndexedString(text, kPropertiesStrings, kHeaderHeldString);
    AlertDialog(text);
    return;
  }
  auto* dialog = new PropertiesDialog();
  dialog->DoModal(0);
  // Destroyed before the hold ends, so the dialog's cleanup still runs while the header is held.
  delete dialog;
  ReleaseStructureHeader();
}
