// VSystem: the framework's one system-services object (gSystem).
//
// Made at framework start (after the memory manager and the text converter),
// deleted at framework end; gSystem is null outside that span. It answers
// questions about the machine: the clock, keys and mouse, the OS kind, the
// screen, fonts, the user's locale conventions read once at construction, and
// it keeps the type map linking framework file types, Mac types and
// extension codes (four characters packed most significant first, normalized
// by NormalizeExtension).
//
// The OS kind lives in gSystemVersion (0 until the constructor sets it):
// 1 Win32s, 2 NT 3, 3 Windows 3, 4 NT 4, 5 Windows 95, 6 Windows 2000,
// 7 XP or later. This system always runs the NT paths: it answers 7.
//
// Nothing here fails loudly: missing locale items leave spaces, a missing
// 'FMAP' leaves the type map empty, a failed allocation leaves a list empty.
#pragma once

#include <cstdint>

#include "framework/root/vobject.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vvalue.h"
#include "platform/base/types.h"

// The OS kind (see above); tests may set it to take another system's paths.
extern int32_t gSystemVersion;
// The OS kind, decided once (7 here) and then kept; never fails.
int32_t GetSystemVersion();

class VLongArray;
class VBooleanArray;
class VStringArray;
class VDate;
class VFile;
class VFileSystemItem;
class VFolder;
class VFileDialogDesc;
class VResFileBase;
class VHour;

// Type of a row the type map does not know.
constexpr FourCharCode kUnknownFileType = FourCC("????");
// Framework list holding the false (1) and true (2) words.
constexpr int16_t kBooleanWordsList = 9003;
constexpr int32_t kCustomColourCount = 16;

// Eight 16-bit fields in this order (the Windows system-time record).
struct LocalDateTime {
  int16_t year;
  int16_t month;
  int16_t day;
  int16_t dayOfWeek;  // 0 Sunday .. 6 Saturday
  int16_t hour;
  int16_t minute;
  int16_t second;
  int16_t millisecond;
};

// What CountClicks needs of a mouse event.
struct VMouseClick {
  uint8_t flag;  // set: the event does not count (answers 0)
  int32_t h;
  int32_t v;
  uint32_t ticks;
};

class VSystem : public VObject {
 public:
  VSystem();
  ~VSystem() override;

  // --- clock -------------------------------------------------------------
  // Ticks of 1/60 s from the millisecond counter (x 6 / 100, modulo 2^32).
  uint32_t GetTicks() const;
  static uint32_t TicksFromMilliseconds(uint32_t milliseconds);
  // Local date and time as seconds since 1970-01-01, no zone applied.
  int64_t GetLocalSeconds() const;
  static int64_t LocalSecondsOf(const LocalDateTime& when);
  void GetLocalDateTime(LocalDateTime* out) const;
  // Now in UTC as 100-nanosecond units since 1601-01-01.
  void GetSystemFileTime(uint32_t* high, uint32_t* low) const;
  void GetCurrentDateTime(VDate* date, VHour* time) const;
  // Local minus universal time in seconds.
  void GetZoneOffset(VHour* offset) const;
  // Shift by the offset (null: the current one), through the C calendar;
  // a result it cannot express leaves both values unchanged.
  void LocalToUniversal(VDate* date, VHour* time, const VHour* offset) const;
  void UniversalToLocal(VDate* date, VHour* time, const VHour* offset) const;
  int32_t GetSystemVersion() const;
  int32_t RandomBetween(int32_t a, int32_t b) const;

  // --- keyboard and mouse -------------------------------------------------
  bool IsShiftDown() const;
  bool IsControlDown() const;
  bool IsAltDown() const;
  bool IsCapsLockOn() const;
  bool IsNumLockOn() const;
  bool IsMouseButtonDown() const;
  bool IsLeftButtonDown() const;
  bool IsRightButtonDown() const;
  void GetMouseScreenPosition(int32_t* h, int32_t* v) const;
  bool IsAnyKeyDown(bool skipModifiers) const;
  // Character classes of Mac-set bytes: 0 text, 1 name characters (letters,
  // digits, accented, '_'), 2 as 1 without digits, 3 ASCII name characters,
  // 4 as 3 without digits, 5 digits.
  static bool IsCharOfKind(uint8_t character, int32_t kind);
  // 1 for a single click, 2 for a double click... Clicks within 2 pixels and
  // less than the double-click interval apart continue a series.
  int32_t CountClicks(const VMouseClick& click);
  // The double-click interval in ticks.
  uint32_t GetDoubleClickTicks() const;
  // Ticks a help tip waits before it shows: half a second.
  static constexpr uint32_t kTipDelay = 30;
  uint32_t GetTipDelay() const { return kTipDelay; }

  // --- screen -------------------------------------------------------------
  int32_t GetMenuBarHeight() const;
  // 0, 0, width - 1, height - 1 of the screen.
  void GetScreenRect(Rect* out) const;
  int32_t GetScreenRight() const;
  int32_t GetScreenBottom() const;
  // The colour dialog on *colour (0x00BBGGRR): true only when another
  // colour was chosen, which is then in *colour; a cancelled pick (or no
  // picker to ask) leaves it alone.
  bool ChooseColor(uint32_t* colour);
  bool ChooseColour(uint32_t* colour) { return ChooseColor(colour); }
  const uint32_t* GetCustomColours() const { return customColours_; }

  // --- fonts --------------------------------------------------------------
  // All families with the flag, else the scalable ones; null until
  // LoadFontLists made them.
  VStringArray* GetFontList(bool all) const { return all ? allFonts_ : scalableFonts_; }
  // Fills both lists from the font families of the screen, sorted.
  void LoadFontLists();
  void GetFontName(int16_t fontNumber, VString* out) const;
  int16_t GetFontNumber(const VString* name) const;

  // --- locale -------------------------------------------------------------
  char16_t GetDecimalSeparator() const { return decimalSeparator_; }
  char16_t GetThousandsSeparator() const { return thousandsSeparator_; }
  char16_t GetDateSeparator() const { return dateSeparator_; }
  char16_t GetTimeSeparator() const { return timeSeparator_; }
  // 0 month-day-year, 1 day-month-year, 2 year-month-day.
  int32_t GetDateOrder() const { return dateOrder_; }
  // Empty, or a space and the text.
  const VString* GetAMText() const { return &amText_; }
  const VString* GetPMText() const { return &pmText_; }
  // 0 Sunday .. 6 Saturday.
  int32_t GetFirstDayOfWeek() const { return firstDayOfWeek_; }
  // Day 0 Sunday .. 6; other days give an empty string.
  void GetDayName(int32_t day, bool abbreviated, VString* out) const;
  // Month 1..12; others give an empty string.
  void GetMonthName(int32_t month, bool abbreviated, VString* out) const;
  // The true word (flag set) or the false word of list 9003, kept after the
  // first read.
  void GetListText(bool flag, VString* out);

  // --- type map -----------------------------------------------------------
  FourCharCode ExtensionForType(FourCharCode type) const;
  FourCharCode TypeForExtension(FourCharCode extension) const;
  FourCharCode MacTypeForType(FourCharCode type) const;
  bool IsPrimaryType(FourCharCode type) const;
  bool IsKnownType(FourCharCode type) const;
  // For 'TEXT' with a path the path's extension decides: the type of its row
  // when that row's primary flag equals `flag`, else 'TEXT'.
  FourCharCode TypeForMacType(FourCharCode macType, bool flag, const VString* path) const;
  static FourCharCode ExtensionOfPath(const VString* path);
  static void NormalizeExtension(FourCharCode* code);
  void AddTypeMapRow(FourCharCode type, FourCharCode extension, FourCharCode macType);
  FourCharCode AddRowForUnknownType(FourCharCode macType);
  FourCharCode AddRowForUnknownExtension(FourCharCode extension);
  void RemoveTypeMapRow(FourCharCode type);
  // Appends the rows of every 'FMAP' resource, in id order.
  void LoadTypeMap();
  int32_t CountTypeMapRows() const;

  // --- file dialogs (files/file_dialogs.cpp) -------------------------------
  // The save dialog over the 'FPUT' description of that id or name: a new
  // file (the caller's) or null when cancelled; *chosenType gets the chosen
  // line's main type (0 without one).
  VFile* AskSaveFile(VFile* proposed, VResFileBase* source, int16_t id, OSType* chosenType);
  VFile* AskSaveFileByName(VFile* proposed, VResFileBase* source, const VString* name,
                           OSType* chosenType);
  // The open dialog over the 'FGET' description; the chosen item or null.
  VFileSystemItem* AskOpenFile(VResFileBase* source, int16_t id, OSType* chosenType);
  VFileSystemItem* AskOpenFileByName(VResFileBase* source, const VString* name,
                                     OSType* chosenType);

  // --- pickers (files/file_pickers.cpp) ------------------------------------
  // The shell's folder browser titled with the text: a new folder (the
  // caller's) or null when cancelled or when the item chosen has no path.
  // The item list of the choice is kept until the next one.
  VFolder* AskFolder(const VString* title);
  // The open dialog over the description: a new file (the caller's) or null.
  // A chosen name whose extension (after its first ".") has at most 4
  // characters comes back without it, typed by it; any other keeps its path
  // and type 0. The description's selected kind follows the dialog, and its
  // extra-button flag is set when that button ended it.
  VFile* RunOpenDialog(VFileDialogDesc* description);
  // The owner's native window when it has one, else the top-level window of
  // the foreground window: the owner of the system's dialogs.
  void* GetTopLevelWindow() const;
  // The module that made the owner window, or null.
  void* GetOwnerInstance() const;
  void SetOwnerWindow(void* window) { ownerWindow_ = window; }
  // Keeps the shell's item list, freeing the one kept before.
  void SetFolderItemList(void* itemList);

  // --- other --------------------------------------------------------------
  bool HasPictureSupport() const { return pictureSupport_ != 0; }
  void MapUpper(char16_t* text, int32_t count, bool accents) const;
  char16_t AnsiCharToUnicode(uint8_t character) const;

 protected:
  // Reads the locale table into the fields below.
  void ReadLocale();
  // The type map's four columns and the two font lists; any may stay null
  // when memory is out.
  void CreateLists();
  void DeleteLists();
  int32_t FindTypeRow(FourCharCode type) const;  // 1-based, 0 for none
  int32_t AppendTypeRow(FourCharCode type, FourCharCode macType, FourCharCode extension,
                        bool primary);
  FourCharCode NewUnknownType() const;

  void* ownerWindow_ = nullptr;
  void* folderItemList_ = nullptr;
  uint32_t customColours_[kCustomColourCount];
  VLongArray* types_ = nullptr;
  VLongArray* macTypes_ = nullptr;
  VLongArray* extensions_ = nullptr;
  VBooleanArray* primaryFlags_ = nullptr;
  VStringArray* allFonts_ = nullptr;
  VStringArray* scalableFonts_ = nullptr;
  int32_t lastClickH_ = -32000;
  int32_t lastClickV_ = -32000;
  uint32_t lastClickTicks_ = 0;
  int32_t clickCount_ = 0;
  char16_t decimalSeparator_ = u' ';
  char16_t thousandsSeparator_ = u' ';
  char16_t dateSeparator_ = u' ';
  char16_t timeSeparator_ = u' ';
  VStr<8> amText_;
  VStr<8> pmText_;
  VStr<15> falseText_;
  VStr<15> trueText_;
  bool listTextsRead_ = false;
  int32_t firstDayOfWeek_ = 0;
  int32_t dateOrder_ = 0;
  uint8_t pictureSupport_ = 0;
};

extern VSystem* gSystem;
extern int32_t gSystemVersion;
