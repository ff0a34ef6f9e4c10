/*
 * Runs the modal forms that choose links, names, fields and formats, and reads a table of text
 * into chart value lists. The forms share one path: a new record is set up, opened through OpenOn,
 * run until it ends and closed, with texts read back while the dialog is still open. KeptPort
 * spans that path, so the port comes back on any return. Link names are handled as length-prefixed
 * text cut to 31 characters, and their formats as four characters packed into 32 bits.
 */
#include "chart/forms/chart_link_dialogs.h"

#include <cstring>
#include <vector>

#include "chart/chart_dialogs.h"
#include "chart/chart_memory.h"
#include "chart/document/chart_hot_links.h"
#include "chart/document/chart_objects.h"
#include "chart/engine/chart_layouts.h"
#include "chart/engine/chart_lists.h"
#include "chart/engine/chart_text_table.h"
#include "foundation/text/message_strings.h"
#include "platform/mem/handles.h"
#include "platform/qd/port.h"
#include "platform/text/text_order.h"

namespace chart_link_forms {

constexpr int16_t kTitles = 14507;
constexpr int16_t kMovableModal = 5;
constexpr int16_t kPublishTitle = 25;
constexpr int16_t kFieldTitle = 36;
constexpr int16_t kFormatTitle = 21;
constexpr int16_t kFormatList = 14511;
constexpr int16_t kFirstDateLine = 19, kLastDateLine = 24;
constexpr int16_t kFirstTimeLine = 25, kLastTimeLine = 29;
constexpr int32_t kLongestLinkName = 31;
constexpr int32_t kLongestTable = 32767;
// Field types a reference never takes (subtables, BLOBs), and pictures
// unless allowed. The host's field list takes the types it shows, so the
// list shows every field and these leave OK off.
constexpr int16_t kSubtableField = 7, kBlobField = 30, kPictureField = 3;

bool ReferenceTakes(int16_t table, int16_t field, bool picturesAllowed) {
  int16_t type = -1, flags = 0;
  if (field < 1 || ChartFieldInfo(table, field, &type, &flags, nullptr, false) != 0) return false;
  return type != kSubtableField && type != kBlobField && (picturesAllowed || type != kPictureField);
}

struct LinkLine {
  uint32_t type;
  uint8_t name[32];
};

// The current port, put back when the form is done.
struct KeptPort {
  // The port is taken when the object is made, so it has to be declared before the dialog opens.
  // Its destructor runs at the end of the function, after the form has closed.
  GrafPtr port = CurrentPort();
  ~KeptPort() { SetCurrentPort(port); }
};

// The dialog opened on a record the caller filled (0 when none opened);
// OK starts off when asked.
ChartDialog OpenOn(const char* form, ConstStringPtr title, ChartDialog record, bool okOff = false) {
  const Rect anywhere{0, 0, 0, 0};
  const ChartDialog dialog = ChartDlgOpen(form, title, &anywhere, 1, kMovableModal, 0, record);
  if (dialog != 0 && okOff) {
    ChartDlgBeginUpdate(dialog);
    ChartDlgEnable(dialog, "vOK", 0);
    ChartDlgEndUpdate(dialog);
  }
  return dialog;
}

// The highest byte comes first: 0x54455854 gives length 4 and the characters TEXT.
// TypeOfCharacters turns them back.
void FourCharacters(uint32_t type, StringPtr out) {
  out[0] = 4;
  for (int k = 0; k < 4; ++k) out[1 + k] = uint8_t(type >> (24 - 8 * k));
}

uint32_t TypeOfCharacters(ConstStringPtr text) {
  uint32_t type = 0;
  // Short text is filled up with spaces and anything past four characters is ignored, so AB gives
  // 0x41422020.
  for (int k = 0; k < 4; ++k) type = (type << 8) | (k < text[0] ? text[1 + k] : uint8_t(' '));
  return type;
}

void CopyName(ConstStringPtr from, uint8_t* to) {
  // A name of 40 characters is cut to 31, which with the length byte fills the 32 bytes in a
  // LinkLine. Bytes after the name are not touched, so callers clear the target first.
  const uint8_t length = from[0] > kLongestLinkName ? uint8_t(kLongestLinkName) : from[0];
  to[0] = length;
  std::memcpy(to + 1, from + 1, length);
}

// Runs the form until it ends; after each hit on "vList" `chosen` gets the
// line selected, in one update batch. True when the form was not cancelled.
template <typename Chosen>
bool RunListForm(ChartDialog dialog, int32_t* line, Chosen chosen) {
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    // Hits elsewhere in the form leave *line as it is, so a form accepted without a choice in the
    // list keeps the caller's starting value.
    if (!ChartDlgHitIs(hit, "vList")) continue;
    *line = ChartDlgGetLong(dialog, "vList");
    ChartDlgBeginUpdate(dialog);
    chosen(*line);
    ChartDlgEndUpdate(dialog);
  }
  return cancelled == 0;
}

// The subscriptions of a list, groups walked in place (members depth first).
void CollectSubscribed(Handle list, std::vector<LinkLine>* lines) {
  for (int32_t n = 1; n <= ListCount(list); ++n) {
    Handle object = ListEntry(list, n);
    if (object == nullptr) continue;
    if (ObjectKind(object) == kGroupKind) {
      CollectSubscribed(SlotHandle(SlotIn(object, kGroupMemberList)), lines);
      continue;
    }
    if (chart_layout::U8(Bytes(object), 1) == 0) continue;
    ObjectName name;
    GetObjectName(object, &name);
    if (name.name[0] == 0) continue;
    bool known = false;
    // The new name is compared at its cut length because the stored one was cut too; otherwise a
    // name of 40 characters would not match its own line. Names that agree in their first 31
    // characters therefore share a line.
    for (const LinkLine& line : *lines)
      if (EqualText(line.name + 1, name.name + 1, line.name[0], name.name[0] > kLongestLinkName ? kLongestLinkName
                                                                                                  : name.name[0])) {
        known = true;
        break;
      }
    if (known) continue;
    LinkLine line{};
    line.type = name.type;
    CopyName(name.name, line.name);
    lines->push_back(line);
  }
}

std::vector<LinkLine> PublishedLines(ChartDocument* document) {
  std::vector<LinkLine> lines;
  // Nothing is filtered here: a link with an empty or repeated name gets a line too. A document
  // without links gives an empty list.
  for (Handle link = document->links; link != nullptr; link = NextLink(link)) {
    const ChartHotLink record = GetLinkRecord(link);
    LinkLine line{};
    line.type = uint32_t(record.id);
    CopyName(record.name, line.name);
    lines.push_back(line);
  }
  return lines;
}

bool RunLinkChooser(int16_t titleItem, const std::vector<LinkLine>& lines, ChartHotLink* chosen) {
  const KeptPort kept;
  Str255 title;
  GetIndexedString(title, kTitles, titleItem);
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgSetText(record, "vTitle", title);
  ChartDlgNewTextArray(record, "vList");
  ChartDlgNewTextArray(record, "vTyp");
  // Both arrays grow together, so line n of vTyp is the format of line n of vList; reading the
  // choice back depends on it.
  for (const LinkLine& line : lines) {
    Str255 type;
    FourCharacters(line.type, type);
    ChartDlgSetTextElement(record, "vList", -1, line.name);
    ChartDlgSetTextElement(record, "vTyp", -1, type);
  }
  ChartDlgSetLong(record, "vList", 0);
  ChartDlgLeaveContext(record, context);
  const ChartDialog dialog = OpenOn("ct_HLChoose", title, record, true);
  if (dialog == 0) return false;
  int32_t line = 0;
  const bool accepted =
      RunListForm(dialog, &line, [dialog](int32_t chosen) { ChartDlgEnable(dialog, "vOK", chosen > 0 ? 1 : 0); });
  // Acceptance alone is not enough: line is still 0 when nothing was selected, and the range test
  // keeps the lookup inside the arrays.
  const bool taken = accepted && line > 0 && line <= int32_t(lines.size());
  if (taken) {
    Str255 name, type;
    ChartDlgGetTextElement(dialog, "vList", line, name);
    ChartDlgGetTextElement(dialog, "vTyp", line, type);
    std::memset(chosen, 0, sizeof *chosen);
    chosen->id = int32_t(TypeOfCharacters(type));
    CopyName(name, chosen->name);
  }
  ChartDlgClose(dialog);
  return taken;
}

}  // namespace chart_link_forms

using namespace chart_link_forms;

bool ChooseSubscribedLink(ChartDocument* document, int16_t titleItem, ChartHotLink* chosen) {
  std::vector<LinkLine> lines;
  // Without a document the chooser still opens, with an empty list and OK off.
  if (document != nullptr) CollectSubscribed(document->objects, &lines);
  return RunLinkChooser(titleItem, lines, chosen);
}

bool ChoosePublishedLink(ChartDocument* document, int16_t titleItem, ChartHotLink* chosen) {
  return RunLinkChooser(titleItem, document != nullptr ? PublishedLines(document) : std::vector<LinkLine>{}, chosen);
}

bool AskPublishName(StringPtr name) {
  const KeptPort kept;
  Str255 title;
  GetIndexedString(title, kTitles, kPublishTitle);
  const ChartDialog dialog = OpenOn("ct_HLPublish", title, ChartDlgNew());
  if (dialog == 0) return false;
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
  }
  Str255 typed{};
  if (!cancelled) ChartDlgGetText(dialog, "vName", typed);
  ChartDlgClose(dialog);
  // OK is not turned off at the start here, so an empty name can be accepted in the form and has
  // to be turned down now. The copy below can write up to 256 bytes, length byte included, and
  // name must have room for them.
  if (cancelled || typed[0] == 0) return false;
  std::memcpy(name, typed, size_t(typed[0]) + 1);
  return true;
}

bool ChooseFieldReference(ChartDocument*, bool picturesAllowed, int16_t* table, int16_t* field) {
  const KeptPort kept;
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgFillTableList(record, "vListTables", 0, true);
  ChartDlgSetLong(record, "vListTables", 1);
  // List lines are positions among the visible tables, not table numbers, so they go through this
  // translation. The form starts on the first line with that table's fields listed and none
  // chosen.
  int16_t current = ChartTableFromVisibleIndex(1);
  ChartDlgFillFieldList(record, "vListFields", current, true, 0);
  ChartDlgSetLong(record, "vListFields", 0);
  ChartDlgLeaveContext(record, context);
  Str255 title;
  GetIndexedString(title, kTitles, kFieldTitle);
  const ChartDialog dialog = OpenOn("ct_ChooseField", title, record, true);
  if (dialog == 0) return false;
  int16_t chosenField = 0;
  Str255 hit;
  uint8_t cancelled = 0;
  while (!ChartDlgModal(dialog, hit, &cancelled)) {
    ChartDlgBeginUpdate(dialog);
    if (ChartDlgHitIs(hit, "vListTables")) {
      current = ChartTableFromVisibleIndex(int16_t(ChartDlgGetLong(dialog, "vListTables")));
      ChartDlgFillFieldList(dialog, "vListFields", current, true, 0);
      ChartDlgSetLong(dialog, "vListFields", 0);
      // A field number belongs to one table; keeping it after a change of table would pair it with
      // the wrong one.
      chosenField = 0;
    } else if (ChartDlgHitIs(hit, "vListFields")) {
      chosenField = ChartFieldFromVisibleIndex(current, int16_t(ChartDlgGetLong(dialog, "vListFields")), nullptr);
      // A refused field counts as none, which also turns OK off below.
      if (!ReferenceTakes(current, chosenField, picturesAllowed)) chosenField = 0;
    }
    ChartDlgEnable(dialog, "vOK", chosenField > 0 ? 1 : 0);
    ChartDlgEndUpdate(dialog);
  }
  ChartDlgClose(dialog);
  // OK is offered only with a field; a host that ends the form otherwise
  // has given nothing to take.
  if (cancelled || chosenField < 1) return false;
  *table = current;
  *field = chosenField;
  return true;
}

bool AskReferenceFormat(ChartDocument*, int16_t* dateFormat, int16_t* timeFormat, StringPtr formatText) {
  *dateFormat = *timeFormat = 0;
  const KeptPort kept;
  const ChartDialog record = ChartDlgNew();
  intptr_t context = 0;
  ChartDlgEnterContext(record, &context);
  ChartDlgFillList(record, "vList", FourCC("STR#"), kFormatList);
  ChartDlgSetLong(record, "vList", 0);
  const uint8_t empty[1] = {0};
  ChartDlgSetText(record, "vFormat", empty);
  ChartDlgLeaveContext(record, context);
  Str255 title;
  GetIndexedString(title, kTitles, kFormatTitle);
  const ChartDialog dialog = OpenOn("ct_FieldFormat", title, record);
  if (dialog == 0) return false;
  int32_t line = 0;
  const bool accepted = RunListForm(dialog, &line, [dialog](int32_t chosen) {
    Str255 text{};
    // Choosing a line copies its text into vFormat; a hit with no line selected empties it.
    if (chosen > 0) ChartDlgGetTextElement(dialog, "vList", chosen, text);
    ChartDlgSetText(dialog, "vFormat", text);
  });
  if (accepted) {
    ChartDlgGetText(dialog, "vFormat", formatText);
    if (line >= kFirstDateLine && line <= kLastDateLine) *dateFormat = int16_t(line - (kFirstDateLine - 1));
    if (line >= kFirstTimeLine && line <= kLastTimeLine) *timeFormat = int16_t(line - (kFirstTimeLine - 1));
  }
  ChartDlgClose(dialog);
  return accepted;
}

int16_t CreateChartFromClipboard(ChartDocument*, Handle text, int16_t xColumn, Handle series, Handle* categories,
                                 Handle* names) {
  *categories = *names = nullptr;
  if (text == nullptr || *text == nullptr || series == nullptr) return kTextTableBadShape;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*text);
  // The line ends at the end are left out of what is read; the clipboard's
  // own text stays as it is.
  int32_t length = HandleByteSize(text);
  while (length > 0 && (bytes[length - 1] == 13 || bytes[length - 1] == 10)) --length;
  int32_t columns = 0, lines = 0;
  // The first line holds the names, so at least two lines are needed; a text of 5 lines has 4 rows
  // of data.
  if (!CheckTextShape(length, bytes, &columns, &lines) || lines < 2 || lines > kLongestTable) return kTextTableBadShape;
  // Column numbers count from 1 and are all checked before any column is read, so a bad one is
  // reported with no list made.
  bool inside = xColumn >= 1 && xColumn <= columns;
  for (int16_t s = 1; inside && s <= SeriesCount(series); ++s) {
    const int16_t column = chart_layout::S16(SeriesEntry(series, s), kSeriesSource);
    inside = column >= 1 && column <= columns;
  }
  if (!inside) return kTextTableBadShape;
  // The variable bytes points into a movable block, so the handle stays locked while ReadColumns
  // reads from it; an allocation meanwhile could otherwise move the text.
  LockChartHandle(text);
  const int16_t error = ReadColumns(bytes, length, xColumn, lines - 1, series, categories, names);
  UnlockChartHandle(text);
  if (error != 0) {
    DisposeValueList(categories);
    DisposeValueList(names);
    for (int16_t s = 1; s <= SeriesCount(series); ++s) {
      // The handle is taken out of the entry before it is disposed of, so that the series list
      // keeps no reference to freed values.
      Handle values = TakeSlotHandle(SeriesEntry(series, s) + kSeriesValues);
      DisposeValueList(&values);
    }
  }
  return error;
}
