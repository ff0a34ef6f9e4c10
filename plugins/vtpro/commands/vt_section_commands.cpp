/*
 * Carries out the report document's commands for guides, scripts and sections, passing values
 * between the caller's parameters and the document held by the area's context. Scripts and section
 * texts go through the text-part helpers, which read or rebuild a packed four-part block; guide
 * and object lists go through the number-array helpers, where a resize must come before elements
 * are set. The setting commands lock the area first, and those for guides, masks and section
 * settings also save undo before they change the document. Pointers into the document are looked
 * up again after calls that may allocate, so keep that order when adding steps. Success is 0;
 * other results are command codes or memory errors.
 */
#include <algorithm>
#include <cstring>

#include "foundation/memory/tagged_value.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_markers.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_undo.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/model/vt_storage.h"
#include "plugins/vtpro/model/vt_text_block.h"

namespace {

// Parameter numbers count from 1, so number 2 is params[1]. The cast is unchecked: the caller must
// know which type sits at each position.
int16_t* SecI16(const VTCommandCall& call, int n) { return static_cast<int16_t*>(call.params[n - 1]); }
int32_t* SecI32(const VTCommandCall& call, int n) { return static_cast<int32_t*>(call.params[n - 1]); }
StringPtr SecStr(const VTCommandCall& call, int n) { return static_cast<StringPtr>(call.params[n - 1]); }
VTTextParam* SecText(const VTCommandCall& call, int n) { return static_cast<VTTextParam*>(call.params[n - 1]); }
TaggedValue* SecArray(const VTCommandCall& call, int n) { return static_cast<TaggedValue*>(call.params[n - 1]); }

// Holds a handle locked for the length of a scope. The flags are read before locking and put back
// at the end, so a handle that was already locked on entry stays locked afterwards, and early
// returns need no unlock of their own.
class SecAreaLock {
 public:
  explicit SecAreaLock(Handle h) : h_(h), state_(GetHandleFlags(h)) { LockHandle(h); }
  ~SecAreaLock() { SetHandleFlags(h_, state_); }
  SecAreaLock(const SecAreaLock&) = delete;
  SecAreaLock& operator=(const SecAreaLock&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

VTReportDocument* SecDoc(Handle context) { return VTDoc(VTContext(context)->document); }

// Marks the report as modified and, with redraw, its content as needing to be drawn again. It
// looks the context up itself, so callers need no current pointer.
void SecChanged(Handle context, bool redraw) {
  VTAreaContext* c = VTContext(context);
  c->modified = 1;
  if (redraw) c->contentDirty = c->contentChanged = 1;
}

constexpr uint32_t kSecGuideEntry = 4;
// One bit per section, with bits 0, 7, 14 and 15 set: the page header, section 7, the summary and
// the page footer stay active whatever mask a caller passes.
constexpr int32_t kSecAlwaysActive = 0xC081;
constexpr int16_t kSecPageHeader = 0, kSecSummary = 14, kSecPageFooter = 15;

}  // namespace

// ---------------------------------------------------------------------------
// Parts of a four-part text block, read and written in place.

// Text `part` (1-4) of a block in machine order, or of a plain text (part 1);
// false for an empty or damaged one.
bool VTTextBlockPart(Handle block, int part, const char** bytes, int32_t* length) {
  *bytes = nullptr;
  *length = 0;
  if (block == nullptr) return false;
  // A block too short for a head leaves the marker at 0 instead of reading past its end.
  const int32_t size = HandleByteSize(block);
  uint32_t marker = 0;
  if (size >= kVTTextBlockHead) std::memcpy(&marker, *block, 4);
  if (marker != kVTTextBlockMarker) {
    // Without the marker the whole handle is one text, which counts as part 1; the other parts do
    // not exist.
    if (part != 1 || size == 0) return false;
    *bytes = *block;
    *length = size;
    return true;
  }
  // The head holds four 32-bit lengths at bytes 4, 8, 12 and 16, and the texts follow it back to
  // back. With lengths 5, 0, 3 and 0, part 3 starts 5 bytes after the head. The 64-bit offset
  // keeps a huge damaged length from wrapping round.
  int64_t offset = kVTTextBlockHead;
  for (int i = 1; i <= 4; ++i) {
    uint32_t n = 0;
    std::memcpy(&n, *block + 4 * i, 4);
    // Checked for the parts before the wanted one too, so one bad length ends the walk before any
    // pointer is given out.
    if (offset + n > size) return false;
    if (i == part) {
      *bytes = *block + offset;
      *length = int32_t(n);
      return n > 0;
    }
    offset += n;
  }
  // Reached when part is outside 1 to 4.
  return false;
}

// Text `part` of the block into the text parameter.
OSErr VTTextPartToParam(Handle block, int part, VTTextParam* to) {
  const char* bytes = nullptr;
  int32_t length = 0;
  // A part that is empty or unreadable is passed on as a null handle, and the result of that copy
  // is what the caller gets.
  if (!VTTextBlockPart(block, part, &bytes, &length)) return VTCopyHandleToText(nullptr, to);
  Handle copy = AllocHandle(length);
  if (copy == nullptr) return LastMemoryError();
  // The part is looked up a second time because bytes points into the block, and the allocation in
  // between may have moved it. The length stays the one the copy was sized for.
  std::memcpy(*copy, VTTextBlockPart(block, part, &bytes, &length) ? bytes : "", size_t(length));
  const OSErr err = VTCopyHandleToText(copy, to);
  FreeHandle(copy);
  return err;
}

// Text `part` of *block becomes the parameter's characters; the block is
// made when there is none.
OSErr VTParamToTextPart(const VTTextParam* from, int part, Handle* block) {
  // Refused before anything is allocated, so *block is untouched.
  if (from == nullptr) return -50;
  Handle parts[4] = {nullptr, nullptr, nullptr, nullptr};
  // The other three parts are copied out into handles of their own, with a zero-length handle for
  // a missing one, so that packing gets four handles. A plain text counts as part 1 here: setting
  // part 2 of it keeps the old text as part 1.
  for (int i = 1; i <= 4; ++i) {
    const char* bytes = nullptr;
    int32_t length = 0;
    const bool has = i != part && VTTextBlockPart(*block, i, &bytes, &length);
    parts[i - 1] = AllocHandle(has ? length : 0);
    if (parts[i - 1] == nullptr) {
      VTFreeTextParts(parts);
      return LastMemoryError();
    }
    // Looked up again after the allocation, for the same reason as in VTTextPartToParam.
    if (has) {
      (void)VTTextBlockPart(*block, i, &bytes, &length);
      std::memcpy(*parts[i - 1], bytes, size_t(length));
    }
  }
  // The slot of the replaced part was left empty above and now takes the parameter's characters.
  if (const OSErr err = VTCopyTextToHandle(from, &parts[part - 1])) {
    VTFreeTextParts(parts);
    return err;
  }
  // A plain text block is replaced by a four-part one.
  Handle made = nullptr;
  const OSErr err = VTPackTextBlock(&made, parts, false);
  if (err != 0) return err;
  // The old block goes only once the new one exists, so after any error the caller's handle is
  // still the old block and still valid.
  if (*block != nullptr) FreeHandle(*block);
  *block = made;
  return 0;
}

// ---------------------------------------------------------------------------
// Number arrays.

bool VTIsNumberArray(const TaggedValue* array) {
  // Integer arrays have 2-byte elements and longint arrays 4-byte ones. The helpers below treat
  // each tag other than integer as 4 bytes wide, so arrays of unknown kind should pass this test
  // first.
  return array != nullptr && (array->tag == kTagIntegerArray || array->tag == kTagLongintArray);
}

// The usable number of elements, which is the declared count limited to what the handle holds.
// Element 0 takes a slot but is not counted: 12 bytes of integers are 6 slots and 5 elements, so a
// declared count of 8 gives 5. A missing or empty handle gives 0.
int32_t VTNumberArrayCount(const TaggedValue* array) {
  const Handle elements = ValueArrayElements(array);
  const int32_t width = array->tag == kTagIntegerArray ? 2 : 4;
  const int32_t held = elements != nullptr ? HandleByteSize(elements) / width - 1 : 0;
  return std::clamp<int32_t>(ValueArrayCount(array), 0, std::max<int32_t>(held, 0));
}

// Gives the array count elements, all zero; old values are not kept. One extra slot is made for
// element 0, so 3 integers take 8 bytes. On a memory error the count stays as it was.
OSErr VTResizeNumberArray(TaggedValue* array, int32_t count) {
  const int32_t width = array->tag == kTagIntegerArray ? 2 : 4;
  const int32_t bytes = (count + 1) * width;
  Handle elements = ValueArrayElements(array);
  if (elements == nullptr) {
    elements = AllocHandle(bytes);
    if (elements == nullptr) return LastMemoryError();
    SetValueArrayElements(array, elements);
  } else {
    ResizeHandle(elements, bytes);
    if (const OSErr err = LastMemoryError()) return err;
  }
  std::memset(*elements, 0, size_t(bytes));
  SetValueArrayCount(array, count);
  // A current element beyond the new end would point at nothing, so it goes back to 0.
  if (ValueArrayCurrent(array) > count) SetValueArrayCurrent(array, 0);
  return 0;
}

// Has no bounds check, so the array must already have been sized to include index. In an integer
// array only the low 16 bits are kept: 70000 is stored as 4464.
void VTSetNumberElement(TaggedValue* array, int32_t index, int32_t value) {
  Handle elements = ValueArrayElements(array);
  if (array->tag == kTagIntegerArray) {
    const int16_t v = int16_t(value);
    std::memcpy(*elements + 2 * index, &v, 2);
  } else {
    std::memcpy(*elements + 4 * index, &value, 4);
  }
}

// Bounds come from the size of the handle and not from the declared count. An index outside it, or
// an array without elements, reads as 0, and index 0 reads the extra slot.
int32_t VTNumberElement(const TaggedValue* array, int32_t index) {
  Handle elements = ValueArrayElements(array);
  const int32_t width = array->tag == kTagIntegerArray ? 2 : 4;
  if (elements == nullptr || index < 0 || (index + 1) * width > HandleByteSize(elements)) return 0;
  if (width == 2) {
    int16_t v;
    std::memcpy(&v, *elements + 2 * index, 2);
    return v;
  }
  int32_t v;
  std::memcpy(&v, *elements + 4 * index, 4);
  return v;
}

// ---------------------------------------------------------------------------
// Guides.

int32_t VTGetGuidesCommand(const VTCommandCall& call) {
  // The guide list is a 32-bit count followed by entries of two 16-bit numbers. An entry with a
  // nonzero first number is horizontal and goes to the first array; the others give their second
  // number to the second array. The entries are counted in one pass and copied in a second,
  // because the arrays must be sized in between.
  TaggedValue* across = SecArray(call, 2);
  TaggedValue* down = SecArray(call, 3);
  if (across->tag != kTagIntegerArray || down->tag != kTagIntegerArray) return kVTWrongKind;
  Handle guides = SecDoc(call.context)->guideList;
  int32_t count = 0;
  if (guides != nullptr && HandleByteSize(guides) >= 4) std::memcpy(&count, *guides, 4);
  count = std::clamp<int32_t>(count, 0, (HandleByteSize(guides) - 4) / int32_t(kSecGuideEntry));
  int32_t horizontal = 0, vertical = 0;
  for (int32_t i = 0; i < count; ++i) {
    int16_t v;
    std::memcpy(&v, *guides + 4 + 4 * i, 2);
    ++(v != 0 ? horizontal : vertical);
  }
  if (const OSErr err = VTResizeNumberArray(across, horizontal)) return err;
  if (const OSErr err = VTResizeNumberArray(down, vertical)) return err;
  // Fetched again because resizing the arrays allocates memory.
  guides = SecDoc(call.context)->guideList;
  int32_t h = 0, w = 0;
  for (int32_t i = 0; i < count; ++i) {
    int16_t entry[2];
    std::memcpy(entry, *guides + 4 + 4 * i, 4);
    // The counters go up before use, so values start at element 1 and element 0 keeps its zero.
    if (entry[0] != 0) VTSetNumberElement(across, ++h, entry[0]);
    else VTSetNumberElement(down, ++w, entry[1]);
  }
  return 0;
}

int32_t VTSetGuidesCommand(const VTCommandCall& call) {
  const TaggedValue* across = SecArray(call, 2);
  const TaggedValue* down = SecArray(call, 3);
  if (across->tag != kTagIntegerArray || down->tag != kTagIntegerArray) return kVTWrongKind;
  // Every element the arrays hold is taken, also past 32767 (the list's
  // count is 32 bits wide).
  const int32_t nh = VTNumberArrayCount(across), nv = VTNumberArrayCount(down);
  SecAreaLock locked(call.context);
  (void)VTSaveUndo(call.context, kVTUndoGuides);
  // The list is built complete before the document is touched. Horizontal entries come first: 2
  // horizontal and 1 vertical guide take 16 bytes, with entries at offsets 4, 8 and 12.
  Handle list = AllocHandle(4 + 4 * (nh + nv));
  if (list == nullptr) return LastMemoryError();
  const int32_t count = nh + nv;
  std::memcpy(*list, &count, 4);
  for (int32_t i = 0; i < nh; ++i) {
    const int16_t entry[2] = {int16_t(VTNumberElement(across, i + 1)), 0};
    std::memcpy(*list + 4 + 4 * i, entry, 4);
  }
  for (int32_t i = 0; i < nv; ++i) {
    const int16_t entry[2] = {0, int16_t(VTNumberElement(down, i + 1))};
    std::memcpy(*list + 4 + 4 * (nh + i), entry, 4);
  }
  VTReportDocument* d = SecDoc(call.context);
  // Past the last point of failure, the old list is freed and the document takes ownership of the
  // new one.
  if (d->guideList != nullptr) FreeHandle(d->guideList);
  d->guideList = list;
  SecChanged(call.context, true);
  return 0;
}

// ---------------------------------------------------------------------------
// Scripts.

int32_t VTGetScriptsCommand(const VTCommandCall& call) {
  const VTReportDocument* d = SecDoc(call.context);
  const Handle scripts[3] = {d->startScript, d->stepScript, d->endScript};
  // Each script is stored as part 1 of its own block. The first error ends the loop and leaves the
  // later parameters unwritten.
  for (int i = 0; i < 3; ++i)
    if (const OSErr err = VTTextPartToParam(scripts[i], 1, SecText(call, 2 + i))) return err;
  return 0;
}

int32_t VTSetScriptsCommand(const VTCommandCall& call) {
  SecAreaLock locked(call.context);
  int32_t result = 0;
  for (int i = 0; i < 3 && result == 0; ++i) {
    VTReportDocument* d = SecDoc(call.context);
    Handle* script = i == 0 ? &d->startScript : i == 1 ? &d->stepScript : &d->endScript;
    // A local handle takes the result, as the document pointer may be stale once the text has been
    // packed. After an error it still holds the old block, so storing it back changes nothing.
    Handle block = *script;
    result = VTParamToTextPart(SecText(call, 2 + i), 1, &block);
    // Only the field whose number matches i gets the new block; the other two are assigned their
    // own value.
    SecDoc(call.context)->startScript = i == 0 ? block : SecDoc(call.context)->startScript;
    SecDoc(call.context)->stepScript = i == 1 ? block : SecDoc(call.context)->stepScript;
    SecDoc(call.context)->endScript = i == 2 ? block : SecDoc(call.context)->endScript;
    if (result == 0) {
      const VTTextParam* t = SecText(call, 2 + i);
      // The check mark follows the parameter's text: an empty or missing text clears it. Scripts 0
      // to 2 belong to menu items 1 to 3.
      const bool filled = t->text != nullptr && HandleByteSize(t->text) > 0;
      VTSetCommandMark(call.context, kVTScriptsMenu, int16_t(i + 1), filled ? kVTCheckMark : 0);
    }
  }
  // Done after an error as well, since earlier scripts in the loop may already have been replaced.
  ++VTPackage(call.package)->currentMenuStamp;
  VTContext(call.context)->modified = 1;
  return result;
}

// ---------------------------------------------------------------------------
// Sections.

int32_t VTGetSectionMasksCommand(const VTCommandCall& call) {
  // Bit s stands for section s in both masks. If only sections 0 and 14 print, the print mask is 1
  // + 16384 = 16385.
  const VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
  int32_t active = 0, print = 0;
  for (int s = 0; s < kVTSectionCount; ++s) {
    if (t.records[s].sectionActive) active |= 1 << s;
    if (t.records[s].printSection) print |= 1 << s;
  }
  *SecI32(call, 2) = active;
  *SecI32(call, 3) = print;
  return 0;
}

int32_t VTSetSectionMasksCommand(const VTCommandCall& call) {
  const int32_t active = *SecI32(call, 2), print = *SecI32(call, 3);
  SecAreaLock locked(call.context);
  (void)VTSaveUndo(call.context, kVTUndoSections);
  VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
  bool activeChanged = false, changed = false;
  for (int s = 0; s < kVTSectionCount; ++s) {
    VTSectionRecord& r = t.records[s];
    // A mask of -1 leaves that property alone in every section, so either mask can be set without
    // the other.
    if (active != -1) {
      // The fixed bits are added first, so a mask of 0 still keeps sections 0, 7, 14 and 15
      // active.
      const int16_t on = ((active | kSecAlwaysActive) >> s) & 1;
      activeChanged = activeChanged || r.sectionActive != on;
      r.sectionActive = on;
    }
    if (print != -1) {
      const int16_t on = (print >> s) & 1;
      changed = changed || r.printSection != on;
      r.printSection = on;
    }
  }
  // Only a real change in which sections are active runs the upkeep of the table and redraws; the
  // upkeep works on the flags just written, so it must follow the loop. A change to printing alone
  // sets just the modified flag, and masks equal to the present state do neither.
  if (activeChanged) {
    VTFreeInactiveSectionExtras(&t);
    VTCompactBreakSections(&t);
    VTPlaceActivatedBreakMarkers(&t);
    VTRefreshSectionMenu(call.context);
    SecChanged(call.context, true);
  } else if (changed) {
    VTContext(call.context)->modified = 1;
  }
  return 0;
}

int32_t VTGetSectionCommand(const VTCommandCall& call) {
  const int32_t s = *SecI32(call, 2);
  if (s < 0 || s >= kVTSectionCount) return kVTNoObject;
  const VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
  const VTSectionRecord& r = t.records[s];
  // An inactive section is reported before any output is written, so the caller's values stay as
  // they were.
  if (!r.sectionActive) return kVTSectionUnused;
  *SecI16(call, 3) = r.printWhen;
  *SecI16(call, 4) = r.printSection;
  *SecI16(call, 5) = r.markerRect.top;
  *SecI16(call, 6) = int16_t(r.sectionOptions);
  *SecI16(call, 7) = r.pageBreakMode;
  *SecI16(call, 8) = r.minSpace;
  // The break source, table, field and name are given out only when printWhen is 2. Otherwise they
  // read as 0 and an empty name, even if the record still holds old values.
  const bool onBreak = r.printWhen == 2;
  *SecI16(call, 9) = onBreak ? r.breakSourceKind : 0;
  *SecI16(call, 10) = onBreak ? r.breakTableNumber : 0;
  *SecI16(call, 11) = onBreak ? r.breakFieldNumber : 0;
  StringPtr name = SecStr(call, 12);
  name[0] = 0;
  if (onBreak) std::memcpy(name, r.sectionName, size_t(r.sectionName[0]) + 1);
  // The extra byte is the length byte in front of the characters.
  std::memcpy(SecStr(call, 13), t.labels[s].text, size_t(t.labels[s].text[0]) + 1);
  return 0;
}

namespace {

// The label of section `s` and its measured width; the tab follows it.
void SecSetLabel(VTSectionTable* t, int32_t s, ConstStringPtr text) {
  VTSectionLabel& l = t->labels[s];
  // Cut to 31 characters, which with the length byte fill 32 bytes.
  const int n = std::min<int>(text[0], 31);
  l.text[0] = uint8_t(n);
  std::memcpy(l.text + 1, text + 1, size_t(n));
  // Measuring a copy keeps the other sections' widths in the real table as they are; only the
  // width of section s is taken over.
  VTSectionTable measured = *t;  // shares the handles; only widths are taken
  VTMeasureSectionLabels(&measured);
  l.width = measured.labels[s].width;
  // The marker's tab is as wide as its label: left 10 and width 60 put the right edge at 70.
  t->records[s].markerRect.right = int16_t(t->records[s].markerRect.left + l.width);
}

// -1 in a setting means "leave as it is", so it can't be stored as a value through this route.
bool SecGiven(int16_t v) { return v != -1; }

}  // namespace

// Changes one section, treating -1 and empty texts as "keep". Settings are checked and gathered in
// a copy of the record, and undo is saved only when all have passed, so a refused value leaves the
// document as it was.
int32_t VTSetSectionCommand(const VTCommandCall& call) {
  const int32_t s = *SecI32(call, 2);
  if (s < 0 || s >= kVTSectionCount) return kVTNoObject;
  SecAreaLock locked(call.context);
  StringPtr label = SecStr(call, 13);
  {
    VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
    if (!t.records[s].sectionActive) {
      // An inactive section accepts a new label and nothing else: with a label the other settings
      // are ignored, without one the call is refused.
      if (label[0] == 0) return kVTSectionUnused;
      (void)VTSaveUndo(call.context, kVTUndoSections);
      VTSectionTable& u = *VTSections(SecDoc(call.context)->sectionTable);
      SecSetLabel(&u, s, label);
      VTContext(call.context)->modified = 1;
      return 0;
    }
  }
  VTSectionRecord r = VTSections(SecDoc(call.context)->sectionTable)->records[s];
  const int16_t printWhen = *SecI16(call, 3);
  if (SecGiven(printWhen)) {
    // The highest printWhen depends on the section: 1 for the detail section and the summary, 4
    // for the page header and footer, 2 for the rest. A value of 3 is therefore refused for a
    // break section but taken for a page header.
    const int16_t most = (s == kVTDetailSection || s == kSecSummary) ? 1
                         : (s == kSecPageHeader || s == kSecPageFooter) ? 4 : 2;
    if (printWhen < 1 || printWhen > most) return kVTBadSetting;
    r.printWhen = printWhen;
  }
  if (SecGiven(*SecI16(call, 4))) r.printSection = *SecI16(call, 4) != 0;
  const int16_t position = *SecI16(call, 5);
  if (SecGiven(position)) {
    // The marker may not pass its neighbours, though it may sit exactly on either limit.
    const int16_t low = VTPreviousMarkerTop(call.context, int16_t(s));
    const int16_t high = VTNextMarkerTop(call.context, int16_t(s));
    if (position < low || position > high) return kVTBadPosition;
    // The marker moves without changing height: from 100-112 to position 150 it becomes 150-162.
    const int16_t height = int16_t(r.markerRect.bottom - r.markerRect.top);
    r.markerRect.top = position;
    r.markerRect.bottom = int16_t(position + height);
  }
  // Only the two lowest option bits are kept, so 6 is stored as 2.
  if (*SecI32(call, 6) != -1) r.sectionOptions = *SecI32(call, 6) & 3;
  const int16_t breakMode = *SecI16(call, 7);
  if (SecGiven(breakMode)) {
    const int16_t most = (s == kSecPageHeader || s == kSecPageFooter) ? 1 : 4;
    if (breakMode < 1 || breakMode > most) return kVTBadSetting;
    r.pageBreakMode = breakMode;
  }
  // Tests the mode in the copy, so the space counts whether mode 4 was set in this call or
  // earlier. More space than the layout is high could never be met and becomes 0: 800 on a layout
  // 700 high gives 0.
  if (r.pageBreakMode == 4 && SecGiven(*SecI16(call, 8))) {
    const VTRect& layout = SecDoc(call.context)->layoutBounds;
    const int16_t space = *SecI16(call, 8);
    r.minSpace = space > layout.bottom - layout.top ? 0 : space;
  }
  StringPtr name = SecStr(call, 12);
  // Break settings are looked at only if the section prints on a break after this call; in other
  // cases they are ignored without an error.
  if (r.printWhen == 2) {
    const int16_t kind = *SecI16(call, 9), table = *SecI16(call, 10), field = *SecI16(call, 11);
    if (SecGiven(kind)) {
      if (kind < 1 || kind > 3) return kVTBadSetting;
      r.breakSourceKind = kind;
    }
    if (SecGiven(table)) r.breakTableNumber = table;
    if (SecGiven(field)) r.breakFieldNumber = field;
    // For kind 1, or when a table or field is given, the name comes from the field reference. It
    // is written over the caller's name parameter, so the caller sees it too. If no reference is
    // found, the name passed in is used.
    if (kind == 1 || SecGiven(table) || SecGiven(field)) {
      Str255 reference;
      reference[0] = 0;
      if (VTFieldReferenceText(r.breakTableNumber, r.breakFieldNumber, reference) == 0 && reference[0] != 0)
        std::memcpy(name, reference, size_t(reference[0]) + 1);
    }
    // An empty name keeps the one in the record.
    if (name[0] != 0) {
      const int n = std::min<int>(name[0], 31);
      r.sectionName[0] = uint8_t(n);
      std::memcpy(r.sectionName + 1, name + 1, size_t(n));
    }
  }
  (void)VTSaveUndo(call.context, kVTUndoSections);
  // The table is fetched again after saving undo, and the checked copy replaces the whole record.
  VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
  t.records[s] = r;
  // Must follow the store above: SecSetLabel writes the marker's right edge into the table's
  // record, and storing the copy later would put the old edge back.
  if (label[0] != 0) {
    SecSetLabel(&t, s, label);
    VTRefreshSectionMenu(call.context);
  }
  SecChanged(call.context, true);
  return 0;
}

int32_t VTGetSectionTextsCommand(const VTCommandCall& call) {
  const int32_t s = *SecI32(call, 2);
  if (s < 0 || s >= kVTSectionCount) return kVTNoObject;
  const VTSectionRecord& r = VTSections(SecDoc(call.context)->sectionTable)->records[s];
  if (!r.sectionActive) return kVTSectionUnused;
  const Handle texts = r.sectionExtras;
  // Parts 1 to 3 of the section's block go to parameters 3 to 5; the fourth part is not given out.
  // A failed copy does not stop the others.
  for (int i = 0; i < 3; ++i) (void)VTTextPartToParam(texts, i + 1, SecText(call, 3 + i));
  return 0;
}

int32_t VTSetSectionTextsCommand(const VTCommandCall& call) {
  const int32_t s = *SecI32(call, 2);
  if (s < 0 || s >= kVTSectionCount) return kVTNoObject;
  SecAreaLock locked(call.context);
  if (!VTSections(SecDoc(call.context)->sectionTable)->records[s].sectionActive) return kVTSectionUnused;
  for (int i = 0; i < 3; ++i) {
    // Read anew in each pass, because the pass before may have replaced the block. A section
    // without texts gets its block in the first successful pass, and later passes carry the
    // finished parts over.
    Handle texts = VTSections(SecDoc(call.context)->sectionTable)->records[s].sectionExtras;
    if (VTParamToTextPart(SecText(call, 3 + i), i + 1, &texts) == 0 || texts != nullptr)
      VTSections(SecDoc(call.context)->sectionTable)->records[s].sectionExtras = texts;
  }
  SecChanged(call.context, true);
  return 0;
}

int32_t VTSectionObjectsCommand(const VTCommandCall& call) {
  const int32_t s = *SecI32(call, 2);
  TaggedValue* out = SecArray(call, 3);
  if (s < 0 || s >= kVTSectionCount) return kVTNoObject;
  if (!VTIsNumberArray(out)) return kVTWrongKind;
  const VTSectionTable& t = *VTSections(SecDoc(call.context)->sectionTable);
  if (!t.records[s].sectionActive) return kVTSectionUnused;
  // A section covers the band from the marker of the nearest active section before it down to its
  // own marker. Inactive sections are skipped, and with none active before it the band starts at
  // 0.
  int32_t start = 0;
  for (int32_t p = s - 1; p >= 0; --p)
    if (t.records[p].sectionActive) {
      start = t.records[p].markerRect.top;
      break;
    }
  // The page footer has no lower limit, so it also takes in objects below its marker.
  const int32_t end = s == kSecPageFooter ? 32767 : t.records[s].markerRect.top;
  Handle list = SecDoc(call.context)->objectList;
  // Both ends count, so an object that only touches the band is included and can be listed for two
  // neighbouring sections. For a band from 100 to 200, an object at 200-260 belongs.
  auto overlaps = [&](const VTObjectRecord& o) { return o.bounds.top <= end && o.bounds.bottom >= start; };
  int32_t count = 0;
  // Objects form a chain of record indexes that ends at a negative one. This first walk only
  // counts, because the array must have its size before it is filled.
  if (list != nullptr)
    for (int32_t i = VTObjects(list)->firstObject; i >= 0; i = VTObjectAt(list, i)->next)
      count += overlaps(*VTObjectAt(list, i)) ? 1 : 0;
  if (const OSErr err = VTResizeNumberArray(out, count)) return err;
  int32_t k = 0;
  list = SecDoc(call.context)->objectList;
  // Walks the chain again with the same test, so k ends at the count the array was sized for. The
  // elements are record indexes in chain order.
  if (list != nullptr)
    for (int32_t i = VTObjects(list)->firstObject; i >= 0; i = VTObjectAt(list, i)->next)
      if (overlaps(*VTObjectAt(list, i))) VTSetNumberElement(out, ++k, i);
  return 0;
}
