/*
 * Carries out the commands of the chart's Edit and link menus, each chosen by its item number. The
 * two dispatchers act on the text being edited when d->editingText is set and otherwise on the
 * selected objects, where a command knows both cases. Dialogs and undo are reached through one
 * shared table of function pointers, so they can be replaced without touching the commands. The
 * link commands defined here call FinishUndo before they ask or change anything, and a cancelled
 * dialog leaves the chart as it was. Both dispatchers refresh the menus after a known item.
 */
#include "chart/forms/chart_edit_menus.h"

#include <algorithm>
#include <cstring>

#include "chart/chart_alerts.h"
#include "chart/chart_clipboard.h"
#include "chart/chart_editing_calls.h"
#include "chart/chart_host.h"
#include "chart/chart_memory.h"
#include "chart/chart_menu_state.h"
#include "chart/document/chart_embedded.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_link_edits.h"
#include "chart/document/chart_objects.h"
#include "chart/document/chart_picture_objects.h"
#include "chart/document/chart_selection.h"
#include "chart/document/chart_text_objects.h"
#include "chart/document/chart_text_references.h"
#include "chart/document/chart_view_geometry.h"
#include "chart/engine/chart_handlers.h"
#include "chart/engine/chart_services.h"
#include "chart/engine/chart_layouts.h"
#include "chart/forms/chart_format_menus.h"
#include "chart/forms/chart_link_dialogs.h"
#include "chart/forms/chart_preferences.h"
#include "chart/forms/chart_undo.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/picture_player.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"

using namespace chart_layout;

namespace chart_edit_menus {

constexpr int16_t kLinkMenuIndex = 7;
constexpr int16_t kPictureFieldType = 3;
constexpr int16_t kBlobFieldType = 30;
// Document lengths are in 1/1024 of a point: 72 points * 1024 = 73728.
constexpr int32_t kNoPictureSide = 73728;  // one inch
constexpr int32_t kWholeText = 32767;
constexpr OSType kPictureScrap = 0x50494354;  // 'PICT'

void RunPreferences(ChartDocument* d) { (void)PreferencesDialog(d); }

// Filled by position, so the order must follow the fields of ChartEditMenuCalls.
constexpr ChartEditMenuCalls kDefaults{UndoLastAction,      RunPreferences,      ChooseSubscribedLink, ChoosePublishedLink,
                                      AskPublishName,      ChooseFieldReference, AskReferenceFormat};

// Zero is silent, which lets callers pass a result straight in without testing it.
void Report(ChartDocument* d, int16_t error) {
  if (error != 0) ChartErrorAlert(d, error);
}

bool HasSelection(ChartDocument* d) { return ListCount(SelectionMembers(d)) > 0; }

void LinkAlert(ChartDocument* d, int16_t item) {
  Str255 text;
  GetIndexedString(text, kLinkAlertTexts, item);
  (void)ChartAlert(d, kChartNoteAlert, text);
}

// A picture on the scrap offered to the single selected chart's selected
// series; true when the chart took it.
bool PastePictureIntoChart(ChartDocument* d) {
  Handle object = GetSingleSelectedObject(d, false);
  if (object == nullptr || ObjectKind(object) != kChartKind || ChartPartSelection(object) == 0) return false;
  Handle record = SlotHandle(SlotIn(object, kChartRecordSlot));
  int32_t offset = 0;
  // A null handle asks only for the size; zero or less means the clipboard has no picture to
  // offer.
  if (record == nullptr || ReadClipboard(nullptr, kPictureScrap, &offset) <= 0) return false;
  Handle scrap = AllocHandle(0);
  if (scrap == nullptr) return false;
  Handle picture = nullptr;
  if (ReadClipboard(scrap, kPictureScrap, &offset) > 0) {
    // The bytes are copied because the chart keeps handles from NewChartHandle, while the scrap
    // handle belongs to the platform's allocator and is freed here in every case.
    picture = NewChartHandle(HandleByteSize(scrap));
    if (picture != nullptr) std::memcpy(*picture, *scrap, size_t(HandleByteSize(scrap)));
  }
  FreeHandle(scrap);
  if (picture == nullptr) return false;
  // SetSeriesPicture can return 0 without having used the picture, so the chart's changed flag
  // serves as the test: it is cleared first, and only a flag set again by the call counts as
  // taken. If not taken, the old flag is put back, so an earlier change is not forgotten, and the
  // picture is still ours to dispose. Once taken, it must not be disposed here.
  const uint8_t changedBefore = Bytes(record)[kChartChanged];
  Bytes(record)[kChartChanged] = 0;
  const int16_t error = SetSeriesPicture(d, 1, 0, 0, picture, record);
  const bool taken = error == 0 && Bytes(record)[kChartChanged] != 0;
  if (!taken) {
    Bytes(record)[kChartChanged] = changedBefore;
    DisposeChartHandle(picture);
    return false;
  }
  MarkChartModified(d);
  MarkChanged(d, object);
  InvalidateObject(d, object);
  return true;
}

// Walks the list and, by recursion, the members of groups, dropping the cached drawings of objects
// whose byte 1 is nonzero. Entries count from 1, and null ones are skipped.
void ReleaseShownNames(ChartDocument* d, Handle list) {
  for (int16_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      ReleaseShownNames(d, SlotHandle(SlotIn(object, kGroupMemberList)));
    } else if (U8(Bytes(object), 1) != 0) {
      InvalidateObject(d, object);
      DropCachedDrawing(d, object);
    }
  }
}

void InsertFieldAtCaret(ChartDocument* d, int16_t table, int16_t field) {
  int16_t type = -1;
  // Picture and blob fields cannot stand inside text; they are passed over without an alert, as is
  // a field whose type cannot be read.
  if (ChartFieldType(table, field, &type) != 0 || type == kPictureFieldType || type == kBlobFieldType) return;
  TextEditRecord* te = ObjectTextEdit(d->editingText);
  if (te == nullptr) return;
  Handle reference = nullptr;
  if (const int16_t e = NewTextReference(table, field, 0, 0, &reference)) {
    Report(d, e);
    return;
  }
  MarkChartModified(d);
  InsertReference(d, true, te->selStart, te->selEnd, reference, d->editingText);
}

void PublishCommand(ChartDocument* d) {
  FinishUndo(d);
  if (!HasSelection(d)) return;
  uint8_t name[256] = {0};
  // The name is a length-prefixed string, so a zero first byte is an empty name and ends the
  // command like a cancel.
  if (!ChartEditMenus().askPublishName(name) || name[0] == 0) return;
  if (FindNamedLink(d, kLinkSourcePicture, name) != nullptr) {
    LinkAlert(d, kLinkNameTakenAlert);
    return;
  }
  Handle link = nullptr;
  const int16_t error = PublishObjects(d, name, SelectionMembers(d), &link);
  // PublishObjects can find the name taken too; that result gets the same alert as the check above
  // instead of the general error.
  if (error == kLinkNameTaken) LinkAlert(d, kLinkNameTakenAlert);
  else Report(d, error);
}

void RemoveSubscribersCommand(ChartDocument* d) {
  FinishUndo(d);
  ChartHotLink chosen{};
  if (!ChartEditMenus().chooseSubscribedLink(d, kChooseSubscriptionTitle, &chosen)) return;
  (void)RemoveSubscribers(d, chosen.name);
}

void RemoveLinkCommand(ChartDocument* d) {
  FinishUndo(d);
  ChartHotLink chosen{};
  if (!ChartEditMenus().choosePublishedLink(d, kChooseRemovedLinkTitle, &chosen)) return;
  Report(d, RemovePublishedLink(d, chosen.name));
}

void AddToLinkCommand(ChartDocument* d) {
  FinishUndo(d);
  if (!HasSelection(d)) return;
  ChartHotLink chosen{};
  if (!ChartEditMenus().choosePublishedLink(d, kChooseAddedLinkTitle, &chosen)) return;
  // The dialog gives back only an id and a name, so the link itself is looked up again by both and
  // may not be found.
  Handle link = FindNamedLink(d, uint32_t(chosen.id), chosen.name);
  if (link == nullptr) {
    Report(d, kLinkNoSuchLink);
    return;
  }
  // Objects that subscribe to this link may not also be published in it, or the link would feed on
  // its own output.
  if (ListSubscribesTo(SelectionMembers(d), uint32_t(chosen.id), chosen.name)) {
    LinkAlert(d, kLinkSubscribedAlert);
    return;
  }
  AddObjectsToLink(d, link, SelectionMembers(d));
}

void InsertReferenceCommand(ChartDocument* d) {
  FinishUndo(d);
  int16_t table = 0, field = 0;
  // The flag is true when no text is being edited, the case in which a picture field can become an
  // object of its own.
  if (!ChartEditMenus().chooseFieldReference(d, d->editingText == nullptr, &table, &field)) return;
  if (d->editingText != nullptr) {
    InsertFieldAtCaret(d, table, field);
    return;
  }
  const int16_t error = NewReferenceObject(d, table, field);
  Report(d, error);
  if (error == 0) {
    MarkChartModified(d);
    d->lastActionKind = kActionCreated;
  }
}

void ReferenceFormatCommand(ChartDocument* d) {
  FinishUndo(d);
  // Needs either text being edited or exactly one selected object; otherwise the dialog is not
  // shown.
  if (d->editingText == nullptr && !IsSingleSelection(d)) return;
  int16_t date = 0, time = 0;
  uint8_t text[256] = {0};
  if (!ChartEditMenus().askReferenceFormat(d, &date, &time, text)) return;
  MarkChartModified(d);
  SetFormatOfSelection(d, uint8_t(date), uint8_t(time), text);
}

void UpdateCommand(ChartDocument* d) {
  FinishUndo(d);
  // The chart counts as modified only if the refresh reports a change.
  if (RefreshIfDynamic(d, true, SelectionMembers(d))) MarkChartModified(d);
}

}  // namespace chart_edit_menus

namespace cem = chart_edit_menus;

// One table for the whole program, built on first use and returned by reference, so assigning to
// an entry changes what both menus call from then on.
ChartEditMenuCalls& ChartEditMenus() {
  static ChartEditMenuCalls calls = cem::kDefaults;
  return calls;
}

void ResetChartEditMenus() { ChartEditMenus() = cem::kDefaults; }

// The result tells only whether the item is known: numbers without a case, such as 2, 8 and 10,
// give kChartNotAvailable. Errors of the commands are shown here and 0 is still returned.
int16_t ChartEditMenu(ChartDocument* d, int16_t item) {
  const bool text = d->editingText != nullptr;
  int16_t error = 0;
  switch (item) {
    case 1: ChartEditMenus().undoLastAction(d); break;
    case 3: error = text ? CutText(d) : CutObjects(d); break;
    case 4: error = text ? CopyText(d) : CopyObjects(d); break;
    case 5:
      if (text) error = PasteText(d);
      else if (!cem::PastePictureIntoChart(d)) error = PasteObjects(d);
      break;
    case 6:
      if (text) {
        MarkChartModified(d);
        DeleteSelection(d, d->editingText);
      } else {
        DeleteSelection(d);
      }
      break;
    case 7: error = DuplicateObjects(d); break;
    case 9:
      if (text) {
        if (TextEditRecord* te = ObjectTextEdit(d->editingText)) TextEditSelect(0, cem::kWholeText, te);
      } else {
        SelectAll(d);
      }
      break;
    case 11: ChartEditMenus().preferences(d); break;
    default: return kChartNotAvailable;
  }
  cem::Report(d, error);
  RefreshMenus(d, true);
  UpdateUndoItem(d);
  return 0;
}

int16_t ChartLinkMenu(ChartDocument* d, int16_t item) {
  switch (item) {
    case 1: cem::InsertReferenceCommand(d); break;
    case 2: cem::ReferenceFormatCommand(d); break;
    case 3: cem::Report(d, MakeReferenceFromSelection(d)); break;
    case 4: cem::UpdateCommand(d); break;
    case 6: ToggleReferenceDisplay(d); break;
    case 8: SubscribeCommand(d); break;
    case 9: cem::PublishCommand(d); break;
    case 10: cem::RemoveSubscribersCommand(d); break;
    case 11: cem::RemoveLinkCommand(d); break;
    case 12: cem::AddToLinkCommand(d); break;
    default: return kChartNotAvailable;
  }
  RefreshMenus(d, true);
  return 0;
}

void ToggleReferenceDisplay(ChartDocument* d) {
  FinishUndo(d);
  // The mode flips before the item's text is chosen, so the menu offers the way back. Cached
  // drawings made in the old mode are then released ahead of the refresh, or they could still be
  // shown.
  ItemDisplayMode(d) = ItemDisplayMode(d) != 0 ? 0 : 1;
  SetMenuItemTextFromList(d, cem::kLinkMenuIndex, 6, ItemDisplayMode(d) != 0 ? kShowReferencesText : kShowValuesText);
  cem::ReleaseShownNames(d, d->objects);
  if (RefreshDynamicObjects(d, true, d->objects)) {
    MarkChartModified(d);
    d->needsRedraw = 1;
  }
}

// Makes a picture object for a picture field and a text object holding one reference for other
// types. The first error ends it and is returned; the object is placed only when complete.
int16_t NewReferenceObject(ChartDocument* d, int16_t table, int16_t field) {
  int16_t type = -1;
  if (const int16_t e = ChartFieldType(table, field, &type)) return e;
  Handle object = nullptr;
  if (type == cem::kPictureFieldType) {
    Handle picture = nullptr;
    Handle value = nullptr;
    if (ChartGetFieldHandle(table, field, &value) == 0 && value != nullptr && HandleByteSize(value) > 0) {
      picture = NewChartHandle(HandleByteSize(value));
      if (picture != nullptr) std::memcpy(*picture, *value, size_t(HandleByteSize(value)));
    }
    if (value != nullptr) FreeHandle(value);
    Rect frame{0, 0, 0, 0};
    int32_t width = cem::kNoPictureSide, height = cem::kNoPictureSide;
    // An empty or unreadable frame keeps the one-inch square. A frame 100 points wide and 50 high
    // gives width 102400 and height 51200.
    if (picture != nullptr && PictureFrameRect(picture, &frame) && frame.right > frame.left && frame.bottom > frame.top) {
      width = int32_t(frame.right - frame.left) * 1024;
      height = int32_t(frame.bottom - frame.top) * 1024;
    }
    // An empty field, or one that could not be read or copied, still gets an object, with an empty
    // picture in it.
    if (picture == nullptr) {
      if (const int16_t e = EmptyPicture(&picture)) return e;
    }
    // The height goes in negative because the object hangs down from the origin: the example above
    // gives {0, 0, -51200, 102400}.
    const DocRect bounds{0, 0, -height, width};
    if (const int16_t e = NewPictureObject(d, picture, &bounds, &object)) return e;  // the picture went with it
    // The field must be tied to the object before the refresh, which works from the object alone.
    // The refresh's result is dropped, so a failure there does not stop the placing.
    SetPictureField(table, field, object);
    (void)RefreshPictureField(d, object);
  } else {
    Handle reference = nullptr;
    if (const int16_t e = NewTextReference(table, field, 0, 0, &reference)) return e;
    // One inch high and three wide, 221184 units.
    const ObjectRect bounds{0, 0, -cem::kNoPictureSide, 3 * cem::kNoPictureSide};
    TextEditRecord* te = NewTextRecordForBounds(d, bounds);
    if (te == nullptr) {
      // Until InsertReference takes it, the reference belongs to this function, so both failures
      // before that call must dispose of it.
      DisposeChartHandle(reference);
      return ChartMemoryError();
    }
    if (const int16_t e = NewTextObject(d, te, bounds, &object)) {
      DisposeChartHandle(reference);
      return e;
    }
    InsertReference(d, false, 0, 0, reference, object);
  }
  return PlaceObject(d, true, true, true, kChartNoPosition, 0, &object);
}
