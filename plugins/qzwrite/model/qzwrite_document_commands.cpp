// The document's command handler: menu, tool bar and format-bar commands by
// number, and the character and paragraph attributes they set.
#include <cstdint>

#include "framework/core/io/vsystem.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/core/values/vdate.h"
#include "framework/core/values/vhour.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_commands {

// Colour references 0x00BBGGRR by palette index 1 to 11.
constexpr int32_t kTextPalette[12] = {0,        0x000000, 0x0000FF, 0x0099FF, 0x00E6FF, 0x19CC00,
                                      0xFF9933, 0xFF00CC, 0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666};
// Entry 0 is only padding, so that a command can subtract the number just below its range. 616
// gives index 1, white 0xFFFFFF, and 626 gives index 11, black 0x000000.
constexpr int32_t kPalePalette[12] = {0,        0xFFFFFF, 0xB3B3FF, 0xA6D9FF, 0xCCFFFF, 0xB3FFB3,
                                      0xFFE6B3, 0xFFC0FF, 0xCCCCCC, 0x999999, 0x666666, 0x000000};

// The numbers that are no command, as closed ranges; from 1036 on none is.
struct Range {
  // Both ends belong to the range, so a single number is written twice, as in {403, 403}.
  int32_t first, last;
};
// A number handled in RunEditCommand has to lie in a gap between these ranges. 49, for instance,
// sits between {21, 48} and {50, 100}. QZWriteDoEditCommand turns a listed number away before the
// switch is reached.
constexpr Range kUnknown[] = {{8, 9},     {12, 19},   {21, 48},   {50, 100},  {111, 207}, {213, 220},
                              {225, 301}, {305, 308}, {324, 330}, {339, 400}, {403, 403}, {415, 500},
                              {510, 520}, {526, 529}, {531, 601}, {614, 615}, {629, 631}, {645, 645},
                              {659, 661}, {666, 671}, {685, 685}, {698, 700}, {703, 710}, {715, 720},
                              {725, 750}, {757, 800}, {808, 999}, {1003, 1004}, {1013, 1020}, {1029, 1030}};

// Commands the area carries out itself: its dialogs, files, bars,
// palettes, find and replace and printing.
constexpr Range kAreaCommands[] = {{10, 10},   {20, 20},   {101, 110}, {208, 212}, {310, 310}, {320, 320},
                                   {331, 338}, {401, 402}, {407, 409}, {413, 414}, {724, 724}, {751, 756},
                                   {801, 802}, {805, 807}, {1000, 1000}, {1028, 1028}, {1031, 1035}};

bool InRanges(const Range* ranges, size_t count, int32_t command) {
  // Every range is tried in turn, so the tables would work in any order.
  for (size_t i = 0; i < count; ++i)
    if (command >= ranges[i].first && command <= ranges[i].last) return true;
  return false;
}

// One method run with its guard: whether it ran, and its answer.
bool RunMethod(QZWriteCommandMethod& method, int32_t command, bool* answer) {
  // The running flag keeps a method from being entered again when it issues a command itself. On
  // refusal *answer is left untouched, so callers set it beforehand.
  if (!method.IsSet() || method.running) return false;
  method.running = true;
  *answer = method.method(command);
  method.running = false;
  // True says that the method ran, not that it answered true.
  return true;
}

// The document's method when it has one, else the package's.
bool RunEither(QZWriteCommandMethod& own, QZWriteCommandMethod* package, int32_t command, bool* answer) {
  // A method of the document's own shuts out the package's even while it is running. The nested
  // call then gets false and does not fall back to the package.
  if (own.IsSet()) return RunMethod(own, command, answer);
  return package != nullptr && RunMethod(*package, command, answer);
}

}  // namespace qzwrite_commands

// Accepts the commands the area carries out as well as those the document does itself. 404 passes,
// while 403 falls in a range of kUnknown and is refused.
bool QZWriteDocument::IsEditCommand(int32_t command) {
  using namespace qzwrite_commands;
  if (command < 1 || command > 1035) return false;
  return !InRanges(kUnknown, sizeof kUnknown / sizeof kUnknown[0], command);
}

// With a bare caret no text changes its look, so the property is set without laying anything out.
// With a selection the change is bracketed by the relayout pair and then drawn.
void QZWriteDocument::SetCharAttribute(int16_t code, int32_t value) {
  if (!current_->HasSelection()) {
    current_->SetProperty(code, value);
    // 501 is the command that clears the styles. Its mark has to follow the plain state here,
    // since this path returns before any Update.
    if (commandSite_) commandSite_->SetCommandCheck(501, current_->PlainState() != 0);
    return;
  }
  // RelayoutBefore has to come ahead of the change and RelayoutAfter behind it. Every change of
  // attributes or text made directly on the engine in this handler keeps that order.
  RelayoutBefore();
  current_->SetProperty(code, value);
  RelayoutAfter();
  Update(true, false, false);
}

// There is no shortcut for a bare caret as in SetCharAttribute: a paragraph attribute goes through
// the relayout pair even when nothing is selected.
void QZWriteDocument::SetParaAttribute(int16_t code, int32_t value) {
  RelayoutBefore();
  current_->SetProperty(code, value);
  RelayoutAfter();
  Update(false, false, false);
}

// RunEditCommand reads many of these marks as the state wanted: 505 sets strikeout to 1 if its
// mark is on and to 0 if it is off. For such commands the mark must be turned before the command
// runs.
void QZWriteDocument::ToggleCommandMark(int32_t command) {
  if (!commandSite_) return;
  const bool inverts = command == 304 || (command >= 311 && command <= 319) || (command >= 502 && command <= 509) ||
                       command == 530 || (command >= 1005 && command <= 1008);
  if (inverts) {
    commandSite_->SetCommandCheck(command, !commandSite_->GetCommandCheck(command));
  } else if (command == 1012 || (command >= 1022 && command <= 1028)) {
    // The commands that choose a bullet only switch their mark on, so choosing the same one twice
    // leaves it checked.
    commandSite_->SetCommandCheck(command, true);
  } else if (command == 1021) {
    // 1021 takes the bullet away, so the marks of 1012 and of 1022 to 1028 all go off.
    commandSite_->SetCommandCheck(1012, false);
    for (int32_t other = 1022; other <= 1028; ++other) commandSite_->SetCommandCheck(other, false);
  }
}

// The filter runs first, and its answer does not keep the handler from running. A handler that ran
// settles the command whatever it answered. The filter's answer counts only when no handler ran.
bool QZWriteDocument::RunCommandMethods(int32_t command) {
  using namespace qzwrite_commands;
  // While a language command is being carried out neither method is called, and the command goes
  // on to the built-in handling.
  if (inLanguageCommand_) return false;
  bool filtered = false, handled = false;
  RunEither(commandMethods_.filter, packageMethods_ ? &packageMethods_->filter : nullptr, command, &filtered);
  if (RunEither(commandMethods_.handler, packageMethods_ ? &packageMethods_->handler : nullptr, command, &handled))
    return true;
  return filtered;
}

// Three checks in a fixed order, the first failure deciding the result: 1098 for a broken item or
// a wrong count, 1097 for an unknown style sheet, 1099 for lines that do not verify, and 0 when
// all pass.
int16_t QZWriteDocument::CheckDocument() {
  int32_t items = 0;
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = current_->ItemAt(at);
    // A size of 0 or less also ends the walk, because the offset would no longer advance and the
    // loop would not finish. The count below then decides whether the text is whole.
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken || item.size <= 0) {
      if (item.kind == QZWriteEngine::Item::kBroken) return 1098;
      break;
    }
    if (item.kind == QZWriteEngine::Item::kCharacter || item.kind == QZWriteEngine::Item::kObject) ++items;
    at += item.size;
  }
  // Records take up bytes but no position. Three characters, one object and two records must
  // therefore give a length of 4.
  if (items != current_->GetLength()) return 1098;
  // Every style sheet a run names is one of the document's.
  const std::vector<int16_t> numbers = GetStyleNumbers();
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = current_->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.size <= 0) break;
    // A style value of 0 names no sheet and is not looked up.
    if (item.kind == QZWriteEngine::Item::kRecord && item.unit == uint16_t(qzattr::kStyleSheet) && item.value != 0) {
      bool found = false;
      for (int16_t number : numbers) found = found || number == item.value;
      if (!found) {
        // This failure alone lays out the lines again and redraws before it is reported.
        RecomputeLines();
        Update(true, false, true);
        return 1097;
      }
    }
    at += item.size;
  }
  if (!currentLines_->Verify()) return 1099;
  return 0;
}

void QZWriteDocument::ChooseAttributeColour(int16_t code, bool paragraph) {
  if (gSystem == nullptr) return;
  // The mask keeps the 24 colour bits. An attribute holding -1, as 628 sets it, therefore opens
  // the dialog on 0xFFFFFF, white.
  uint32_t colour = uint32_t(current_->GetProperty(code)) & 0xFFFFFF;
  // When the dialog answers false the attribute keeps its value and nothing is laid out.
  if (!gSystem->ChooseColor(&colour)) return;
  if (paragraph)
    SetParaAttribute(code, int32_t(colour));
  else
    SetCharAttribute(code, int32_t(colour));
}

// The methods are asked before the number is checked, so they can also take numbers that are no
// built-in command, such as 2000. False means that neither the methods nor the document took the
// command.
bool QZWriteDocument::QZWriteDoEditCommand(int32_t command) {
  // Comes first, so that typing before the command and typing after it do not share one undo step.
  // It happens even when the command is refused afterwards.
  undo_->CloseTypingStep();
  if (RunCommandMethods(command)) return true;
  if (!IsEditCommand(command)) return false;
  return RunEditCommand(command);
}

// Does not check the number itself; QZWriteDoEditCommand does so beforehand. Runs of neighbouring
// numbers are turned into table indexes or values first, and the switch takes the rest. The answer
// is true on every path, also where a command found nothing to do.
bool QZWriteDocument::RunEditCommand(int32_t command) {
  using namespace qzwrite_commands;
  QZWriteCommandSite* area = commandSite_;
  // Without a command site each mark reads as off, so commands that go by their mark then choose
  // the off state.
  auto checked = [area](int32_t number) { return area != nullptr && area->GetCommandCheck(number); };
  auto check = [area](int32_t number, bool on) {
    if (area) area->SetCommandCheck(number, on);
  };
  // Only lays out; the caller still has to call Update afterwards.
  auto inside = [this](auto&& change) {
    RelayoutBefore();
    change();
    RelayoutAfter();
  };

  // These count as done even when there is no area to run them.
  if (InRanges(kAreaCommands, sizeof kAreaCommands / sizeof kAreaCommands[0], command)) {
    if (area) area->RunAreaCommand(command);
    return true;
  }
  // 602 gives index 1, black, and 612 gives index 11, 0x666666. The comma expression sets the
  // attribute and then returns true.
  if (command >= 602 && command <= 612) return SetCharAttribute(qzattr::kColor, kTextPalette[command - 601]), true;
  if (command >= 616 && command <= 626)
    return SetCharAttribute(qzattr::kBackColor, kPalePalette[command - 615]), true;
  if (command >= 633 && command <= 643)
    return SetCharAttribute(qzattr::kStrikeColor, kTextPalette[command - 632]), true;
  if (command >= 647 && command <= 657)
    return SetCharAttribute(qzattr::kUnderlineColor, kTextPalette[command - 646]), true;
  if (command >= 672 && command <= 682) return SetParaAttribute(38, kPalePalette[command - 671]), true;
  if (command >= 686 && command <= 696) return SetParaAttribute(39, kTextPalette[command - 685]), true;
  if (command >= 711 && command <= 714) return SetParaAttribute(32, command - 711), true;
  // The four commands pass 0 to 3 to ChangeCase. Without a selection nothing changes, but the
  // command is still taken.
  if (command >= 221 && command <= 224) {
    if (current_->HasSelection()) {
      inside([&] { current_->ChangeCase(command - 221); });
      Update(true, false, false);
    }
    return true;
  }
  if (command >= 1022 && command <= 1027) {
    // All bullets share paragraph attribute 34: 1022 stores 110 and 1024 stores 108, the same
    // value 1012 uses. 1021 stores 0 in it.
    constexpr int32_t kBullets[6] = {110, 111, 108, 109, 117, 118};
    return SetParaAttribute(34, kBullets[command - 1022]), true;
  }

  switch (command) {
    case 1:
    case 2:
      if (command == 1)
        undo_->Undo();
      else
        undo_->Redo();
      Update(true, false, true);
      break;
    case 3:
    case 6:
      // A selected page picture goes before selected text. Command 3 copies first, since the
      // deletion that follows is the same as for 6.
      if (pagePictures_.HasSelection()) {
        if (command == 3) Copy();
        pagePictures_.Delete(chunks_.get(), -1);
        Update(true, false, true);
      } else if (current_->HasSelection()) {
        if (command == 3) Copy();
        inside([&] { current_->DeleteSelection(); });
        Update(true, false, false);
      }
      break;
    case 4: Copy(); break;
    case 5:
      Paste();
      Update(true, false, true);
      break;
    // Only the selection changes, so a refresh is enough and no layout is needed.
    case 7:
      current_->SelectAll();
      Refresh(false);
      break;
    case 11: break;
    case 49:
      // Without an area the check still runs, as it may lay out the lines again; its result is
      // then dropped.
      if (area) area->ReportCommandError(CheckDocument());
      else CheckDocument();
      break;
    case 302:
    case 303:
      SetViewMode(command == 302 ? 1 : 0);
      Update(true, false, command == 303);
      break;
    case 304:
      // The mark is read the other way round here: 304 checked switches printer metrics off.
      SetPrinterMetrics(!checked(304));
      Update(false, false, true);
      break;
    case 309: Refresh(true); break;
    case 311: ShowRulers(checked(311), true); break;
    case 312:
    case 313:
      if (command == 312)
        ShowHeader(checked(312));
      else
        ShowFooter(checked(313));
      Update(false, false, true);
      break;
    case 314:
      SetReferenceDisplay(checked(314));
      Update(false, false, true);
      break;
    case 315:
    case 316:
    case 317: {
      // The property numbers do not follow the command numbers: 315 sets property 6, 316 sets 15
      // and 317 sets 3.
      constexpr int16_t kSelectors[3] = {6, 15, 3};
      SetProperty(kSelectors[command - 315], checked(command) ? 1 : 0);
      Update(false, false, true);
      break;
    }
    case 318:
    case 319: SetProperty(command == 318 ? 7 : 8, checked(command) ? 1 : 0); break;
    case 321:
      EditBody();
      Refresh(true);
      break;
    case 322:
    case 323:
      // Parameter 1 is the view mode. Mode 1, which 302 sets, is left for mode 0 before the header
      // or footer is opened.
      if (GetParameter(1) != 0) SetViewMode(0);
      if (command == 322)
        EditHeader(selectionPage_);
      else
        EditFooter(selectionPage_);
      Refresh(true);
      break;
    case 404:
    case 405:
      // Character 160 is the no-break space.
      inside([&] { command == 404 ? current_->InsertSoftHyphen() : current_->InsertChar(160); });
      Update(true, false, false);
      break;
    case 406:
    case 410:
      // InsertBreak does its own relayout, so wrapping it in `inside` would bracket the change
      // twice.
      InsertBreak(command == 406 ? qzobj::kPageBreak : qzobj::kColumnBreak);
      Update(true, false, false);
      break;
    case 411:
    case 412: {
      VDate today;
      today.SetToToday();
      VDateRecord date{};
      today.GetDate(&date);
      VHour now(0);
      now.SetToNow();
      VStr<255> text;
      // Each command fills one of the two format arguments and passes 0 for the other: 411 gives 0
      // and 2, 412 gives 3 and 0.
      QZWriteFormatDateTime(date, now.GetTime(), command == 412 ? 3 : 0, command == 411 ? 2 : 0, &text);
      int32_t count = 0;
      const std::vector<uint8_t> units = QZWriteEngine::EncodeText(QZWriteStringText(text), false, &count);
      InsertValue(units, count);
      break;
    }
    case 501:
      // All six attributes are cleared within one relayout pair. Six calls of SetCharAttribute
      // would lay out and redraw the selection each time. Capitals are not among them.
      inside([&] {
        for (int16_t code : {qzattr::kBold, qzattr::kItalic, qzattr::kUnderline, qzattr::kStrike, qzattr::kShadow,
                             qzattr::kVertical})
          current_->SetProperty(code, 0);
      });
      Update(true, false, false);
      break;
    // Bold and italic turn over the property found in the text, whereas 504 and 505 follow their
    // command mark.
    case 502: SetCharAttribute(qzattr::kBold, current_->GetProperty(qzattr::kBold) ? 0 : 1); break;
    case 503: SetCharAttribute(qzattr::kItalic, current_->GetProperty(qzattr::kItalic) ? 0 : 1); break;
    case 504: SetCharAttribute(qzattr::kShadow, checked(504) ? 1 : 0); break;
    case 505: SetCharAttribute(qzattr::kStrike, checked(505) ? 1 : 0); break;
    case 506:
    case 507:
    case 508:
    case 509: {
      // Superscript and subscript, capitals and small capitals: each pair
      // shares one attribute, so choosing one unchecks the other.
      const bool vertical = command <= 507;
      // The partner of an even number is the next one and that of an odd number the one before,
      // which pairs 506 with 507 and 508 with 509.
      const int32_t other = (command % 2 == 0) ? command + 1 : command - 1;
      // The even command of a pair stands for 1 and the odd one for 2. 507 checked stores 2 in
      // kVertical and unchecks 506; 507 unchecked stores 0.
      const int32_t value = checked(command) ? (command % 2 == 0 ? 1 : 2) : 0;
      SetCharAttribute(vertical ? qzattr::kVertical : qzattr::kCapitals, value);
      check(other, false);
      break;
    }
    case 521: SetCharAttribute(qzattr::kUnderline, 0); break;
    case 530:
      if (!area) break;
      [[fallthrough]];
    // Any underline, whatever its kind, counts as on and is taken off; otherwise kind 1 is set.
    case 522: SetCharAttribute(qzattr::kUnderline, current_->GetProperty(qzattr::kUnderline) ? 0 : 1); break;
    case 523:
    case 524:
    // 523, 524 and 525 give kinds 2, 3 and 4, next to kind 1 of command 522.
    case 525: SetCharAttribute(qzattr::kUnderline, command - 521); break;
    case 613: ChooseAttributeColour(qzattr::kColor, false); break;
    case 627: ChooseAttributeColour(qzattr::kBackColor, false); break;
    // -1 lies outside the 24-bit colours, so it cannot be confused with one chosen from the
    // palette or the dialog.
    case 628: SetCharAttribute(qzattr::kBackColor, -1); break;
    case 632: SetCharAttribute(qzattr::kStrikeColor, -1); break;
    case 644: ChooseAttributeColour(qzattr::kStrikeColor, false); break;
    case 646: SetCharAttribute(qzattr::kUnderlineColor, -1); break;
    case 658: ChooseAttributeColour(qzattr::kUnderlineColor, false); break;
    case 662:
    case 663:
    // Only the three greys at the end of the palette are offered: 662 gives index 9, 0xCCCCCC, and
    // 664 gives index 11, 0x666666.
    case 664: SetCharAttribute(qzattr::kShadowColor, kTextPalette[command - 653]); break;
    case 665: ChooseAttributeColour(qzattr::kShadowColor, false); break;
    case 683: ChooseAttributeColour(38, true); break;
    case 684: SetParaAttribute(38, -1); break;
    case 697: ChooseAttributeColour(39, true); break;
    case 701: CopyRuler(); break;
    case 702: PasteRuler(); break;
    case 721: SetParaAttribute(33, 10); break;
    case 722: SetParaAttribute(33, 15); break;
    case 723: SetParaAttribute(33, 20); break;
    case 803:
      ComputeReferences();
      Update(true, false, true);
      break;
    case 804:
      FreezeReferences();
      Update(true, false, true);
      break;
    case 1001: {
      if (!area) break;
      int32_t size = area->GetControlValue(1001);
      // The limit is written back to the control so that it shows the size applied: 300 typed
      // becomes 255 in both places.
      if (size > 255) {
        size = 255;
        area->SetControlValue(1001, 255);
      }
      SetCharAttribute(qzattr::kSize, size);
      if (!area->IsBusy()) area->RedrawArea();
      sizeChanged_ = 1;
      break;
    }
    case 1002: {
      if (!area) break;
      const int32_t index = fonts_->GetFontIndex(area->GetControlText(1002));
      // A negative index means the name was not found; the text keeps its font.
      if (index >= 0) SetCharAttribute(qzattr::kFont, index);
      if (!area->IsBusy()) area->RedrawArea();
      break;
    }
    case 1005:
    case 1006:
    case 1007:
    case 1008: {
      // The order is not numeric: 1006 sets attribute 43 and 1007 sets 42. Each side is turned
      // over by the value in the text, not by its mark.
      constexpr int16_t kSides[4] = {41, 43, 42, 44};
      const int16_t side = kSides[command - 1005];
      SetParaAttribute(side, current_->GetProperty(side) ? 0 : 1);
      break;
    }
    case 1009:
    case 1010:
    case 1011:
      // 1009 passes 1 and 0, 1010 passes 1 and 1, and 1011 passes 0 and 0.
      inside([&] { current_->SetBorders(command == 1011 ? 0 : 1, command == 1010 ? 1 : 0); });
      Update(true, false, false);
      break;
    case 1012: SetParaAttribute(34, checked(1012) ? 108 : 0); break;
    case 1021: SetParaAttribute(34, 0); break;
    default: break;
  }
  return true;
}

// Line and column count from 1 and belong to the start of the selection, even when its end is the
// one being moved.
void QZWriteDocument::GetCaretStatus(int32_t* page, int32_t* line, int32_t* column) const {
  const int32_t offset = current_->GetStartOffset();
  int32_t start = 0, end = 0;
  current_->GetSelection(&start, &end);
  // Stays 0 outside the body, so lines of a header or footer count from that text's own first
  // line.
  int32_t firstLine = 0;
  if (current_ == body_.get()) {
    int32_t pageStart = 0, pageTop = 0, before = 0, pageColumn = 0;
    *page = pages_->GetCount() > 0 ? pages_->FindPage(offset, false, &pageStart, &pageTop, &firstLine, &before,
                                                      &pageColumn)
                                   : 0;
  } else {
    *page = headerFooterPage_;
  }
  int32_t lineStart = 0, y = 0, characters = 0, height = 0;
  const int32_t at = currentLines_->FindLine(offset, 0, &lineStart, &y, &characters, &height);
  *line = at - firstLine + 1;
  *column = start - characters + 1;
}
