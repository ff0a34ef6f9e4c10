// The language's text commands: the selection and the places of the caret,
// characters in and out (plain and as the plug-in's styled fragments),
// deleting, find and replace, and the choice of the text that the commands
// act on (the body or a header or footer).
//
// Positions are those of the current text: every character and inline
// object takes one, property records none.
#include <algorithm>
#include <vector>

#include "framework/core/object/vmemory_mgr.h"
#include "framework/views/frames/vframe.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/editing/qzwrite_window_hit.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_line_record.h"
#include "plugins/qzwrite/model/qzwrite_lines.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_search.h"

namespace qzwrite_text_commands {

constexpr int16_t kBadRange = 1013;
constexpr int16_t kTooLong = 1024;
constexpr int16_t kNoSuchSelection = 1028;
constexpr int16_t kOutOfRange = 1055;
constexpr int16_t kNoHandle = 1074;
constexpr int16_t kBadPage = 1086;
constexpr int16_t kBadColumn = 1087;
constexpr int16_t kShortColumn = 1088;
// The most characters a text result holds.
constexpr int32_t kMostCharacters = 32000;

// A string parameter's characters.
std::u16string StringOf(const QZWriteCommandCall& call, int n) {
  VStr<255> value;
  call.String(n, &value);
  std::u16string units;
  for (int32_t i = 1; i <= value.GetLength(); ++i) units.push_back(value.GetUniChar(i));
  return units;
}

// The document after a change, and the lighter redraw.
void Updated(QZWriteDocument* document) { document->Update(true, false, false); }
void Refreshed(QZWriteDocument* document) { document->Refresh(true); }

// The characters of positions from to to: a tab object as 9, a soft hyphen
// as 173, other objects nothing; the selection is put back after.
std::u16string RangeText(QZWriteEngine* engine, int32_t from, int32_t to) {
  engine->SaveSelection(nullptr, nullptr);
  engine->SetSelection(from, to);
  std::u16string out;
  out.reserve(size_t(engine->GetSelectionLength()));
  for (int32_t at = engine->GetStartOffset(), end = engine->GetEndOffset(); at < end;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    at += item.size;
    if (item.kind == QZWriteEngine::Item::kCharacter)
      out.push_back(char16_t(item.unit));
    else if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kTab)
      out.push_back(u'\t');
    else if (item.kind == QZWriteEngine::Item::kObject && item.unit == qzobj::kSoftHyphen)
      out.push_back(char16_t(173));
  }
  engine->RestoreSelection();
  return out;
}

// The range as a text result: 1024 beyond 32000 characters.
int16_t TextResult(const QZWriteCommandCall& call, QZWriteEngine* engine, int32_t from, int32_t to) {
  if (to - from > kMostCharacters) return kTooLong;
  return call.ResultText(RangeText(engine, from, to)) ? 0 : kQZWriteNoMemory;
}

// The paragraphs of the text, counted by its carriage returns.
int32_t ParagraphCount(const QZWriteEngine* engine) {
  int32_t count = 1;
  for (int32_t at = 0;;) {
    const QZWriteEngine::Item item = engine->ItemAt(at);
    if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
    at += item.size;
    if (item.kind == QZWriteEngine::Item::kCharacter && item.unit == 13) ++count;
  }
  return count;
}

// Command 59's selections by kind; false when there is no such target.
bool SelectByKind(QZWriteEngine* engine, int16_t kind, int32_t n, int32_t m) {
  static constexpr uint16_t kObjectKinds[15] = {0, qzobj::kExpression, 0, 0, qzobj::kPicture, 0, 0,
                                                qzobj::kPageBreak, qzobj::kColumnBreak, qzobj::kSoftHyphen,
                                                qzobj::kPageNumber, qzobj::kDateTime, qzobj::kHyperlink,
                                                qzobj::kHtmlExpression, qzobj::kRtfExpression};
  switch (kind) {
    case 0: return engine->SelectRange(n, m);
    case 2:
      if (n <= 0 || m <= 0 || m < n) return false;
      // Beyond the last paragraph the range ends at the text's end.
      return engine->SelectParagraphs(n, std::min(m, ParagraphCount(engine)));
    case 3: return engine->SelectParagraphRun(n);
    case 5: return engine->SelectCharacterRun(n);
    case 6: {
      const int32_t end = engine->GetWordEnd() - (engine->SpaceAtWordEnd() ? 1 : 0);
      engine->SetSelection(engine->GetWordStart(), std::max(end, engine->GetWordStart()));
      return true;
    }
    default: return engine->SelectObject(kObjectKinds[kind], n);
  }
}

// Command 106: the caret at a page, column, line and character of the body.
int16_t PlaceCaret(QZWriteDocument* document, int32_t pageNumber, int32_t column, int32_t line, int32_t character) {
  QZWritePages* pages = document->GetPages();
  const int64_t page = int64_t(pageNumber) - document->Params().firstPageNumber_;
  if (page < 0 || page >= pages->GetCount()) return kBadPage;
  const int32_t columns = std::max<int32_t>(document->Params().columns_, 1);
  column = std::max(column, 1);
  if (column > columns) return kBadColumn;
  line = std::max(line, 1);
  int32_t firstLine = 0, position = 0, bytes = 0;
  pages->CountsBefore(int32_t(page), column - 1, &firstLine, &position, &bytes);
  int16_t error = 0;
  if (pages->GetColumnLines(int32_t(page), column - 1) < line) {
    error = kShortColumn;
    line = 1;
  }
  const QZWriteLines* lines = document->GetBodyLines();
  const QZWriteLineRecord* records = lines->LockRecords();
  for (int32_t i = firstLine; i < firstLine + line - 1 && i < lines->GetCount(); ++i) position += records[i].nbchars;
  lines->UnlockRecords();
  if (character > 1) position += character - 1;
  document->EditBody();
  document->GetBody()->SetSelection(position, position);
  Updated(document);
  return error;
}

// Command 134: the caret's page number, column, line in the page and
// character in the line (all from 1).
void CaretPlace(QZWriteDocument* document, int32_t* page, int32_t* column, int32_t* line, int32_t* character) {
  QZWriteEngine* engine = document->GetCurrent();
  QZWriteLines* lines = document->GetCurrentLines();
  const int32_t offset = engine->GetStartOffset();
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  int32_t index = 0, firstLine = 0, inColumn = 0;
  if (document->IsEditingBody()) {
    int32_t pageStart = 0, pageTop = 0, before = 0;
    if (document->GetPages()->GetCount() > 0)
      index = document->GetPages()->FindPage(offset, false, &pageStart, &pageTop, &firstLine, &before, &inColumn);
    firstLine = document->GetPages()->LinesBefore(index);
  } else {
    index = document->GetHeaderFooterPage();
  }
  int32_t lineStart = 0, y = 0, characters = 0, height = 0;
  const int32_t at = lines->GetCount() > 0 ? lines->FindLine(offset, 0, &lineStart, &y, &characters, &height) : 0;
  *page = index + document->Params().firstPageNumber_;
  *column = inColumn + 1;
  *line = at - firstLine + 1;
  *character = start - characters + 1;
}

// Command 129: the caret's place in its page and its line's height, in the
// document's unit.
void CaretInPage(QZWriteDocument* document, double* x, double* y, double* height) {
  int32_t left = 0, top = 0, lineHeight = 0;
  bool italic = false;
  if (!document->GetCaretPlace(&left, &top, &lineHeight, &italic)) return;
  const QZWriteDocParams& params = document->Params();
  if (params.viewMode_ != 1) {
    // Page view: pages stand 4 pixels apart below a 4-pixel margin.
    const int32_t pageHeight = params.GetPaperHeight() + 4;
    if (pageHeight > 0 && top >= 4) top = (top - 4) % pageHeight;
  }
  *x = params.PixelsToUnits(left);
  *y = params.PixelsToUnits(top);
  *height = params.PixelsToUnits(lineHeight);
}

// Commands 40 and 162: the selected page picture, else the selection; 40
// also takes the character before a caret.
void Delete(QZWriteDocument* document, QZWriteEngine* engine, bool characterBefore) {
  QZWritePicturesInPage& pictures = document->PagePictures();
  if (pictures.HasSelection()) {
    pictures.Delete(document->GetChunks(), -1);
    document->MarkModified();
    Updated(document);
    return;
  }
  if (!engine->HasSelection()) {
    int32_t start = 0, end = 0;
    engine->GetSelection(&start, &end);
    if (!characterBefore || start == 0) return;
    engine->SetSelection(start - 1, start);
  }
  document->RelayoutBefore();
  (void)engine->DeleteSelection();
  document->RelayoutAfter();
  Updated(document);
}

// The parameters of one search.
QZWriteFindReplaceParameters SearchOf(const std::u16string& find, const std::u16string& replace, bool wholeWord,
                                      bool caseSensitive, bool wrapAround) {
  QZWriteFindReplaceParameters parameters;
  parameters.findText = find;
  parameters.replaceText = replace;
  parameters.wholeWord = wholeWord;
  parameters.caseSensitive = caseSensitive;
  parameters.wrapAround = wrapAround;
  return parameters;
}

// Commands 34 and 111: the next occurrence selected.
bool Find(QZWriteDocument* document, const QZWriteFindReplaceParameters& parameters) {
  if (!document->FindNext(parameters)) return false;
  Refreshed(document);
  return true;
}

// Commands 35 and 112: the count of replacements. Once: the selection when
// it is an occurrence, else the next one. All: from the selection's start
// (the text's start with wrap around) to the text's end.
int32_t Replace(QZWriteDocument* document, QZWriteEngine* engine, const QZWriteFindReplaceParameters& parameters,
                bool all) {
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  int32_t count = 0;
  if (all) {
    if (!parameters.wrapAround) engine->SetSelection(start, start);
    count = document->ReplaceAll(parameters);
    if (count == 0) engine->SetSelection(start, end);
  } else {
    const bool matches =
        end > start && !parameters.findText.empty() &&
        engine->FindText(start, end, parameters.findText, nullptr, nullptr, parameters.wholeWord,
                         parameters.caseSensitive) &&
        [&] {
          int32_t s = 0, e = 0;
          engine->GetSelection(&s, &e);
          return s == start && e == end;
        }();
    if (matches) {
      int32_t units = 0;
      const std::vector<uint8_t> bytes = QZWriteEngine::EncodeText(parameters.replaceText, false, &units);
      document->RelayoutBefore();
      (void)engine->ReplaceSelection(bytes.data(), int32_t(bytes.size()), units, nullptr, nullptr);
      document->RelayoutAfter();
      count = 1;
    } else {
      engine->SetSelection(start, end);
      count = document->ReplaceOnce(parameters) ? 1 : 0;
    }
  }
  if (count != 0) Updated(document);
  return count;
}

// Command 19: the text encoded for the engine and inserted.
int16_t InsertText(QZWriteDocument* document, const std::u16string& text) {
  int32_t count = 0;
  const std::vector<uint8_t> units = QZWriteEngine::EncodeText(text, false, &count);
  // Nothing encoded from characters that stay: memory ran out.
  const bool kept = std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 32 || c == 9 || c == 13; });
  if (units.empty() && kept) return kQZWriteNoMemory;
  const int16_t error = document->InsertValue(units, count);
  Updated(document);
  return error;
}

// Command 127: the selection as a styled fragment in a new host handle.
int16_t CopyFragment(const QZWriteCommandCall& call, QZWriteDocument* document, QZWriteEngine* engine) {
  if (!engine->HasSelection()) return 0;
  Handle fragment = engine->CopyFragment(document);
  Handle value = fragment != nullptr ? gMemoryMgr->ToToolboxHandle(fragment, 1) : nullptr;
  if (value == nullptr) return kQZWriteNoMemory;
  call.ResultHandle(value);
  return 0;
}

// Command 128: a styled fragment from the host's handle (which stays the
// host's) pasted at the selection.
int16_t PasteFragment(QZWriteDocument* document, Handle data) {
  if (data == nullptr || *data == nullptr) return kNoHandle;
  Handle block = gMemoryMgr->NewHandleFromBytes(*data, HandleByteSize(data));
  if (block == nullptr) return kQZWriteNoMemory;
  const int16_t error = document->InsertFragment(block);
  gMemoryMgr->DisposeHandle(block);
  if (error == 0) Updated(document);
  return error;
}

}  // namespace qzwrite_text_commands

bool QZWriteTextCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_text_commands;
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  int16_t error = 0;
  switch (call.command) {
    case 2: {
      if (!call.OpenArea(&document, &engine)) return true;
      int32_t start = 0, end = 0;
      engine->GetSelection(&start, &end);
      call.SetLong(2, start);
      call.SetLong(3, end);
      break;
    }
    case 3: {
      const int32_t start = call.Long(2), end = call.Long(3);
      if (!call.OpenArea(&document, &engine)) return true;
      if (engine->SelectRange(start, end)) Refreshed(document);
      break;
    }
    case 100:
      if (!call.OpenArea(&document, &engine)) return true;
      call.SetLong(2, engine->GetWordStart());
      call.SetLong(3, engine->GetWordEnd());
      call.SetInteger(4, engine->SpaceAtWordEnd() ? 1 : 0);
      break;
    case 101:
      if (!call.OpenArea(&document, &engine)) return true;
      call.SetLong(2, engine->GetParagraphStart());
      call.SetLong(3, engine->GetParagraphRangeEnd());
      break;
    case 59: {
      const int16_t kind = call.Integer(2);
      const int32_t n = call.Long(3), m = call.Long(4);
      if (!call.OpenArea(&document, &engine)) return true;
      if (kind < 0 || kind >= 15) {
        error = kOutOfRange;
      } else {
        int32_t start = 0, end = 0;
        engine->GetSelection(&start, &end);
        if (SelectByKind(engine, kind, n, m)) {
          Refreshed(document);
        } else {
          engine->SetSelection(start, end);
          error = kNoSuchSelection;
        }
      }
      break;
    }
    case 106: {
      const int32_t page = call.Long(2), column = call.Long(3), line = call.Long(4), character = call.Long(5);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PlaceCaret(document, page, column, line, character);
      break;
    }
    case 62: {
      call.ResultLong(0);
      if (call.Long(1) == 0) return true;
      const int32_t position = call.Long(2);
      if (!call.OpenArea(&document, &engine)) return true;
      // Pages are numbered from 1 here, whatever the first page's number.
      call.ResultLong(document->Params().viewMode_ == 1 ? -1 : document->GetPages()->PageOfPosition(position));
      break;
    }
    case 84: {
      const auto h = int32_t(call.Integer(2)), v = int32_t(call.Integer(3));
      call.SetLong(4, 0);
      call.SetLong(5, 0);
      call.ResultLong(0);
      if (!call.OpenArea(&document, &engine)) return true;
      // The point in the area's window, given to the view under it.
      VFrame* area = call.package->AreaOfDocument(document);
      VFrame* window = area != nullptr && area->GetWindowFrame() != nullptr ? area->GetWindowFrame() : area;
      QZWriteWindowHit hit;
      if (QZWriteHitTestWindow(window, document, h, v, &hit)) {
        call.SetLong(4, hit.from);
        call.SetLong(5, hit.to);
        call.ResultLong(hit.beforeLine ? 1 : 0);
      }
      break;
    }
    case 129: {
      call.SetReal(2, 0);
      call.SetReal(3, 0);
      call.SetReal(4, 0);
      if (!call.OpenArea(&document, &engine)) return true;
      double x = 0, y = 0, height = 0;
      CaretInPage(document, &x, &y, &height);
      call.SetReal(2, x);
      call.SetReal(3, y);
      call.SetReal(4, height);
      break;
    }
    case 134: {
      for (int n = 2; n <= 5; ++n) call.SetLong(n, 0);
      if (!call.OpenArea(&document, &engine)) return true;
      int32_t page = 0, column = 0, line = 0, character = 0;
      CaretPlace(document, &page, &column, &line, &character);
      call.SetLong(2, page);
      call.SetLong(3, column);
      call.SetLong(4, line);
      call.SetLong(5, character);
      break;
    }
    case 19: {
      const std::u16string text = call.Text(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = InsertText(document, text);
      break;
    }
    case 20: {
      int32_t start = call.Long(2), end = call.Long(3);
      // The result is emptied first, whatever follows.
      (void)call.ResultText(std::u16string());
      if (!call.OpenArea(&document, &engine)) return true;
      if (start < 0 || end < start) {
        error = kBadRange;
      } else {
        // Beyond the text's end the whole text is taken.
        if (end > engine->GetLength()) start = 0, end = engine->GetLength();
        error = TextResult(call, engine, start, end);
      }
      break;
    }
    case 21: {
      (void)call.ResultText(std::u16string());
      if (!call.OpenArea(&document, &engine)) return true;
      int32_t start = 0, end = 0;
      engine->GetSelection(&start, &end);
      error = TextResult(call, engine, start, end);
      break;
    }
    case 127:
      call.ResultHandle(nullptr);
      if (!call.OpenArea(&document, &engine)) return true;
      error = CopyFragment(call, document, engine);
      break;
    case 128: {
      const Handle data = call.HandleParam(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PasteFragment(document, data);
      break;
    }
    case 40:
    case 162:
      if (!call.OpenArea(&document, &engine)) return true;
      Delete(document, engine, call.command == 40);
      break;
    case 34:
    case 111: {
      const bool extended = call.command == 111;
      const std::u16string find = extended ? call.Text(2) : StringOf(call, 2);
      const bool wholeWord = extended ? call.Flag(3) : call.Boolean(3);
      const bool caseSensitive = extended ? call.Flag(4) : call.Boolean(4);
      const bool wrap = extended && call.Flag(5);
      call.ResultLong(extended ? -1 : 0);
      if (!call.OpenArea(&document, &engine)) return true;
      call.ResultLong(Find(document, SearchOf(find, std::u16string(), wholeWord, caseSensitive, wrap)) ? 1 : 0);
      break;
    }
    case 35:
    case 112: {
      const bool extended = call.command == 112;
      const std::u16string find = extended ? call.Text(2) : StringOf(call, 2);
      const std::u16string replace = extended ? call.Text(3) : StringOf(call, 3);
      const bool wholeWord = extended ? call.Flag(4) : call.Boolean(4);
      const bool caseSensitive = extended ? call.Flag(5) : call.Boolean(5);
      const bool all = call.Flag(6);
      const bool wrap = extended && call.Flag(7);
      call.ResultLong(extended ? -1 : 0);
      if (!call.OpenArea(&document, &engine)) return true;
      call.ResultLong(Replace(document, engine, SearchOf(find, replace, wholeWord, caseSensitive, wrap), all));
      break;
    }
    case 163: {
      const int16_t kind = call.Integer(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = document->SelectTextByKind(kind);
      if (error == 0) Updated(document);
      break;
    }
    case 164:
      if (!call.OpenArea(&document, &engine)) return true;
      call.ResultLong(document->GetCurrentTextKind());
      break;
    default: return false;
  }
  call.CloseArea(error);
  return true;
}
