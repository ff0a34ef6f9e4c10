/*
 * Collects command names from the host's resources or a text array into fixed-size records, then
 * turns those records into a hierarchical list or a set of menus. Each record's number carries the
 * command's position in its low 16 bits and, for commands, a group (theme or initial) in the bits
 * above. The list and menu builders rely on that packing to pick out their groups. Both try the
 * report's array first when asked to, and fall back to the host's names if it yields nothing.
 * Temporary handles and exclusion values are held by small owner structs, so early returns release
 * them.
 */
#include "plugins/vtpro/entry/vt_command_lists.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/foundation.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_sorting.h"
#include "plugins/vtpro/entry/vt_structure_lists.h"
#include "plugins/vtpro/entry/vt_variable_lists.h"

namespace {

constexpr int16_t kThemeListId = 4, kCommandListId = 8, kThemeBytesId = 4;
constexpr OSErr kNoCommandNames = -192;
constexpr uint8_t kHiddenMark = '@';
// Group 0 takes names that do not start with an unaccented Latin letter; groups 1 to 26 are A to
// Z.
constexpr int16_t kInitialGroups = 27;

// A resource can be missing while the resource error is still 0, so a fixed error stands in.
// Callers can then rely on a failed fetch never looking like success.
OSErr ResourceError() {
  const OSErr err = LastResourceError();
  return err != 0 ? err : kNoCommandNames;
}

// A string list as the layer holds it: a count in machine order, then the
// counted strings. Entries past the data are not there.
OSErr ReadStringList(int16_t id, std::vector<std::string>* out, bool resident) {
  out->clear();
  Handle h = FetchResource(FourCC("STR#"), id);
  if (h == nullptr) return ResourceError();
  LoadResourceData(h);
  if (resident) KeepHandleResident(h);
  // A resource with no data, or too short to hold the count, is an empty list and not an error.
  if (*h == nullptr || HandleByteSize(h) < 2) return 0;
  const auto* p = reinterpret_cast<const uint8_t*>(*h);
  const int32_t size = HandleByteSize(h);
  const int16_t n = int16_t(LoadLE16(p));
  int32_t at = 2;
  // The count is not enough to go by: a string is taken only if its length byte and all its
  // characters lie within the data. With the first length byte 3 at offset 2, the string occupies
  // offsets 3 to 5 and the next length byte is at 6. A negative count reads nothing.
  for (int16_t i = 0; i < n && at < size && at + 1 + p[at] <= size; ++i) {
    out->emplace_back(reinterpret_cast<const char*>(p + at + 1), p[at]);
    at += 1 + p[at];
  }
  return 0;
}

struct HostCommands {
  std::vector<std::string> names;
  std::vector<uint8_t> themes;  // themes[i - 1] of command i
  // A command needs both a name and a theme byte, so the shorter list sets the limit. With 500
  // names and 480 theme bytes, commands 481 to 500 are left out.
  int32_t Count() const { return int32_t(std::min(names.size(), themes.size())); }
};

// Both resources must be present: if either cannot be fetched, the caller gets an error and should
// not use a half-filled record.
OSErr ReadHostCommands(HostCommands* c) {
  OSErr err = ReadStringList(kCommandListId, &c->names, true);
  if (err != 0) return err;
  Handle fon = FetchResource(FourCC("FON#"), kThemeBytesId);
  if (fon == nullptr) return ResourceError();
  LoadResourceData(fon);
  const int32_t n = *fon ? HandleByteSize(fon) : 0;
  c->themes.assign(reinterpret_cast<const uint8_t*>(*fon), reinterpret_cast<const uint8_t*>(*fon) + n);
  return 0;
}

// Empty names and names starting with '@' keep their position in the list, so the numbers of later
// commands do not shift when these are skipped.
bool Hidden(const std::string& name) { return name.empty() || uint8_t(name[0]) == kHiddenMark; }

// Upper and lower case share a group: "Sum" and "sum" both give 19. The ranges are tested on the
// raw byte, so accented letters, digits and punctuation fall into group 0.
int16_t InitialGroup(const std::string& name) {
  if (name.empty()) return 0;
  const char c = name[0];
  if (c >= 'a' && c <= 'z') return int16_t(c - 'a' + 1);
  if (c >= 'A' && c <= 'Z') return int16_t(c - 'A' + 1);
  return 0;
}

// The name becomes a counted string cut to 31 bytes, which with its length byte fills the 32-byte
// field. The rest of the field stays zero.
VTCommandNameEntry MakeEntry(const std::string& name, int32_t number) {
  VTCommandNameEntry e{};
  e.name[0] = uint8_t(std::min<size_t>(name.size(), 31));
  std::memcpy(e.name + 1, name.data(), e.name[0]);
  e.number = number;
  return e;
}

// Equal names are ordered by number, so duplicates come out in a fixed order.
int CompareEntries(const VTCommandNameEntry& a, const VTCommandNameEntry& b) {
  const int16_t c = VTCompareNames(a.name, b.name);
  return c != 0 ? c : (a.number < b.number ? -1 : a.number > b.number);
}
// Despite its name this compares whatever group is stored in bits 16 to 23. For the two callers
// that pass it, that is the initial's group, so the result runs by initial and then by name.
int CompareByTheme(const VTCommandNameEntry& a, const VTCommandNameEntry& b) {
  const int ta = (uint32_t(a.number) >> 16) & 0xFF, tb = (uint32_t(b.number) >> 16) & 0xFF;
  return ta != tb ? ta - tb : VTCompareNames(a.name, b.name);
}

// The entries into the caller's handle or a new one; an empty set leaves
// the handle alone.
OSErr StoreEntries(std::vector<VTCommandNameEntry> entries, int (*compare)(const VTCommandNameEntry&, const VTCommandNameEntry&),
                   Handle* list, int16_t* count) {
  *count = 0;
  // The caller must go by the count and not by the handle: a reused handle still holds its earlier
  // records when the count is 0.
  if (entries.empty()) return 0;
  // Without a comparison the entries stay in the order they were gathered, which is resource or
  // array order.
  if (compare) VTSortByHostOrder(entries.data(), entries.size(), [&](auto& a, auto& b) { return compare(a, b) < 0; });
  const int32_t bytes = int32_t(entries.size() * sizeof(VTCommandNameEntry));
  if (*list == nullptr) {
    *list = AllocZeroedHandle(bytes);
    if (*list == nullptr) return LastMemoryError();
  } else {
    // The caller's handle is resized rather than replaced, so other holders of the same handle see
    // the new records.
    ResizeHandle(*list, bytes);
    if (const OSErr err = LastMemoryError(); err != 0) return err;
  }
  std::memcpy(**list, entries.data(), size_t(bytes));
  *count = int16_t(entries.size());
  return 0;
}

// The pointer is good only until the block is resized or moved, so callers go through the handle
// again for each entry instead of keeping it.
const VTCommandNameEntry* EntriesOf(Handle h) { return reinterpret_cast<const VTCommandNameEntry*>(*h); }

// Frees the record block at the end of the scope. Pass it by reference only: a copy would free the
// same handle a second time.
struct OwnedList {
  Handle h = nullptr;
  int16_t n = 0;
  ~OwnedList() {
    if (h) FreeHandle(h);
  }
};

// A label's style marks ("<B", "<I", "<U" in either case; any "<" pair is
// removed, a "<" at the end dropped).
uint8_t TakeStyleMarks(StringPtr label) {
  // Works in place, which is possible because the write position never passes the read position.
  // "<B<ISum" becomes "Sum" with style 3, bold 1 plus italic 2. The length byte is rewritten only
  // after the loop, since the loop is bounded by it.
  uint8_t style = 0, out = 0;
  for (int i = 1; i <= label[0]; ++i) {
    if (label[i] != '<') {
      label[++out] = label[i];
      continue;
    }
    if (i == label[0]) break;
    switch (label[++i]) {
      case 'B': case 'b': style |= 1; break;
      case 'I': case 'i': style |= 2; break;
      case 'U': case 'u': style |= 4; break;
      default: break;
    }
  }
  label[0] = out;
  return style;
}

// Undoes the packing: number 1245189 is 19 * 65536 + 5, which gives group 19.
int32_t GroupOf(const VTCommandNameEntry& e) { return int32_t((uint32_t(e.number) >> 16) & 0xFF); }

// A group not excluded that has at least one entry.
bool GroupListed(Handle entries, int16_t n, const TaggedValue* groupExclusions, int16_t g) {
  if (VTFindInArrayValue(groupExclusions, g) >= 0) return false;
  for (int16_t i = 0; i < n; ++i)
    if (GroupOf(EntriesOf(entries)[i]) == g) return true;
  return false;
}

// Writes one parent item per listed group and its entries beneath it. Entries are picked by
// scanning the whole set for each group, so they need not be sorted; they keep their relative
// order within a group.
void WriteByInitial(VTHierListWriter* w, Handle entries, int16_t n, const TaggedValue* groupExclusions, bool marks) {
  for (int16_t g = 0; g < kInitialGroups; ++g) {
    if (!GroupListed(entries, n, groupExclusions, g)) continue;
    // The heading is one character, 64 + g: group 1 gives 'A', group 26 gives 'Z' and group 0
    // gives '@'. The same value serves as the item's number.
    const uint8_t label[] = {1, uint8_t(64 + g)};
    w->Item(0, 64 + g, 0, label, true);
    for (int16_t i = 0; i < n; ++i) {
      // Copied out of the handle, and the name copied again into a buffer, because removing style
      // marks changes the text and the shared records must stay as they are.
      const VTCommandNameEntry e = EntriesOf(entries)[i];
      if (GroupOf(e) != g) continue;
      Str255 text;
      std::memcpy(text, e.name, size_t(e.name[0]) + 1);
      const uint8_t style = marks ? TakeStyleMarks(text) : 0;
      w->Item(0, e.number, style, text, false);
    }
    // Closes the group's sublist; the End after the loop closes the outer list.
    w->End();
  }
  w->End();
}

// The theme's commands out of the host's list, read once by the caller.
OSErr ThemeCommands(const HostCommands& host, int16_t theme, int32_t options, Handle* list,
                    const TaggedValue* commandExclusions, int16_t* count) {
  *count = 0;
  std::vector<VTCommandNameEntry> entries;
  for (int32_t i = 1; i <= host.Count(); ++i) {
    const std::string& name = host.names[size_t(i - 1)];
    // Only an exact theme match counts, and exclusions are matched by the command's 1-based
    // number.
    if (host.themes[size_t(i - 1)] != theme || Hidden(name) || VTFindInArrayValue(commandExclusions, i) >= 0) continue;
    // Command 20 of theme 3 gets 3 * 65536 + 20 = 196628.
    entries.push_back(MakeEntry(name, int32_t(theme) * 65536 + i));
  }
  return StoreEntries(entries, (options & kVTCommandsSorted) ? CompareEntries : nullptr, list, count);
}

// The host's lists are read once here and filtered again for each theme, which saves fetching the
// resources in every pass.
OSErr WriteByTheme(VTHierListWriter* w, Handle themes, int16_t n, int32_t options, const TaggedValue* exclusions) {
  HostCommands host;
  if (const OSErr err = ReadHostCommands(&host); err != 0) return err;
  for (int16_t t = 0; t < n; ++t) {
    const VTCommandNameEntry theme = EntriesOf(themes)[t];
    OwnedList commands;
    const OSErr err = ThemeCommands(host, int16_t(theme.number), options, &commands.h, exclusions, &commands.n);
    if (err != 0) return err;
    // A theme whose commands are all hidden or excluded gets no heading, so the commands must be
    // gathered before the parent item is written.
    if (commands.n == 0) continue;
    w->Item(0, theme.number, 0, theme.name, true);
    for (int16_t i = 0; i < commands.n; ++i) w->Item(0, EntriesOf(commands.h)[i].number, 0, EntriesOf(commands.h)[i].name, false);
    w->End();
  }
  w->End();
  return 0;
}

// The report's own text array, as the array forms take it.
OSErr ReportArrayCommands(Handle context, int32_t options, OwnedList* out) {
  return VTGetCommandsFromArray(VTContext(context)->commandArrayName, options, &out->h, &out->n);
}

// Pairs with VTGetExclusionArrays, which leaves the clearing to its caller; the destructor does it
// on every return path.
struct ExclusionValues {
  TaggedValue themes{}, commands{};
  ~ExclusionValues() {
    ClearValue(&themes);
    ClearValue(&commands);
  }
};

// Attaches a new menu to the last item of the main menu, so the caller must append that item
// first. Returns null when the vector is full or the menu cannot be made.
MenuHandle NextSubmenu(VTMenuVector* menus, MenuHandle main) {
  if (menus->menuCount >= kVTMaxCommandMenus) return nullptr;
  const uint8_t empty[] = {0};
  // The main menu is entry 0 with ID 160, so the first submenu gets ID 161. The highest possible
  // is 160 + 79 = 239, which still fits the one-byte mark set below.
  MenuHandle sub = NewMenuRecord(int16_t(kVTCommandMenuId + menus->menuCount), empty);
  if (sub == nullptr) return nullptr;
  menus->menus[menus->menuCount++] = sub;
  const int16_t item = MenuItemCount(main);
  SetMenuItemKey(main, item, 27);
  // The mark carries the submenu's ID, which is how the item finds it. The count has already gone
  // up, hence the - 1: with two menus held it is 160 + 2 - 1 = 161.
  SetMenuItemMark(main, item, uint8_t(kVTCommandMenuId + menus->menuCount - 1));
  return sub;
}

OSErr MenusByInitial(VTMenuVector* menus, Handle entries, int16_t n, const TaggedValue* groupExclusions) {
  const uint8_t empty[] = {0};
  MenuHandle main = NewMenuRecord(kVTCommandMenuId, empty);
  if (main == nullptr) return LastMemoryError();
  menus->menus[menus->menuCount++] = main;
  for (int16_t g = 0; g < kInitialGroups; ++g) {
    if (!GroupListed(entries, n, groupExclusions, g)) continue;
    const uint8_t label[] = {1, uint8_t(64 + g)};
    AppendMenuItems(main, label);
    MenuHandle sub = NextSubmenu(menus, main);
    // Ends the menus early but still reports success with the groups built so far.
    if (sub == nullptr) break;
    for (int16_t i = 0; i < n; ++i)
      if (GroupOf(EntriesOf(entries)[i]) == g) AppendMenuItems(sub, EntriesOf(entries)[i].name);
  }
  menus->mainItems = MenuItemCount(main);
  return 0;
}

OSErr MenusByTheme(VTMenuVector* menus, Handle themes, int16_t n, int32_t options, const TaggedValue* exclusions) {
  HostCommands host;
  if (const OSErr err = ReadHostCommands(&host); err != 0) return err;
  const uint8_t empty[] = {0}, dot[] = {1, '.'};
  MenuHandle main = NewMenuRecord(kVTCommandMenuId, empty);
  if (main == nullptr) return LastMemoryError();
  // Stored as soon as it exists, so that after a later error the caller still finds it in the
  // vector and can dispose of it.
  menus->menus[menus->menuCount++] = main;
  for (int16_t t = 0; t < n; ++t) {
    const VTCommandNameEntry theme = EntriesOf(themes)[t];
    OwnedList commands;
    const OSErr err = ThemeCommands(host, int16_t(theme.number), options, &commands.h, exclusions, &commands.n);
    if (err != 0) return err;
    if (commands.n == 0) continue;
    // The item is added with a dot and then given its real text, so the theme's name does not pass
    // through the append call, where characters can act as item markup.
    AppendMenuItems(main, dot);
    WriteMenuItemText(main, MenuItemCount(main), theme.name);
    MenuHandle sub = NextSubmenu(menus, main);
    if (sub == nullptr) break;
    for (int16_t i = 0; i < commands.n; ++i) AppendMenuItems(sub, EntriesOf(commands.h)[i].name);
  }
  menus->mainItems = MenuItemCount(main);
  return 0;
}

}  // namespace

// A theme's number is its 1-based position in the resource, with no group bits. Skipped themes
// leave gaps: if theme 2 is excluded, the next one is still number 3, matching the theme bytes of
// the commands.
OSErr VTGetThemeList(int32_t options, Handle* list, const TaggedValue* themeExclusions, int16_t* count) {
  *count = 0;
  std::vector<std::string> themes;
  if (const OSErr err = ReadStringList(kThemeListId, &themes, false); err != 0) return err;
  std::vector<VTCommandNameEntry> entries;
  for (size_t i = 0; i < themes.size(); ++i)
    if (!themes[i].empty() && VTFindInArrayValue(themeExclusions, int32_t(i + 1)) < 0)
      entries.push_back(MakeEntry(themes[i], int32_t(i + 1)));
  return StoreEntries(entries, (options & kVTThemesSorted) ? CompareEntries : nullptr, list, count);
}

OSErr VTGetThemeCommands(int16_t theme, int32_t options, Handle* list, const TaggedValue* commandExclusions,
                         int16_t* count) {
  *count = 0;
  HostCommands host;
  if (const OSErr err = ReadHostCommands(&host); err != 0) return err;
  return ThemeCommands(host, theme, options, list, commandExclusions, count);
}

// Here the theme byte serves only to filter. The group packed into each number is the initial's,
// ready for the builders that work by initial.
OSErr VTGetAllCommands(int32_t options, Handle* list, const TaggedValue* themeExclusions,
                       const TaggedValue* commandExclusions, int16_t* count) {
  *count = 0;
  HostCommands host;
  if (const OSErr err = ReadHostCommands(&host); err != 0) return err;
  std::vector<VTCommandNameEntry> entries;
  for (int32_t i = 1; i <= host.Count(); ++i) {
    const std::string& name = host.names[size_t(i - 1)];
    const uint8_t theme = host.themes[size_t(i - 1)];
    // Theme 0 means the command belongs to no listed theme, and it is dropped whatever the
    // exclusions say.
    if (theme == 0 || Hidden(name) || VTFindInArrayValue(themeExclusions, theme) >= 0 ||
        VTFindInArrayValue(commandExclusions, i) >= 0)
      continue;
    entries.push_back(MakeEntry(name, int32_t(InitialGroup(name)) * 65536 + i));
  }
  return StoreEntries(entries, (options & kVTCommandsSorted) ? CompareByTheme : nullptr, list, count);
}

// Positions in the array take the place of command numbers, and hidden elements are skipped
// without renumbering the others.
OSErr VTGetCommandsFromArray(ConstStringPtr arrayName, int32_t options, Handle* list, int16_t* count) {
  *count = 0;
  TaggedValue v;
  VTEvaluateName(arrayName, &v);
  std::vector<VTCommandNameEntry> entries;
  const int32_t n = VTTextArrayCount(&v);
  for (int32_t i = 1; i <= n; ++i) {
    Str255 element;
    VTTextArrayElement(&v, i, element);
    const std::string text(reinterpret_cast<const char*>(element + 1), element[0]);
    if (!Hidden(text)) entries.push_back(MakeEntry(text, int32_t(InitialGroup(text)) * 65536 + i));
  }
  ClearValue(&v);
  return StoreEntries(entries, (options & kVTCommandsSorted) ? CompareByTheme : nullptr, list, count);
}

OSErr VTGetExclusionArrays(Handle context, TaggedValue* themes, TaggedValue* commands) {
  std::memset(themes, 0, sizeof *themes);
  std::memset(commands, 0, sizeof *commands);
  // Both values are made clearable before the context is checked, so a caller may clear them even
  // when this returns an error.
  themes->tag = commands->tag = kTagUndefined;
  if (context == nullptr) return OSErr(kVTNotAnArea);
  VTEvaluateName(VTContext(context)->themeExclusionName, themes);
  VTEvaluateName(VTContext(context)->commandExclusionName, commands);
  return 0;
}

OSErr VTCommandsToHierList(Handle context, int32_t options, Handle* list, const TaggedValue* themeExclusions,
                           const TaggedValue* commandExclusions) {
  // Noted before any work, because on failure only a list created by this call may be freed; one
  // the caller passed in stays the caller's.
  const bool allocated = *list == nullptr;
  OSErr err = 0;
  VTHierListWriter w;
  bool written = false;
  if ((options & kVTCommandsFromArray) != 0) {
    if (context == nullptr) return OSErr(kVTNotAnArea);
    OwnedList entries;
    // A failing or empty array is not an error: nothing has been written yet, and the host's names
    // are used instead. Only array labels have their style marks taken out.
    if (ReportArrayCommands(context, options, &entries) == 0 && entries.n > 0) {
      WriteByInitial(&w, entries.h, entries.n, themeExclusions, true);
      written = true;
    }
  }
  if (!written && (options & kVTCommandsByTheme) != 0) {
    OwnedList themes;
    err = VTGetThemeList(options, &themes.h, themeExclusions, &themes.n);
    // An empty set is reported as an error here, so no list is produced without names.
    if (err == 0 && themes.n == 0) err = kNoCommandNames;
    if (err == 0) err = WriteByTheme(&w, themes.h, themes.n, options, commandExclusions);
  } else if (!written) {
    OwnedList all;
    err = VTGetAllCommands(options, &all.h, themeExclusions, commandExclusions, &all.n);
    if (err == 0 && all.n == 0) err = kNoCommandNames;
    if (err == 0) WriteByInitial(&w, all.h, all.n, themeExclusions, false);
  }
  if (err == 0) err = w.Into(list);
  if (err != 0 && allocated && *list) {
    FreeHandle(*list);
    *list = nullptr;
  }
  return err;
}

// Takes options and exclusions from the report itself and always asks for the array first.
OSErr VTReportCommandsToHierList(Handle context, Handle* list) {
  if (context == nullptr) return OSErr(kVTNotAnArea);
  ExclusionValues x;
  if (const OSErr err = VTGetExclusionArrays(context, &x.themes, &x.commands); err != 0) return err;
  return VTCommandsToHierList(context, VTContext(context)->commandListOptions | kVTCommandsFromArray, list, &x.themes,
                              &x.commands);
}

OSErr VTBuildCommandMenus(Handle context, VTMenuVector* menus) {
  std::memset(menus, 0, sizeof *menus);
  ExclusionValues x;
  // This also turns away a null context, so the context can be used freely below. The vector is
  // already cleared by then, and a caller that gets the error sees no menus.
  if (const OSErr err = VTGetExclusionArrays(context, &x.themes, &x.commands); err != 0) return err;
  const int32_t options = VTContext(context)->commandListOptions | kVTCommandsFromArray;
  OwnedList entries;
  if (ReportArrayCommands(context, options, &entries) == 0 && entries.n > 0)
    return MenusByInitial(menus, entries.h, entries.n, &x.themes);
  // Reached only when the array gave no entries; the choice of theme or initial is the same as for
  // the list.
  if ((options & kVTCommandsByTheme) != 0) {
    OwnedList themes;
    OSErr err = VTGetThemeList(options, &themes.h, &x.themes, &themes.n);
    if (err == 0 && themes.n == 0) err = kNoCommandNames;
    return err != 0 ? err : MenusByTheme(menus, themes.h, themes.n, options, &x.commands);
  }
  OwnedList all;
  OSErr err = VTGetAllCommands(options, &all.h, &x.themes, &x.commands, &all.n);
  if (err == 0 && all.n == 0) err = kNoCommandNames;
  return err != 0 ? err : MenusByInitial(menus, all.h, all.n, &x.themes);
}

int32_t VTCommandNamesListCommand(const VTCommandCall& call) {
  const int32_t options = *static_cast<int32_t*>(call.params[1]);
  Handle* list = static_cast<Handle*>(call.params[2]);
  // With the array bit set, the rest of the passed options and the two exclusion parameters are
  // not used: the report supplies its own.
  if ((options & kVTCommandsFromArray) != 0) return VTReportCommandsToHierList(call.context, list);
  return VTCommandsToHierList(call.context, options, list, static_cast<const TaggedValue*>(call.params[3]),
                              static_cast<const TaggedValue*>(call.params[4]));
}
