/*
 * Reads and changes settings of a report area and of the whole package: menus and visible parts,
 * names of methods and arrays, file types, origin, tool and tool tips. Values arrive as numbered
 * parameters, and several commands use -1 to mean "read this" or "leave it" instead of setting it.
 * Area settings are written into the context together with dirty flags that request the redraw,
 * while package settings go into shared globals. Some commands also pass their result on to a
 * linked preview or editor area, after checking that it is still live. Names are mostly cut to the
 * room in their field.
 */
#include <algorithm>
#include <cstring>

#include "framework/core/host/entry_codes.h"
#include "foundation/memory/tagged_value.h"
#include "platform/mem/handles.h"
#include "plugins/vtpro/commands/vt_area_commands.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

int16_t* SetI16(const VTCommandCall& call, int n) { return static_cast<int16_t*>(call.params[n - 1]); }
int32_t* SetI32(const VTCommandCall& call, int n) { return static_cast<int32_t*>(call.params[n - 1]); }
StringPtr SetStr(const VTCommandCall& call, int n) { return static_cast<StringPtr>(call.params[n - 1]); }

// Locks the area for the command and puts its lock state back.
class SetAreaLock {
 public:
  explicit SetAreaLock(Handle h) : h_(h), state_(GetHandleFlags(h)) { LockHandle(h); }
  ~SetAreaLock() { SetHandleFlags(h_, state_); }
  SetAreaLock(const SetAreaLock&) = delete;
  SetAreaLock& operator=(const SetAreaLock&) = delete;

 private:
  Handle h_;
  uint8_t state_;
};

// The first `limit` characters of a text into a counted field.
void SetCutText(uint8_t* field, ConstStringPtr text, int limit) {
  // The field must have room for limit + 1 bytes: a text of 40 characters with limit 31 becomes 31
  // characters in 32 bytes. Bytes behind the new text keep their old content.
  const int n = std::min<int>(text[0], limit);
  field[0] = uint8_t(n);
  std::memcpy(field + 1, text + 1, size_t(n));
}

constexpr int16_t kSetFourthMenuItem = 7, kSetPreviewItem = 14, kSetReportLabelItem = 1;
constexpr int16_t kSetSourceTextOn = 44, kSetSourceTextOff = 51;
// These bits have fields of their own in the context. The other bits of the word are kept together
// in areaOptions, so these are masked out wherever the two are joined or split.
constexpr int32_t kSetSwitchBits = 0x1 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100;
constexpr int16_t kSetToolCount = 7;
constexpr uint16_t kSetSwitchVersion = 1535;

// The option word of the area's hidden parts and further bits.
int32_t SetOptionWord(const VTAreaContext& c) {
  // Most switch bits mean "hidden" and are set when the matching show field is 0; 0x10 is the
  // exception and follows its field directly. With areaOptions 0x2, only the palette hidden and
  // option10 off, the word is 0x42.
  int32_t w = c.areaOptions & ~kSetSwitchBits;
  if (!c.showPreviewButton) w |= 0x1;
  if (c.option10) w |= 0x10;
  if (!c.showMenuStrip) w |= 0x20;
  if (!c.showPalette) w |= 0x40;
  if (!c.showHScroll) w |= 0x80;
  if (!c.showVScroll) w |= 0x100;
  return w;
}

void SetFourthMenu(Handle context, int16_t value) {
  VTAreaContext* c = VTContext(context);
  c->showFourthMenu = value != 0;
  c->menuStripDirty = 1;
}

// The option and the check mark on its menu item are set together, so the menu shows the real
// state.
void SetScriptEditOption(Handle context, int16_t value) {
  VTContext(context)->optionScriptEdit = value != 0;
  VTSetCommandMark(context, kVTReportMenu, kSetFourthMenuItem, value != 0 ? kVTCheckMark : 0);
}

// The reverse of SetOptionWord: spreads the word over the context's fields and keeps the rest in
// areaOptions. The whole word is applied, so a caller who wants to change one bit must start from
// the current word.
void SetOptionBits(Handle context, int32_t word) {
  VTAreaContext* c = VTContext(context);
  const int16_t showButton = (word & 0x1) ? 0 : 1;
  // The button can always be hidden. Showing it is ignored for an area in its own window without a
  // linked editor, so reading the word back can then differ from what was set.
  if (!showButton || c->ownWindow == 0 || c->linkedEditor != nullptr) {
    c->showPreviewButton = showButton;
    VTSetCommandEnabled(context, kVTFileMenu, kSetPreviewItem, showButton != 0);
    c = VTContext(context);
  }
  c->option10 = (word & 0x10) ? 1 : 0;
  c->menuStripDirty = 1;
  bool changed = false;
  // Stores one visible part and notes whether it really changed, so that the layout below is
  // redone only when needed.
  auto take = [&changed](int16_t* part, int32_t hidden) {
    const int16_t shown = hidden ? 0 : 1;
    changed = changed || *part != shown;
    *part = shown;
  };
  take(&c->showMenuStrip, word & 0x20);
  take(&c->showPalette, word & 0x40);
  take(&c->showHScroll, word & 0x80);
  take(&c->showVScroll, word & 0x100);
  // Bit 0x2 also decides the text of a menu item. This compares with the old areaOptions, so it
  // must come before the new word is stored. Without the fourth menu the item is left alone.
  if (c->showFourthMenu && (word & 0x2) != (c->areaOptions & 0x2)) {
    Str255 text;
    // The package's resource file is current only while the string is read; the push and the pop
    // must stay paired.
    VTPushResourceFile(c->package);
    VTPluginString(text, kVTPluginStrings, (word & 0x2) ? kSetSourceTextOn : kSetSourceTextOff);
    VTPopResourceFile(c->package);
    c = VTContext(context);
    const int32_t i = VTFindCommandEntry(context, kVTReportMenu, kSetReportLabelItem);
    if (VTCommandEntry* e = i > 0 ? VTCommandAt(context, i) : nullptr) {
      SetCutText(e->itemText, text, 31);
      // Raising the stamp makes the change of item text visible to code that compares stamps.
      ++VTPackage(c->package)->currentMenuStamp;
    }
  }
  c = VTContext(context);
  c->areaOptions = word & ~kSetSwitchBits;
  // Only the menu strip, palette and scroll bars take part in this test. Their change moves the
  // other parts, so the layout and the scroll ranges are worked out first and then everything is
  // marked for drawing.
  if (changed) {
    VTLayoutArea(c, false);
    VTUpdateScrollRanges(c);
    c->redrawAll = c->menuStripDirty = c->paletteDirty = c->hScrollDirty = c->vScrollDirty = 1;
    c->hRulerDirty = c->vRulerDirty = c->contentDirty = c->contentChanged = 1;
  }
}

}  // namespace

// A positive selector stores the text and its negative returns it through the same parameter. Kind
// 1 means the file type and kind 2 the extension; for selectors 1 and -1, the creator, kind makes
// no difference but must still be 1 or 2.
int32_t VTDocumentSettingCommand(const VTCommandCall& call) {
  const int16_t kind = *SetI16(call, 1), which = *SetI16(call, 2);
  StringPtr s = SetStr(call, 3);
  if (kind != 1 && kind != 2) return kVTOutOfRange;
  VTPackageGlobals* g = VTPackage(call.package);
  // Codes pass as their four bytes in memory order.
  auto setCode = [s](OSType* slot) {
    *slot = 0;
    // At most four characters are taken. A shorter text leaves the remaining bytes 0, as the slot
    // was cleared first.
    std::memcpy(slot, s + 1, size_t(std::min<int>(s[0], 4)));
  };
  auto getCode = [s](OSType code) {
    std::memcpy(s + 1, &code, 4);
    s[0] = 4;
  };
  // Three characters at most, with the fourth byte left 0 as an end mark: "text" is stored as
  // "tex".
  auto setExtension = [s](char* slot) {
    std::memset(slot, 0, 4);
    std::memcpy(slot, s + 1, size_t(std::min<int>(s[0], 3)));
  };
  // The length is 3 whatever was stored, so a two-letter extension comes back with a zero byte as
  // its third character.
  auto getExtension = [s](const char* slot) {
    std::memcpy(s + 1, slot, 3);
    s[0] = 3;
  };
  switch (which) {
    case 1: setCode(&g->fileCreator); return 0;
    case -1: getCode(g->fileCreator); return 0;
    case 2: kind == 1 ? setCode(&g->textFileType) : setExtension(g->textExtension); return 0;
    case -2: kind == 1 ? getCode(g->textFileType) : getExtension(g->textExtension); return 0;
    case 4: kind == 1 ? setCode(&g->reportFileType) : setExtension(g->reportExtension); return 0;
    case -4: kind == 1 ? getCode(g->reportFileType) : getExtension(g->reportExtension); return 0;
    default: return kVTOutOfRange;
  }
}

int32_t VTGetModifiedCommand(const VTCommandCall& call) { return VTContext(call.context)->modified; }

int32_t VTSetModifiedCommand(const VTCommandCall& call) {
  VTContext(call.context)->modified = *SetI16(call, 2) != 0 ? 1 : 0;
  return 0;
}

int32_t VTEventMethodCommand(const VTCommandCall& call) {
  VTAreaContext* c = VTContext(call.context);
  // The field has room for 31 characters: a longer name is cut.
  SetCutText(c->eventMethodName, SetStr(call, 3), 31);
  c->eventMethodOption = *SetI16(call, 4);
  return 0;
}

int32_t VTAreaSwitchesCommand(const VTCommandCall& call) {
  SetAreaLock locked(call.context);
  int16_t* fourth = SetI16(call, 2);
  int16_t* scriptEdit = SetI16(call, 3);
  int32_t* word = SetI32(call, 4);
  // Each of the three values is either read into its parameter, when that is -1, or set. The
  // fourth menu comes first because SetOptionBits looks at showFourthMenu to decide about its menu
  // text.
  if (*fourth == -1) *fourth = VTContext(call.context)->showFourthMenu;
  else SetFourthMenu(call.context, *fourth);
  if (*scriptEdit == -1) *scriptEdit = VTContext(call.context)->optionScriptEdit;
  else SetScriptEditOption(call.context, *scriptEdit);
  if (*word == -1) *word = SetOptionWord(*VTContext(call.context));
  else SetOptionBits(call.context, *word);
  return 0;
}

int32_t VTGetAreaSettingsCommand(const VTCommandCall& call) {
  const VTAreaContext& c = *VTContext(call.context);
  *SetI16(call, 2) = c.showFourthMenu;
  *SetI16(call, 3) = c.optionScriptEdit;
  *SetI32(call, 4) = SetOptionWord(c);
  VTCopyText(SetStr(call, 5), c.windowTitle);
  return 0;
}

int32_t VTSetAreaSettingsCommand(const VTCommandCall& call) {
  SetAreaLock locked(call.context);
  // Same order as in VTAreaSwitchesCommand, but here -1 skips a setting and its parameter is not
  // filled in. An empty title also means "keep", so the title can't be cleared this way.
  if (*SetI16(call, 2) != -1) SetFourthMenu(call.context, *SetI16(call, 2));
  if (*SetI16(call, 3) != -1) SetScriptEditOption(call.context, *SetI16(call, 3));
  if (*SetI32(call, 4) != -1) SetOptionBits(call.context, *SetI32(call, 4));
  // The title has room for 31 characters: a longer one is cut.
  if (SetStr(call, 5)[0] != 0) SetCutText(VTContext(call.context)->windowTitle, SetStr(call, 5), 31);
  return 0;
}

int32_t VTReloadSwitchesCommand(const VTCommandCall& call) {
  VTPackageGlobals* g = VTPackage(call.package);
  for (int n = 1; n <= 2; ++n) {
    int16_t* p = SetI16(call, n);
    int16_t* slot = n == 1 ? &g->reloadSwitchA : &g->reloadSwitchB;
    // -1 returns the switch; other values are stored as 0 or 1, so 5 sets it to 1 while the
    // parameter itself stays 5.
    if (*p == -1) *p = *slot;
    else *slot = *p != 0 ? 1 : 0;
  }
  return 0;
}

int32_t VTPackageTextCommand(const VTCommandCall& call) {
  const int16_t n = *SetI16(call, 1);
  if (n < 1 || n > 8) return kVTBadIndex;
  StringPtr s = SetStr(call, 2);
  VTPackageGlobals* g = VTPackage(call.package);
  VTPackageText& entry = g->packageTexts[n - 1];
  // An empty text only asks for the current one. In both cases the stored text is returned, so a
  // caller who passed too long a text gets the cut one back.
  if (s[0] != 0) {
    SetCutText(entry.text, s, 31);
    entry.number = n;
    // The texts name the run's variables and those around HTML output.
    uint8_t* name = n <= 6 ? g->runVariableNames[n - 1] : n == 7 ? g->htmlHeadName : g->htmlFootName;
    // The name is cleared in full first, so nothing of a longer earlier name remains. The entry
    // has at most 31 characters plus the length byte, which fits in the 34 bytes.
    std::memset(name, 0, 34);
    std::memcpy(name, entry.text, size_t(entry.text[0]) + 1);
  }
  VTCopyText(s, entry.text);
  return 0;
}

namespace {

// A linked twin takes the area's report.
void SetShareWithTwin(Handle context) {
  // The linked preview is preferred and the linked editor used only when there is none. The link
  // may outlive the area it points to, hence the check before the twin is locked.
  const VTAreaContext& c = *VTContext(context);
  Handle twin = c.linkedPreview ? c.linkedPreview : c.linkedEditor;
  if (twin == nullptr || !VTIsLiveAreaContext(c.package, twin)) return;
  SetAreaLock locked(twin);
  (void)VTCopyToTwin(context, twin);
}

}  // namespace

int32_t VTStructureMenusCommand(const VTCommandCall& call) {
  VTContext(call.context)->structureOptions = *SetI32(call, 3);
  const OSErr err = VTStructureMenusFromArray(call.context, SetStr(call, 2));
  // The wrong kind of array ends the command at once, before the menu stamp and the twin are
  // touched. After other errors both are still updated, and the error is returned at the end.
  if (err == kVTWrongKind) return err;
  if (call.package) ++VTPackage(call.package)->currentMenuStamp;
  SetShareWithTwin(call.context);
  return err;
}

int32_t VTVariablesMenusCommand(const VTCommandCall& call) {
  const OSErr err = VTVariablesMenuFromArray(call.context, SetStr(call, 2));
  // Unlike the structure menus, any error here keeps the twin from being updated.
  if (err != 0) return err;
  SetShareWithTwin(call.context);
  return 0;
}

int32_t VTCommandListCommand(const VTCommandCall& call) {
  VTAreaContext* c = VTContext(call.context);
  SetCutText(c->commandArrayName, SetStr(call, 2), 33);
  SetCutText(c->themeExclusionName, SetStr(call, 4), 33);
  SetCutText(c->commandExclusionName, SetStr(call, 5), 33);
  // 0 keeps the options as they are, and only the low four bits are stored: 0x13 gives 3. To clear
  // them all, a caller has to pass a value with just higher bits, such as 0x10.
  if (*SetI32(call, 3) != 0) c->commandListOptions = *SetI32(call, 3) & 0xF;
  return 0;
}

// Returns 1 when usePaperRect is 1 and 2 in all other cases; VTSetOriginCommand takes the same two
// numbers.
int32_t VTGetOriginCommand(const VTCommandCall& call) {
  *SetI32(call, 2) = VTDoc(VTContext(call.context)->document)->usePaperRect == 1 ? 1 : 2;
  return 0;
}

int32_t VTSetOriginCommand(const VTCommandCall& call) {
  SetAreaLock locked(call.context);
  const int32_t flags = *SetI32(call, 3);
  const VTReportDocument* d = VTDoc(VTContext(call.context)->document);
  // The margins are noted as numbers before the origin changes, since the shift below is the
  // difference between the new and the old ones.
  const int16_t left0 = d->marginLeft, top0 = d->marginTop;
  VTSetOrigin(call.context, *SetI32(call, 2) == 1 ? 1 : 0);
  d = VTDoc(VTContext(call.context)->document);
  // The three low flag bits choose what is moved, and with none of them set the content is left
  // alone. If the left margin goes from 20 to 0, the shift is -20.
  if ((d->marginLeft != left0 || d->marginTop != top0) && (flags & 7) != 0)
    // The content keeps its place on the paper: it moves as the origin does.
    VTShiftReport(call.context, int16_t(d->marginLeft - left0), int16_t(d->marginTop - top0), (flags & 1) != 0,
                  (flags & 2) != 0, (flags & 4) != 0);
  VTAreaContext* c = VTContext(call.context);
  VTUpdateScrollRanges(c);
  c->hRulerDirty = c->vRulerDirty = c->hScrollDirty = c->vScrollDirty = 1;
  return 0;
}

int32_t VTObjectMethodCommand(const VTCommandCall& call) {
  VTAreaContext* c = VTContext(call.context);
  SetCutText(c->objectMethodName, SetStr(call, 2), 31);
  // The mark is set exactly when there is a name, so an empty name switches the method off.
  c->objectMethodMark = c->objectMethodName[0] != 0 ? 12345 : 0;
  return 0;
}

int32_t VTPluginStringCommand(const VTCommandCall& call) {
  // The result slot carries the address of the caller's text buffer on entry. 0 and -1 count as no
  // buffer, and nothing is written then.
  if (call.result == nullptr || *call.result == 0 || *call.result == -1) return 0;
  StringPtr out = reinterpret_cast<StringPtr>(*call.result);
  out[0] = 0;
  VTPushResourceFile(call.package);
  VTPluginString(out, *SetI16(call, 1), *SetI16(call, 2));
  VTPopResourceFile(call.package);
  return 0;
}

int32_t VTGetToolTipsCommand(const VTCommandCall&) {
  // Older hosts are not asked at all; -1 tells the caller that the state is not known.
  if (VTHostVersion() <= kSetSwitchVersion) return -1;
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = -1;
  (void)VTSendHost(EX_HOST_SWITCH_GET, &b);
  return int32_t(b.long1);
}

int32_t VTSetToolTipsCommand(const VTCommandCall& call) {
  const int16_t value = *SetI16(call, 1);
  // Values outside 0 to 2 and older hosts are passed over silently with result 0.
  if (value < 0 || value > 2 || VTHostVersion() <= kSetSwitchVersion) return 0;
  uint8_t on = uint8_t(value);
  // 2 means switch over: the present state is asked from the host and turned round, so a nonzero
  // state sends 0 and a zero state sends 1.
  if (value == 2) {
    EntryParamBlock b;
    VTClearParamBlock(&b);
    b.long1 = -1;
    (void)VTSendHost(EX_HOST_SWITCH_GET, &b);
    on = b.long1 != 0 ? 0 : 1;
  }
  EntryParamBlock b;
  VTClearParamBlock(&b);
  b.long1 = on;
  (void)VTSendHost(EX_HOST_SWITCH_SET, &b);
  return 0;
}

int32_t VTGetToolCommand(const VTCommandCall& call) {
  *SetI32(call, 2) = VTContext(call.context)->currentTool;
  return 0;
}

int32_t VTSetToolCommand(const VTCommandCall& call) {
  const int32_t tool = *SetI32(call, 2);
  // Valid tools are 0 to 6.
  if (tool < 0 || tool >= kSetToolCount) return kVTNoObject;
  VTAreaContext* c = VTContext(call.context);
  // Choosing the tool that is already current does not redraw the palette.
  if (c->currentTool != tool) {
    c->currentTool = int16_t(tool);
    c->paletteDirty = 1;
  }
  return 0;
}

int32_t VTScriptMethodCommand(const VTCommandCall& call) {
  StringPtr name = SetStr(call, 2);
  // Without an area the name becomes the package's default. It is not looked up here, so a wrong
  // name gives no error.
  if (call.context == nullptr) {
    SetCutText(VTPackage(call.package)->defaultScriptMethod, name, 31);
    return 0;
  }
  SetAreaLock locked(call.context);
  VTAreaContext* c = VTContext(call.context);
  // Cleared before the lookup, so a name that can't be found is kept with method 0 instead of the
  // number of the method before it. An empty name skips the lookup and simply clears both.
  c->scriptMethod = 0;
  SetCutText(c->scriptMethodName, name, 31);
  int32_t error = 0;
  if (c->scriptMethodName[0] != 0) {
    EntryParamBlock b;
    VTClearParamBlock(&b);
    std::memcpy(b.text, c->scriptMethodName, size_t(c->scriptMethodName[0]) + 1);
    error = VTSendHost(EX_METHOD_FIND, &b);
    c = VTContext(call.context);
    if (error == 0) c->scriptMethod = int32_t(b.long1);
  }
  // Copies the name and the method number as a pair, so a twin need not do the lookup itself. The
  // lambda holds the context pointer fetched after the host call.
  auto share = [c](Handle twin) {
    if (twin == nullptr || !VTIsLiveAreaContext(c->package, twin)) return;
    VTAreaContext* t = VTContext(twin);
    std::memcpy(t->scriptMethodName, c->scriptMethodName, sizeof t->scriptMethodName);
    t->scriptMethod = c->scriptMethod;
  };
  // The linked preview gets the pair only after a successful lookup, the linked editor in either
  // case.
  if (error == 0) share(c->linkedPreview);
  share(c->linkedEditor);
  return error;
}

int32_t VTStoreValueCommand(const VTCommandCall& call) {
  // Value and name are kept in the package's globals and not in an area, so a later call replaces
  // them for all areas.
  VTPackageGlobals* g = VTPackage(call.package);
  g->storedValue = *SetI32(call, 1);
  VTCopyText(g->storedName, SetStr(call, 2));
  return 0;
}
