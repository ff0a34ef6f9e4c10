// Opening a dialog: the form found by name over the open resource files, its
// objects loaded in dialog mode, the window sized from the form and placed
// (the caller's rectangle, the saved position, or centred on the main
// screen), the load event sent, and the process's state given back.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "forms/dialogs/dialog_internal.h"
#include "forms/dialogs/dialog_shell.h"
#include "forms/drawing/form_object_lookup.h"
#include "forms/loading/form_loading.h"
#include "forms/loadvars/form_variables.h"
#include "forms/model/form_object.h"
#include "forms/model/form_walk.h"
#include "forms/runtime/form_dispatch.h"
#include "forms/runtime/form_host.h"
#include "forms/runtime/form_layout.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "foundation/text/dialog_services.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/window_placement.h"
#include "language/language.h"
#include "platform/gfx/region.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/window_records.h"
#include "toolkit/toolkit.h"

using namespace dialog_detail;

namespace {

// Type of the resource that carries a form's method under the same id as the form. Only its
// presence is tested here; the method is loaded by LoadFormMethods.
constexpr ResType kCompanionType = FourCC("CCQZ");
// Layout of one entry in the platform fonts resource: a length byte and the font name from offset
// 36, then one byte each for size and style at 102 and 103. The name therefore has room for 65
// characters.
constexpr int32_t kFontEntrySize = 136;
constexpr int32_t kFontNameOffset = 36;
constexpr int32_t kFontSizeOffset = 102;
constexpr int32_t kFontStyleOffset = 103;
constexpr int16_t kCentreTitleRoom = 20;  // the menu bar's height
constexpr int16_t kToolbarRoom = 30;

// Sets the fields whose starting value matters; DlgNew has zeroed the others. `notOpen` must be 1,
// because DlgOpenTitled refuses a record without it.
void InitDialogDefaults(DialogRecord* d) {
  d->variables.entries = AllocEmptyHandle();
  d->variables.count = 0;
  d->dimsMenus = 1;
  d->menusDimmed = 0;
  d->sizePage = 0;
  d->firstPage = 1;
  d->notOpen = 1;
  d->keepFlag = 0;
  d->formHeader = nullptr;
  d->contextChain = nullptr;
  d->resourceFile = CurrentResourceFile();
  d->updateLevel = -1;
}

// What DlgOpen changes in the process for the time of the load.
struct OpeningSave {
  VariableTable variables;
  uint8_t dialogMode;
  void* compiledEntry;
  uint8_t compiledMode;
  uint8_t formLoading;
};

// Must be paired with one LeaveOpening on every way out, since it raises the nesting depth and
// swaps process state. Shell hooks may be missing, so each is tested before use.
void EnterOpening(OpeningSave* save) {
  const DialogShellHooks& shell = DialogShell();
  save->variables = CurrentLanguageState()->variables;
  save->dialogMode = CurrentFormRunState()->dialogFormMode;
  save->compiledEntry = nullptr;
  save->compiledMode = 0;
  // The old code is read before the next line clears it; in the other order null would be saved
  // and later restored.
  if (shell.getCompiledCode) shell.getCompiledCode(&save->compiledEntry, &save->compiledMode);
  if (shell.setCompiledCode) shell.setCompiledCode(nullptr, 0);
  ++DialogNestingDepth;
  CurrentFormRunState()->dialogFormMode = 1;
  save->formLoading = shell.swapFormLoadingFlag ? shell.swapFormLoadingFlag(0) : 0;
}

// Overwrites the language's variable table with the caller's. What the dialog's variables became
// during the load must be copied into its record before this call.
void LeaveOpening(const OpeningSave& save) {
  const DialogShellHooks& shell = DialogShell();
  CurrentLanguageState()->variables = save.variables;
  CurrentFormRunState()->dialogFormMode = save.dialogMode;
  if (shell.setCompiledCode) shell.setCompiledCode(save.compiledEntry, save.compiledMode);
  if (shell.swapFormLoadingFlag) shell.swapFormLoadingFlag(save.formLoading);
  --DialogNestingDepth;
}

// The structure's project form `name`: its id, and whether its method was
// stored beside it (under the same id). False without a structure or form.
bool FindProjectForm(ConstStringPtr name, int16_t* id, bool* companion) {
  // Returns before `id` and `companion` are written, so the caller must give them starting values.
  if (StructureFileRefNum <= 0) return false;
  const int16_t previous = RFUseFile(StructureFileRefNum);
  *id = RFGetNamedResourceID(kFormResourceType, name, false);
  *companion = *id != 0 && RFResourceExists(kCompanionType, *id, false);
  // The file that was current before is chosen again whether or not the form was found. An id of 0
  // stands for not found.
  RFUseFile(previous);
  return *id != 0;
}

// The page's list back as the form window shows it after a join for another page.
void RejoinShownPage(DialogRecord* d) {
  // Needed because computing a size for page 1 changes how the pages' chains are joined, while the
  // dialog may be showing another page. A negative current page counts as 0.
  if (!d->formHeader) return;
  d->objects = FormPageObjects(d->formHeader, d->currentPage > 0 ? d->currentPage : 0);
}

// Size from "Limit"n":@" on the list, else from the header or the objects.
void SizeFromList(Handle header, Handle list, int16_t page, int16_t* width, int16_t* height) {
  *width = *height = 0;
  // A named limit object takes precedence over the header. For page 2 the pattern is "Limit2:@"; a
  // match with right 400 and bottom 300 gives 403 by 303. Page 0 has no such lookup.
  if (page != 0) {
    Str31 pattern;
    char text[32];
    std::snprintf(text, sizeof text, "Limit%d:@", int(page));
    NameFromText(text, pattern);
    if (Handle limit = FindObjectMatching(list, pattern)) {
      *width = int16_t(ObjectHead(limit)->rect.right + 3);
      *height = int16_t(ObjectHead(limit)->rect.bottom + 3);
      return;
    }
  }
  // Width and height are decided separately, so a header with a width but no height uses its own
  // width and the objects' lowest edge.
  const auto* f = ObjectAs<FormHeader>(header);
  *width = f->width >= 1 ? f->width : GetFormObjectsRight(list);
  *height = f->height >= 1 ? f->height : GetFormObjectsBottom(list);
}

// Steps 6a to 6g: the window made, invisible, as the current port. False
// when it cannot be made.
bool MakeDialogWindow(DialogRecord* d, ConstStringPtr title, const Rect* rect, int16_t windowDefinition,
                      int16_t closeBox, bool* resizeOwed, Rect* desired) {
  // Two sizes are worked out. The window is created in the size computed from the form, and
  // `desired` holds the size it should have after the load event, or the empty rectangle when
  // there is nothing to change.
  const DialogShellHooks& shell = DialogShell();
  const auto* f = ObjectAs<FormHeader>(d->formHeader);
  int16_t width = 0, height = 0;
  DlgComputeSize(d, &width, &height);
  const Rect caller = rect ? *rect : kDialogEmptyRect;
  Rect working = caller;
  bool placedByArea = !gfx::RectIsEmpty(working);
  // The caller's area wins. The saved position is tried only when that area is empty and the
  // dialog type remembers positions.
  if (!placedByArea && d->dialogType != kDialogNeverRemembered) {
    Rect saved;
    if (ReadSavedPosition(d->formName, &saved) && !gfx::RectIsEmpty(saved)) {
      working = saved;
      placedByArea = true;
    }
  }
  // An empty rectangle whose right is kKeepCornerRight is not centred: its top left corner is used
  // as given, with the form's size.
  if (gfx::RectIsEmpty(working) && working.right != kKeepCornerRight) {
    const Rect screen = MainScreenRect();
    // Centred across and set a third of the way down. On a 1920 by 1080 screen starting at 0, a
    // 400 by 300 form gets left 760 and top 760 / 3 + 20 = 273, or 303 with the toolbar.
    const int16_t left = int16_t(screen.left + (screen.right - screen.left - width) / 2);
    int16_t top = int16_t(screen.top + (screen.bottom - screen.top - height - kCentreTitleRoom) / 3 +
                          kCentreTitleRoom);
    const bool toolbar = shell.toolbarShown ? shell.toolbarShown() : FrameKeepsToolbar != 0;
    if (toolbar) top = int16_t(top + kToolbarRoom);
    // Only the corner counts from here on; the size is added when `window` is built.
    working = Rect{top, left, top, left};
  }
  *desired = kDialogEmptyRect;
  if (placedByArea) {
    const bool resizable = f->limitsOn != 0;
    // The area's width is used only if the form has limits on and no fixed width, otherwise the
    // form's own width stays; the height follows the same rule. A 600 by 500 area for a freely
    // resizable 400 by 300 form makes `desired` 600 by 500, while the window starts at 400 by 300.
    const int16_t w = resizable && !f->fixedWidth ? int16_t(working.right - working.left) : width;
    const int16_t h = resizable && !f->fixedHeight ? int16_t(working.bottom - working.top) : height;
    *desired = Rect{working.top, working.left, int16_t(working.top + h), int16_t(working.left + w)};
    working.bottom = int16_t(working.top + height);
    working.right = int16_t(working.left + width);
    CenterRectOnScreen(&working);
  }
  const Rect window{working.top, working.left, int16_t(working.top + height), int16_t(working.left + width)};
  // The header's width replaces the desired one. If nothing was desired so far, the new window's
  // rectangle is the base, so the height stays unchanged.
  if (d->sizePageWidth && f->width > 0) {
    if (gfx::RectIsEmpty(*desired)) *desired = window;
    desired->right = int16_t(desired->left + f->width);
  }
  if (d->sizePageHeight && f->height > 0) {
    if (gfx::RectIsEmpty(*desired)) *desired = window;
    desired->bottom = int16_t(desired->top + f->height);
  }
  // Title: the form's own (a string reference expanded), else the caller's or the form's name.
  Str255 windowTitle{};
  if (f->head.name[0] > 0) {
    // The length byte is copied along with the characters, hence the + 1.
    std::memcpy(windowTitle, f->head.name, size_t(f->head.name[0]) + 1);
    // A leading colon marks a reference, but a title that is just ":" has nothing to look up and
    // is kept.
    if (windowTitle[1] == ':' && windowTitle[0] > 1) ExpandStringReference(windowTitle);
  } else if (title && title[0] > 0) {
    std::memcpy(windowTitle, title, size_t(title[0]) + 1);
  } else {
    std::memcpy(windowTitle, d->formName, size_t(d->formName[0]) + 1);
  }
  d->hasTitle = windowTitle[0] > 0 ? 1 : 0;
  int16_t kind = shell.nextWindowKind ? shell.nextWindowKind() : 0;
  int16_t definition = windowDefinition;
  if (d->dialogType == kDialogNeverRemembered && (windowDefinition == 0 || windowDefinition == 8)) {
    if (kind < 4) kind = 4;
    if (shell.frontProcessWindowKind && shell.frontProcessWindowKind() >= 4) definition = 1;
  }
  const bool floating = d->dialogType == kDialogFloating;
  // The floating mode covers only the creation call. It is switched off before the result is
  // tested, so a failed creation does not leave it on for the next window.
  if (floating && shell.setFloatingCreation) shell.setFloatingCreation(true);
  WindowPtr w = NewProcessWindow(&window, 0, windowTitle, false, definition, kind,
                                 reinterpret_cast<WindowPtr>(intptr_t(-1)), closeBox != 0, 0);
  if (floating && shell.setFloatingCreation) shell.setFloatingCreation(false);
  if (!w) return false;
  if (shell.registerDialogWindow) shell.registerDialogWindow(w);
  // The port of a window not yet shown is empty: the size it was made with counts.
  *resizeOwed = !gfx::RectIsEmpty(*desired) &&
                (desired->right - desired->left != width || desired->bottom - desired->top != height);
  d->window = w;
  SetCurrentPort(&w->port);
  return true;
}

// Without an open step of the run time the first page is shown here.
void ShowFirstPage(DialogRecord* d) {
  // A page other than 0 means that one has already been shown, for instance during the load event,
  // and it is kept.
  if (d->currentPage != 0 || !d->formHeader) return;
  const int16_t pages = ObjectAs<FormHeader>(d->formHeader)->pageCount;
  int16_t page = d->firstPage;
  // A first page outside the form's range falls back to page 1, or to page 0 when the form has no
  // numbered pages. With 3 pages, a `firstPage` of 5 shows page 1.
  if (page < 1 || page > pages) page = pages >= 1 ? 1 : 0;
  d->currentPage = page;
  d->objects = FormPageObjects(d->formHeader, page);
  // The page's areas and lists are prepared as the run time prepares a page
  // shown. Without the reset: the variables were reset before the load
  // event, and what its method gave them stays.
  if (!WebProcess()) PrepareShownPage(d, false);
  d->opened = 1;
  d->readyForEvents = 1;
  d->drawFocus = 1;
  d->requestedSelStart = d->requestedSelEnd = -1;
}

}  // namespace

namespace dialog_detail {

void LayoutDialog(DialogRecord* d) {
  // A window not yet shown has no port size to lay out in.
  if (!d->window || d->window->port.portRect.right <= d->window->port.portRect.left) return;
  // The layout rectangle is taken from the port before LayoutFormWindow runs, and the pending mark
  // is cleared once the layout is done.
  d->layoutRect = d->window->port.portRect;
  LayoutFormWindow(d, false, 0);
  d->resizePending = 0;
}

}  // namespace dialog_detail

namespace {

}  // namespace

DialogRecord* DlgNew() {
  DialogRecord* d = new DialogRecord{};
  InitDialogDefaults(d);
  // Registering the record is what makes DialogRecordIsLive answer true for it.
  LiveDialogs().insert(d);
  return d;
}

bool DialogRecordIsLive(const DialogRecord* dialog) {
  // The pointer is only looked up in the set and never followed, so asking about a record that has
  // been freed is allowed.
  return dialog && LiveDialogs().count(const_cast<DialogRecord*>(dialog)) != 0;
}

DialogRecord* DlgOpen(const char* form, const Rect* rect, int16_t dialogType, int16_t windowDefinition,
                      int16_t closeBox, DialogRecord* record, int16_t hidden) {
  return DlgOpenTitled(form, nullptr, rect, dialogType, windowDefinition, closeBox, record, hidden);
}

// Opens in a fixed order: find the form, switch the process state, load the objects, fill the
// record, make the window, send the load event, show and lay out, then restore the state. Failures
// return null with the caller's resource file selected again.
DialogRecord* DlgOpenTitled(const char* form, ConstStringPtr title, const Rect* rect, int16_t dialogType,
                            int16_t windowDefinition, int16_t closeBox, DialogRecord* record, int16_t hidden) {
  // A record already open would lose its window and form.
  if (!form || (record && (!DialogRecordIsLive(record) || !record->notOpen))) return nullptr;
  // 1. The form by name over every open file, and the file that holds it;
  // else the database's project form of that name.
  Str31 name;
  NameFromText(form, name);
  int16_t id = 0;
  int16_t file = -1;
  bool companion = false;
  bool projectForm = false;
  const int16_t callerFile = CurrentResourceFile();
  if (Handle resource = FetchNamedResource(kFormResourceType, name)) {
    GetResourceInfo(resource, &id, nullptr, nullptr);
    file = HomeResourceFile(resource);
    // The form's file becomes current, so the method's resource on the next line is looked for
    // only there and not in another open file that uses the same id.
    if (file != -1) SelectResourceFile(file);
    companion = FetchResourceFromCurrent(kCompanionType, id) != nullptr;
  } else if (FindProjectForm(name, &id, &companion)) {
    projectForm = true;
    file = callerFile;
  } else {
    return nullptr;
  }
  // 2. to 4.
  if (!CurrentLookRoutine()) SetCurrentLook(255);
  OpeningSave save;
  EnterOpening(&save);
  // The flag applies to this load alone: the earlier setting comes back as the result and is put
  // back right after it, before the failure test.
  const bool fromStructure = SetDialogFormsFromStructure(projectForm);
  Handle header = LoadFormObjects(id, nullptr, true);
  SetDialogFormsFromStructure(fromStructure);
  if (!header) {
    LeaveOpening(save);
    if (callerFile != -1) SelectResourceFile(callerFile);
    return nullptr;
  }
  // 5.
  DialogRecord* d = record;
  if (!d) d = DlgNew();
  // From here on the load works in the language state's copy of the dialog's table. Variables
  // added to it reach the record only when the table is copied back.
  CurrentLanguageState()->variables = d->variables;
  d->contextChain = nullptr;
  d->updateLevel = -1;
  // -1 and -2 in `sizePage` are requests, not pages: -1 takes the width from the header, -2 the
  // height. They are turned into flags first, then `sizePage` becomes 0 so the size computation
  // sees a valid page.
  d->sizePageWidth = d->sizePage == -1;
  d->sizePageHeight = d->sizePage == -2;
  if (d->sizePage < 0) d->sizePage = 0;
  d->dialogType = dialogType;
  d->formHeader = header;
  d->notOpen = 0;
  d->resourceFile = file;
  d->formId = id;
  d->formResourceId = id;
  std::memcpy(d->formName, name, sizeof d->formName);
  // 6.
  const DialogShellHooks& shell = DialogShell();
  bool resizeOwed = false;
  Rect desired = kDialogEmptyRect;
  GrafPtr savedPort = CurrentPort();
  if (WebProcess()) {
    // A web process makes no window of its own. The dialog uses the one the shell offers, or has
    // none.
    d->window = nullptr;
    if (shell.webFormWindow)
      if (FormWindow* web = shell.webFormWindow()) d->window = web->window;
  } else if (!MakeDialogWindow(d, title, rect, windowDefinition, closeBox, &resizeOwed, &desired)) {
    // The failure path undoes the opening step by step. The table is saved before LeaveOpening
    // replaces it.
    d->variables = CurrentLanguageState()->variables;
    LeaveOpening(save);
    FormPageObjects(header, 0);
    // Freeing the form's objects after the failure being answered.
    (void)DisposeObjectList(header);
    // Cleared so the record no longer names the disposed objects. A record given by the caller is
    // marked as not open and can be used again; one made here is freed.
    d->formHeader = nullptr;
    d->notOpen = 1;
    if (!record) DlgFreeRecord(d);
    if (callerFile != -1) SelectResourceFile(callerFile);
    return nullptr;
  }
  // 7.
  d->dialog = d;
  d->filterProc = nullptr;
  d->currentTable = shell.firstTableDefinition ? shell.firstTableDefinition() : nullptr;
  d->stateLongs[0] = 0;
  d->stateLongs[1] = 1;
  d->stateLongs[2] = -1;
  static constexpr uint8_t kStateFlags[9] = {1, 0, 0, 0, 0, 0, 1, 0, 0};
  std::memcpy(d->stateFlags, kStateFlags, sizeof kStateFlags);
  d->stateWord = 0;
  d->currentPage = 0;
  d->requestedPage = d->firstPage;  // the page the open step shows first
  d->requestedPageNumber = -1;
  d->formCodeId = 0;
  // Without a stored method nothing is loaded and `formCodeId` stays 0.
  if (companion) {
    d->formCode = LoadFormMethods(id, true, &d->formCodeCount, nullptr);
    d->formCodeId = id;
  }
  // 8.
  FormRunState* state = CurrentFormRunState();
  // The dialog is the current form window while its load event runs, and the earlier one is put
  // back before returning.
  FormWindow* previousForm = state->currentFormWindow;
  if (!WebProcess()) state->currentFormWindow = d;
  DlgApplyPlatformFonts(d);
  // The load event comes before the page is shown, the resize and the appearance on screen, so its
  // method can still set variables and the window appears in its final size.
  SendFormEvent(d, kFormEventOpen);
  ShowFirstPage(d);
  if (resizeOwed && d->window) {
    // Applies the size worked out in MakeDialogWindow. The form gets its resized event after the
    // size has changed, while a window of the right size gets none.
    ResizeWindowRecord(d->window, int16_t(desired.right - desired.left), int16_t(desired.bottom - desired.top),
                       true);
    SendFormEvent(d, kFormEventResized);
  }
  if (!hidden && !WebProcess() && d->window) {
    const ShellDialogServices& services = DialogServices();
    // The shell's service is preferred for showing the window; without it the window record is
    // shown directly.
    if (services.ShowProcessWindow) services.ShowProcessWindow(d->window); else ShowWindowRecord(d->window);
    if (services.SelectProcessWindow) services.SelectProcessWindow(d->window);
  }
  // Comes after showing, because a window has no port size to lay out in before that.
  LayoutDialog(d);
  CurrentFormRunState()->currentFormWindow = previousForm;
  OpenDialogs().push_back(d);
  // 9. Variables the load event made belong to the dialog.
  d->variables = CurrentLanguageState()->variables;
  d->displaySetting = shell.formDisplaySetting ? shell.formDisplaySetting() : 0;
  // Allowed only now that the dialog's variables are stored in its record, since this gives the
  // language state back the caller's table.
  LeaveOpening(save);
  if (callerFile != -1) SelectResourceFile(callerFile);
  // A dialog with a window leaves that window's port current. Only without one does the caller's
  // port return.
  if (savedPort && !d->window) SetCurrentPort(savedPort);
  return d;
}

void DlgComputeSize(DialogRecord* dialog, int16_t* width, int16_t* height) {
  *width = *height = 0;
  if (!dialog || !dialog->formHeader) return;
  // Page 1 is joined for measuring even if `sizePage` names another page, which then only chooses
  // the limit object. The shown page's chain is restored below.
  Handle joined = FormPageObjects(dialog->formHeader, 1);
  SizeFromList(dialog->formHeader, joined, dialog->sizePage, width, height);
  RejoinShownPage(dialog);
}

void DlgComputeSizeForPage(DialogRecord* dialog, int16_t page, int16_t* width, int16_t* height) {
  *width = *height = 0;
  if (!dialog || !dialog->formHeader) return;
  const auto* f = ObjectAs<FormHeader>(dialog->formHeader);
  // Starts from the page's own first object and joins nothing, so the dialog's object chain needs
  // no repair. A page outside the form gives an empty list.
  Handle list = page >= 0 && page <= f->pageCount ? HandleFromBits(f->pages[page].first) : nullptr;
  SizeFromList(dialog->formHeader, list, page, width, height);
}

void DlgApplyPlatformFonts(DialogRecord* dialog) {
  if (!dialog || !dialog->formHeader) return;
  Handle fonts = FetchResource(kPlatformFontsType, kPlatformFontsId);
  if (!fonts) return;
  const int32_t size = HandleByteSize(fonts);
  // Entry 0 describes the font the form was designed with; entry 1 or 2 is the one to apply. Using
  // entry 2 needs three entries, 3 * 136 = 408 bytes, and a shorter resource changes nothing.
  const int32_t applying = IsEmulationNative() ? 2 : 1;
  if (size < (applying + 1) * kFontEntrySize) return;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(*fonts);
  auto entryFont = [&](int32_t n, int16_t* number, int16_t* points, uint8_t* style) {
    const uint8_t* e = bytes + n * kFontEntrySize;
    Str255 fontName{};
    // A stored length above 65 is cut to 65, so the name does not run into the size byte.
    const uint8_t length = e[kFontNameOffset] > kFontSizeOffset - kFontNameOffset - 1
                               ? uint8_t(kFontSizeOffset - kFontNameOffset - 1)
                               : e[kFontNameOffset];
    fontName[0] = length;
    std::memcpy(fontName + 1, e + kFontNameOffset + 1, length);
    *number = 0;
    // The number is set to 0 beforehand, so it has a defined value even if the lookup leaves it
    // alone.
    FontNumberByName(fontName, number);
    *points = e[kFontSizeOffset];
    *style = e[kFontStyleOffset];
  };
  int16_t designFont, designSize, newFont, newSize;
  uint8_t designStyle, newStyle;
  entryFont(0, &designFont, &designSize, &designStyle);
  entryFont(applying, &newFont, &newSize, &newStyle);
  ForEachFormObject(dialog->formHeader, [&](Handle o) {
    const uint8_t kind = ObjectHead(o)->kind;
    if (kind == kObjText && HandleByteSize(o) >= int32_t(sizeof(TextObject))) {
      TextObject* t = ObjectAs<TextObject>(o);
      // Font and size must both equal the design entry; text in another font or size was chosen
      // deliberately for that object and stays.
      if (t->fontNumber == designFont && t->fontSize == designSize) {
        t->fontNumber = newFont;
        t->fontSize = newSize;
        // The new style is added to the object's own, so a bold text stays bold after the font has
        // changed.
        t->textStyle = uint8_t(t->textStyle | newStyle);
      }
    } else if (kind == kObjVariable && HandleByteSize(o) >= int32_t(sizeof(VariableObject))) {
      VariableObject* v = ObjectAs<VariableObject>(o);
      if (v->fontNumber == designFont && v->fontSize == designSize) {
        v->fontNumber = newFont;
        v->fontSize = newSize;
        v->textStyle = uint8_t(v->textStyle | newStyle);
      }
    }
  });
}
