// The language's inline object commands: references to fields and
// expressions, date and time and page-number fields, soft hyphens, HTML
// and text objects, hyperlinks, inline pictures and their sizes, the
// pictures placed on pages, and a page drawn into a picture.
//
// Pictures cross as the host's picture values: the picture's bytes and 6
// bytes more, dropped when read and added when given back.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/core/host/host_structure.h"
#include "framework/core/host/host_values.h"
#include "framework/core/host/vhost_expression.h"
#include "framework/core/object/vmemory_mgr.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/views/port/vmetafile_port.h"
#include "platform/mem/handles.h"
#include "plugins/qzwrite/area/qzwrite_main.h"
#include "plugins/qzwrite/commands/qzwrite_commands.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_fields.h"
#include "plugins/qzwrite/model/qzwrite_page_pictures.h"
#include "plugins/qzwrite/model/qzwrite_pages.h"
#include "plugins/qzwrite/model/qzwrite_undo.h"

namespace qzwrite_object_commands {

// Carries out the inline object, hyperlink and picture commands, chosen by number in
// QZWriteObjectCommand. A command reads its parameters, opens the area to get the document and its
// current engine, calls a helper that answers 0 or an error number, and ends by passing that
// number to CloseArea. Most insertions go through Inserted, which puts the layout calls around the
// engine's change. Helpers that look at the position after a caret widen the selection for a
// moment and put it back with the engine's SaveSelection and RestoreSelection, which must stay
// paired. Picture values lose their 6 extra bytes in HostPicture before they are used.
constexpr int16_t kNoPictureSelected = 1034;
constexpr int16_t kSizeOutside = 1035;
constexpr int16_t kPlaceOutside = 1036;
constexpr int16_t kBadTableOrField = 1047;
constexpr int16_t kBadDateFormat = 1054;
constexpr int16_t kBadTimeFormat = 1055;
constexpr int16_t kSubtableField = 1060;
constexpr int16_t kNoPicture = 1065;
constexpr int16_t kBlobField = 1069;
constexpr int16_t kNoSoftHyphen = 1072;
constexpr int16_t kBadPicturePage = 1082;
constexpr int16_t kBadPictureNumber = 1083;
constexpr int16_t kBadNumberFormat = 1085;
constexpr int16_t kNoSuchPage = 1086;
constexpr int16_t kSubtableType = 7;
constexpr int16_t kBlobType = 30;
constexpr int16_t kPlaceGroup = 17;
// The room kept under a resized picture in the page's text height.
constexpr int32_t kPictureHeadroom = 20;

// Copies unit by unit, so a surrogate pair passes as two units. The target is emptied first, which
// lets InsertLink use one string for both label and target.
void ToVString(const std::u16string& units, VString* out) {
  out->Empty(false);
  for (char16_t unit : units) out->AppendUniChar(unit);
}

std::u16string FromVString(const VString* text) {
  std::u16string units;
  // VString characters are counted from 1, up to and including the length.
  for (int32_t i = 1; i <= text->GetLength(); ++i) units.push_back(text->GetUniChar(i));
  return units;
}

// Points and pixels, to the nearest.
int32_t FromPoints(const QZWriteDocument* document, int32_t points) {
  // At a resolution of 96, 36 points are 48 pixels. The arithmetic is done in double so that
  // rounding happens once, at the end.
  return int32_t(std::lround(double(points) * QZWriteResolution(document) / 72));
}
int32_t ToPoints(const QZWriteDocument* document, int32_t pixels) {
  // Halves round away from zero: at a resolution of 96, 50 pixels are 37.5 points and give 38. A
  // length taken to points and back can therefore differ by a pixel.
  return int32_t(std::lround(double(pixels) * 72 / QZWriteResolution(document)));
}

// An insertion at the selection, laid out around the change, then Update.
template <typename Insert>
int16_t Inserted(QZWriteDocument* document, Insert&& insert) {
  // The calls after the insertion run even when it fails, so RelayoutBefore is never left without
  // its RelayoutAfter. The insertion's own error is what the caller gets.
  document->RelayoutBefore();
  const int16_t error = insert();
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

// The object of that kind the selection starts with (records before it
// passed); a caret looks at the position after it. -1 when there is none.
int32_t ObjectAtStart(QZWriteEngine* engine, uint16_t kind) {
  if (engine->HasSelection()) return engine->ObjectAtSelection(kind);
  int32_t start = 0, end = 0;
  engine->SaveSelection(&start, &end);
  // A caret covers nothing, so one position is selected just for the lookup: with the caret at 5,
  // the object looked for is the one at 5 to 6.
  engine->SetSelection(start, start + 1);
  const int32_t at = engine->ObjectAtSelection(kind);
  engine->RestoreSelection();
  return at;
}

// Whether position `position` holds a soft hyphen.
bool SoftHyphenAt(QZWriteEngine* engine, int32_t position) {
  // The test also covers a caret at 0, whose position before is -1, and a caret at the end, whose
  // position after is the length. This function leaves the selection changed; the caller must have
  // saved it.
  if (position < 0 || position >= engine->GetLength()) return false;
  engine->SetSelection(position, position + 1);
  return engine->ObjectAtSelection(qzobj::kSoftHyphen) >= 0;
}

// The position of the soft hyphen before the selection's start, else after
// it; -1 for neither. The selection is put back.
int32_t SoftHyphenNextToCaret(QZWriteEngine* engine) {
  int32_t start = 0, end = 0;
  engine->SaveSelection(&start, &end);
  int32_t found = -1;
  // With the selection starting at 5, position 4 is tried first and 5 only if 4 holds no soft
  // hyphen. Commands 89 and 90 both use this, so 90 answers 1 exactly where 89 finds something to
  // delete.
  if (SoftHyphenAt(engine, start - 1))
    found = start - 1;
  else if (SoftHyphenAt(engine, start))
    found = start;
  engine->RestoreSelection();
  return found;
}

// A host picture value as a framework picture (its last 6 bytes dropped),
// or null for none.
std::unique_ptr<VPicture> HostPicture(Handle value) {
  if (value == nullptr || *value == nullptr) return nullptr;
  int32_t size = HandleByteSize(value);
  // A value of 106 bytes gives a picture of 100. One of exactly 6 bytes is an empty picture and
  // becomes 0, answered as none below; values of 5 bytes or fewer are passed on whole.
  if (size > 5) size -= 6;
  if (size <= 0) return nullptr;
  auto picture = std::make_unique<VPICTPicture>(*value, size);
  if (!picture->HasData()) return nullptr;
  return picture;
}

// The whole picture object of a picture, as engine units.
bool PictureUnits(VPicture* picture, std::vector<uint8_t>* units) {
  Handle record = nullptr;
  // The record is made here and belongs to this function: its bytes are copied out while it is
  // locked, then it is unlocked and disposed of.
  if (!MakeInlinePictureRecord(picture, &record, -1, -1, -1, -1)) return false;
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
  // Appended, not assigned, because a paragraph end may already stand in front of the picture.
  units->insert(units->end(), bytes, bytes + gMemoryMgr->GetHandleSize(record));
  gMemoryMgr->UnlockHandle(record);
  gMemoryMgr->DisposeHandle(record);
  return true;
}

void AppendParagraphEnd(std::vector<uint8_t>* units) {
  // EncodeText's count is not passed on; the caller adds 1 to its own count for each paragraph
  // end.
  int32_t count = 0;
  const std::vector<uint8_t> end = QZWriteEngine::EncodeText(u"\r", false, &count);
  units->insert(units->end(), end.begin(), end.end());
}

// 71, and 119 with page 0: the picture at the selection, in a paragraph of
// its own for 71.
int16_t InsertInlinePicture(QZWriteDocument* document, QZWriteEngine* engine, Handle value, bool ownParagraph) {
  std::unique_ptr<VPicture> picture = HostPicture(value);
  if (picture == nullptr) return kNoPicture;
  std::vector<uint8_t> units;
  // Counts the characters that the units stand for, not their bytes, and starts at 1 for the
  // picture itself. In the middle of a paragraph command 71 inserts 3 characters (end, picture,
  // end), at a paragraph's start 2, and command 119 with page 0 inserts 1.
  int32_t count = 1;
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  // At a paragraph's start no leading end is added, as it would leave an empty paragraph above the
  // picture.
  if (ownParagraph && start != engine->GetParagraphStart()) {
    AppendParagraphEnd(&units);
    ++count;
  }
  if (!PictureUnits(picture.get(), &units)) return kQZWriteNoMemory;
  if (ownParagraph) {
    AppendParagraphEnd(&units);
    ++count;
  }
  // The units go in with one call, so the picture and its paragraph ends are a single insertion.
  return document->InsertValue(units, count);
}

// The offset of the inline picture the selection is, or -1.
int32_t SelectedInlinePicture(QZWriteEngine* engine) {
  if (!engine->IsPictureSelection()) return -1;
  const int32_t at = engine->ObjectAtSelection(qzobj::kPicture);
  if (at >= 0) return at;
  // An expression can also show a picture; the offset is then that of the picture belonging to the
  // expression, so callers can treat both kinds alike.
  const int32_t expression = engine->ObjectAtSelection(qzobj::kExpression);
  return expression >= 0 ? engine->ExpressionPictureAt(expression) : -1;
}

// The sizes read from a picture object, in pixels: width and height as it is shown, ownWidth and
// ownHeight as the picture's own.
struct PictureSizes {
  int32_t width = 0, height = 0, ownWidth = 0, ownHeight = 0;
};

// `at` must be a picture object's offset as SelectedInlinePicture gives it, so callers rule out -1
// first. The four sizes are 4-byte numbers in a row, starting 12 bytes into the object.
PictureSizes SizesAt(const QZWriteEngine* engine, int32_t at) {
  PictureSizes sizes;
  const uint8_t* text = engine->LockText();
  const uint8_t* d = text + at + 12;
  // Copied with memcpy because the object can start at any byte offset, where a direct 4-byte read
  // need not be aligned. The text stays locked until the last copy is done.
  std::memcpy(&sizes.width, d, 4);
  std::memcpy(&sizes.height, d + 4, 4);
  std::memcpy(&sizes.ownWidth, d + 8, 4);
  std::memcpy(&sizes.ownHeight, d + 12, 4);
  engine->UnlockText();
  return sizes;
}

// The page index of the selection's start in the body, 0 elsewhere.
int32_t CaretPage(QZWriteDocument* document, QZWriteEngine* engine) {
  if (!document->IsEditingBody()) return 0;
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  // PageOfPosition counts pages from 1 and the callers want an index: page 3 gives 2. The clamp
  // turns an answer of 0 into the first page instead of -1.
  return std::max(document->GetPages()->PageOfPosition(start) - 1, 0);
}

// 125 and 69: the selected inline picture resized to width by height
// pixels, when both lie within 0 to the text width and the page's text
// height less 20 pixels.
int16_t ResizeInlinePicture(QZWriteDocument* document, QZWriteEngine* engine, int32_t width, int32_t height,
                            int16_t outside) {
  const int32_t at = SelectedInlinePicture(engine);
  if (at < 0) return kNoPictureSelected;
  // With a page text height of 800 pixels the picture may be at most 780 high. The page is the one
  // the selection starts on in the body; elsewhere the first page's height is used.
  const int32_t highest = document->Params().GetPageTextHeight(CaretPage(document, engine)) - kPictureHeadroom;
  // The limits themselves are allowed, and so is 0. The error number comes from the caller because
  // commands 125 and 69 answer different ones for the same failure.
  if (width < 0 || width > document->TextColumnWidth(engine) || height < 0 || height > highest) return outside;
  return Inserted(document, [&] { return engine->SetPictureSizeAt(at, width, height); });
}

// 68: the selected picture's paragraph at `points` from the text's left.
int16_t PlacePictureParagraph(QZWriteDocument* document, QZWriteEngine* engine, int32_t points) {
  const int32_t at = SelectedInlinePicture(engine);
  if (at < 0) return kNoPictureSelected;
  const int32_t textWidth = document->TextColumnWidth(engine);
  const int32_t left = FromPoints(document, points);
  // The picture has to end short of the text's right edge: with a text width of 500 and a picture
  // of 200, a left of 299 is accepted and 300 refused. A picture as wide as the text or wider
  // cannot be placed at all, not even at 0.
  if (points < 0 || left >= textWidth - SizesAt(engine, at).width) return kPlaceOutside;
  QZWriteUndo* undo = document->GetUndo();
  document->RelayoutBefore();
  // The three indents form one undo group, so a single undo takes the whole placement back. There
  // may be no undo object, hence the tests.
  if (undo) undo->BeginGroup(kPlaceGroup);
  int16_t error = engine->SetProperty(qzattr::kLeftIndent, left);
  // After a failure the remaining properties are left alone, but the group is still closed and the
  // layout still finished below.
  if (error == 0) error = engine->SetProperty(qzattr::kFirstIndent, 0);
  if (error == 0) error = engine->SetProperty(qzattr::kRightIndent, textWidth);
  if (undo) undo->EndGroup();
  document->RelayoutAfter();
  document->Update(true, false, false);
  return error;
}

// 22 and 24: the reference built and inserted.
int16_t InsertReference(QZWriteDocument* document, QZWriteEngine* engine, VHostExpression* reference,
                        const VString* format, int16_t dateFormat, int16_t timeFormat) {
  reference->SetFormat(format);
  // The two formats are taken only as a pair. Date format 3 with time format 0 sets neither, and
  // no error is given; the reference then keeps the formats it was made with.
  if (dateFormat >= 1 && dateFormat <= 7 && timeFormat >= 1 && timeFormat <= 5) {
    reference->SetDateFormat(dateFormat);
    reference->SetTimeFormat(timeFormat);
  }
  return Inserted(document, [&] { return engine->InsertExpression(reference, nullptr, nullptr); });
}

int16_t CheckField(int16_t table, int16_t field) {
  // The order of the tests matters: CountFields is asked only once the table number is known to be
  // in range. Tables and fields are both counted from 1.
  if (table < 1 || table > CountTables(false) || field < 1 || field > CountFields(table, false))
    return kBadTableOrField;
  // Subtable and blob fields exist but cannot be inserted as references, and each gets an error of
  // its own rather than the one for a bad number.
  switch (GetFieldType(table, field, false)) {
    case kSubtableType: return kSubtableField;
    case kBlobType: return kBlobField;
    default: return 0;
  }
}

// 60: the reference the selection is.
void ReadReference(const QZWriteCommandCall& call, QZWriteEngine* engine) {
  // Finding no reference is not an error: the zeros and empty strings that command 60 set
  // beforehand stay as the answer.
  if (engine->ObjectAtSelection(qzobj::kExpression) < 0) return;
  std::unique_ptr<VHostExpression> reference(engine->GetExpressionAtSelection());
  if (reference == nullptr) return;
  // The text is brought up to date first, so that P4 is the current value and not the one from an
  // earlier evaluation.
  reference->RefreshText();
  call.SetInteger(2, reference->GetTable());
  call.SetInteger(3, reference->GetField());
  call.SetString(4, reference->GetText());
  // P5 tells the two kinds apart: 1 for a field, 2 for an expression, which has no table number of
  // 1 or more.
  call.SetInteger(5, reference->GetTable() < 1 ? 2 : 1);
  call.SetString(6, reference->GetFormat());
  call.SetInteger(7, int16_t(reference->GetDateFormat()));
  call.SetInteger(8, int16_t(reference->GetTimeFormat()));
}

// 147: the link built from P2 to P6.
int16_t InsertLink(QZWriteDocument* document, QZWriteEngine* engine, int16_t kind, int16_t style,
                   const std::u16string& title, const std::u16string& target, int32_t reference) {
  QZWriteHyperlink link;
  // A kind outside 0 to 2 is passed over without an error, and the link keeps the kind it was
  // constructed with.
  if (kind >= 0 && kind <= 2) link.SetKind(uint8_t(kind));
  link.SetLinkLook(style != 0);
  VUniString text;
  ToVString(title, &text);
  link.SetLabel(&text);
  ToVString(target, &text);
  link.SetTarget(&text);
  link.SetParameter(reference);
  return Inserted(document, [&] { return engine->InsertHyperlink(&link); });
}

// 169: the link the selection starts with.
int16_t ReadLink(const QZWriteCommandCall& call, QZWriteEngine* engine) {
  QZWriteHyperlink link;
  int32_t start = 0, end = 0;
  engine->SaveSelection(&start, &end);
  // A caret looks at the link after it. The link is filled while the position is selected and read
  // only after the selection is back, so the early return cannot leave it widened.
  if (!engine->HasSelection()) engine->SetSelection(start, start + 1);
  const bool found = engine->GetHyperlinkAtSelection(&link);
  engine->RestoreSelection();
  if (!found) return kQZWriteNoMemory;
  // A link of no kind is answered as -1, the same value that command 169 sets before it looks.
  call.SetInteger(2, link.GetKind() == QZWriteHyperlink::kNone ? -1 : int16_t(link.GetKind()));
  call.SetInteger(3, link.HasLinkLook() ? 1 : 0);
  if (!call.SetText(4, FromVString(link.GetLabel())) || !call.SetText(5, FromVString(link.GetTarget())))
    return kQZWriteNoMemory;
  call.SetLong(6, link.GetParameter());
  return 0;
}

// 118 and 117: the text of the HTML expression or text object the
// selection starts with.
int16_t ExportText(const QZWriteCommandCall& call, QZWriteEngine* engine, uint16_t wanted) {
  // Without such an object the answer is 0, not an error, and the result stays the empty text set
  // by the command.
  if (ObjectAtStart(engine, wanted) < 0) return 0;
  int32_t start = 0, end = 0;
  engine->SaveSelection(&start, &end);
  if (!engine->HasSelection()) engine->SetSelection(start, start + 1);
  uint16_t kind = 0;
  VUniString text;
  const bool found = engine->GetExportExpressionAtSelection(&kind, &text);
  engine->RestoreSelection();
  // The kind is compared again because the export call reports whichever of the two it found; text
  // of the other kind must not be given out.
  if (!found || kind != wanted) return 0;
  return call.ResultText(FromVString(&text)) ? 0 : kQZWriteNoMemory;
}

// The page index of a page number of the document, or -1.
int32_t PageIndexOf(QZWriteDocument* document, int32_t number) {
  // Worked out in 64 bits so that a very large or very negative number cannot overflow the
  // subtraction. With a first page number of 5, page 7 is index 2, and page 4 would be -1 and is
  // answered as no page.
  const int64_t index = int64_t(number) - document->Params().firstPageNumber_;
  return index >= 0 && index < document->GetPages()->GetCount() ? int32_t(index) : -1;
}

// 119 with a page: a page picture added.
int16_t AddPagePicture(const QZWriteCommandCall& call, QZWriteDocument* document, QZWriteEngine* engine,
                       Handle value) {
  std::unique_ptr<VPicture> picture = HostPicture(value);
  if (picture == nullptr) return kNoPicture;
  const int32_t page = call.Long(3);
  const QZWriteDocParams& params = document->Params();
  QZWritePagePicture entry;
  // -4 stands for the caret's page, and -3 to -1 are stored as they are. These codes are tested
  // before page numbers, so a negative page number in that range cannot be reached here.
  if (page == -4)
    entry.page = CaretPage(document, engine);
  else if (page >= -3 && page <= -1)
    entry.page = page;
  else if ((entry.page = PageIndexOf(document, page)) < 0)
    return kBadPicturePage;
  entry.x = params.UnitsToPixels(call.Real(4));
  entry.y = params.UnitsToPixels(call.Real(5));
  // The corner may lie on the paper's edge but not past it. Only the corner is tested, not whether
  // the picture fits from there.
  if (entry.x < 0 || entry.x > params.GetPaperWidth() || entry.y < 0 || entry.y > params.GetPaperHeight())
    return kPlaceOutside;
  entry.behindText = call.Flag(6) ? 1 : 0;
  entry.notOnFirstPage = call.Flag(7) ? 1 : 0;
  entry.drawingMode = 4;
  entry.naturalSize = 0;
  // release() hands the picture over before the result is known, so this function must not touch
  // or delete it afterwards, even on an error.
  const int16_t error = document->PagePictures().AddPicture(document->GetChunks(), picture.release(), entry);
  if (error != 0) return error;
  // Reached only when the picture was added; a failed call leaves the document unmarked and not
  // updated.
  document->MarkModified();
  document->Update(true, false, false);
  return 0;
}

// 122: page picture `index` changed; each check that fails keeps its value
// and the last failure is answered.
int16_t ChangePagePicture(const QZWriteCommandCall& call, QZWriteDocument* document, QZWriteEngine* engine,
                          int32_t index) {
  QZWritePicturesInPage& pictures = document->PagePictures();
  // The changes are made on a copy and written back in one go by Replace. The index must already
  // be checked, as command 122 does.
  QZWritePagePicture entry = pictures.At(index);
  const QZWriteDocParams& params = document->Params();
  const int32_t page = call.Long(3);
  // Here 0 means the caret's page, since in command 119 a 0 already asks for an inline picture. A
  // number that fits no case keeps the page and sets no error.
  if (page == 0)
    entry.page = CaretPage(document, engine);
  else if (page >= -3 && page <= -1)
    entry.page = page;
  else if (PageIndexOf(document, page) >= 0)
    entry.page = PageIndexOf(document, page);
  // A negative value means "leave as it is"; 0 clears the flag and anything above sets it.
  if (call.Integer(4) >= 0) entry.behindText = call.Integer(4) != 0 ? 1 : 0;
  if (call.Integer(5) >= 0) entry.notOnFirstPage = call.Integer(5) != 0 ? 1 : 0;
  const int32_t paperWidth = params.GetPaperWidth(), paperHeight = params.GetPaperHeight();
  int16_t error = 0;
  // A negative length keeps the old value without an error, while one that is too large keeps it
  // and sets the error. A later failure overwrites an earlier one, and success does not clear it.
  auto length = [&](int n, int32_t* value, int32_t highest, int16_t failure) {
    const double units = call.Real(n);
    if (units < 0) return;
    const int32_t pixels = params.UnitsToPixels(units);
    if (pixels > highest)
      error = failure;
    else
      *value = pixels;
  };
  length(6, &entry.x, paperWidth, kPlaceOutside);
  length(7, &entry.y, paperHeight, kPlaceOutside);
  // Must follow the two positions, because the room left depends on the x and y just set: on paper
  // 600 pixels wide with x at 100, the width may be at most 500.
  length(8, &entry.width, paperWidth - entry.x, kSizeOutside);
  length(9, &entry.height, paperHeight - entry.y, kSizeOutside);
  // The entry is written back even when a length was refused, so the values that passed take
  // effect along with the error answered.
  pictures.Replace(index, entry);
  document->MarkModified();
  document->Update(true, false, false);
  return error;
}

void ReadPagePicture(const QZWriteCommandCall& call, const QZWriteDocument* document, const QZWritePagePicture& e) {
  const QZWriteDocParams& params = document->Params();
  call.SetLong(3, e.page);
  call.SetInteger(4, e.behindText);
  call.SetInteger(5, e.notOnFirstPage);
  // Positions and sizes are kept in pixels and leave in the document's units, the reverse of what
  // commands 119 and 122 do on the way in.
  call.SetReal(6, params.PixelsToUnits(e.x));
  call.SetReal(7, params.PixelsToUnits(e.y));
  call.SetReal(8, params.PixelsToUnits(e.width));
  call.SetReal(9, params.PixelsToUnits(e.height));
  call.SetReal(10, params.PixelsToUnits(e.ownWidth));
  call.SetReal(11, params.PixelsToUnits(e.ownHeight));
}

// A picture handed to the host: its PICT bytes (other kinds drawn into
// one) and 6 zero bytes, in a handle of the host's.
int16_t PictureResult(const QZWriteCommandCall& call, VPicture* picture) {
  // The picture stays the caller's; only the new handle goes to the host as the command's result.
  if (picture == nullptr) return kNoPictureSelected;
  Handle value = PictureToHostPicture(picture);
  if (value == nullptr) return kQZWriteNoMemory;
  call.ResultHandle(value);
  return 0;
}

// 165: the selected page picture, else the selected inline picture.
int16_t SelectedPicture(const QZWriteCommandCall& call, QZWriteDocument* document, QZWriteEngine* engine) {
  QZWritePicturesInPage& pictures = document->PagePictures();
  // A selected page picture wins over whatever is selected in the text, so the engine is asked
  // only when there is none.
  if (pictures.HasSelection()) {
    // GetSelectedPicture's picture is owned and deleted here, unlike the inline one below, which
    // belongs to the engine and must not be deleted.
    std::unique_ptr<VPicture> picture(pictures.GetSelectedPicture(document->GetChunks()));
    if (picture == nullptr) return kNoPictureSelected;
    // Selections are indexes from 0 while the commands count pictures from 1; 0 is thereby free to
    // mean an inline picture.
    call.SetLong(2, pictures.GetSelected() + 1);
    return PictureResult(call, picture.get());
  }
  const int32_t at = SelectedInlinePicture(engine);
  if (at < 0) return kNoPictureSelected;
  int32_t width = 0, height = 0;
  int16_t mode = 0;
  VPicture* picture = engine->GetInlinePicture(at, &width, &height, &mode);  // the engine's
  if (picture == nullptr) return kNoPictureSelected;
  call.SetLong(2, 0);
  return PictureResult(call, picture);
}

// 136: page `number` (0 the first) drawn into a picture of the page's size.
int16_t PagePicture(const QZWriteCommandCall& call, QZWriteDocument* document, int32_t number) {
  const int32_t index = number == 0 ? 0 : PageIndexOf(document, number);
  // Catches both the -1 for an unknown page number and number 0 in a document that has no pages.
  if (index < 0 || index >= document->GetPages()->GetCount()) return kNoSuchPage;
  const QZWriteDocParams& params = document->Params();
  // The port records what is drawn instead of showing it. It takes the full paper size, so the
  // margins are part of the picture.
  VMetafilePort port(nullptr, 0, 0, params.GetPaperWidth(), params.GetPaperHeight(), true);
  if (!port.IsRecording()) return kQZWriteNoMemory;
  document->DrawPrintPage(&port, index, 0, 0, true);
  std::unique_ptr<VPicture> picture(port.MakePicture());
  if (picture == nullptr) return kQZWriteNoMemory;
  return PictureResult(call, picture.get());
}

}  // namespace qzwrite_object_commands

// Returns false only for numbers it does not know, so that RunCommand goes on to the next group. A
// known command returns true even when it fails: its error goes to CloseArea, not into the return
// value. When OpenArea fails the command returns at once, without CloseArea.
bool QZWriteObjectCommand(QZWriteCommandCall& call) {
  using namespace qzwrite_object_commands;
  QZWriteDocument* document = nullptr;
  QZWriteEngine* engine = nullptr;
  int16_t error = 0;
  switch (call.command) {
    case 22: {
      const int16_t table = call.Integer(2), field = call.Integer(3);
      VStr<255> format;
      call.String(4, &format);
      if (!call.OpenArea(&document, &engine)) return true;
      // Checked after the area is open, so that the error can be passed to CloseArea for this area
      // like any other.
      error = CheckField(table, field);
      if (error == 0) {
        VHostExpression reference(table, field, false);
        error = InsertReference(document, engine, &reference, &format, call.Integer(5), call.Integer(6));
      }
      break;
    }
    case 24: {
      VStr<255> formula;
      call.String(2, &formula);
      VStr<255> format;
      call.String(3, &format);
      if (!call.OpenArea(&document, &engine)) return true;
      VHostExpression reference(&formula);
      error = InsertReference(document, engine, &reference, &format, call.Integer(4), call.Integer(5));
      break;
    }
    case 60: {
      // Results are blanked before the area is opened, so the host's variables hold no old values
      // when the area is wrong or nothing is found. The other reading commands do the same.
      for (int n : {2, 3, 5, 7, 8}) call.SetInteger(n, 0);
      call.SetString(4, std::u16string());
      call.SetString(6, std::u16string());
      if (!call.OpenArea(&document, &engine)) return true;
      ReadReference(call, engine);
      break;
    }
    case 120: {
      // Only the low byte of each number counts: -1 becomes 255 and is refused below, while 257
      // becomes 1 and is accepted.
      const auto date = uint8_t(call.Integer(2)), time = uint8_t(call.Integer(3));
      if (!call.OpenArea(&document, &engine)) return true;
      if (date > 7) {
        error = kBadDateFormat;
      } else if (time > 5) {
        error = kBadTimeFormat;
      } else {
        VDateRecord today{};
        int32_t seconds = 0;
        QZWriteTodayAndNow(&today, &seconds);
        // The formats travel in one word, the date in the high byte and the time in the low: date
        // 3 and time 2 make 0x0302. Command 166 takes the word apart the same way.
        error = Inserted(document,
                         [&] { return engine->InsertDateTimeObject(today, seconds, uint16_t(date << 8 | time)); });
      }
      break;
    }
    case 166:
    case 167: {
      // -1 in both parameters is the answer for "no such object", since 0 is a valid format.
      call.SetInteger(2, -1);
      call.SetInteger(3, -1);
      if (!call.OpenArea(&document, &engine)) return true;
      const bool dates = call.command == 166;
      if (ObjectAtStart(engine, dates ? qzobj::kDateTime : qzobj::kPageNumber) < 0) break;
      int32_t start = 0, end = 0;
      engine->SaveSelection(&start, &end);
      // ObjectAtStart has already put the selection back, so a caret has to be widened again
      // before the format can be read.
      if (!engine->HasSelection()) engine->SetSelection(start, start + 1);
      if (dates) {
        uint16_t format = 0;
        engine->GetDateTimeFormatAtSelection(&format);
        call.SetInteger(2, int16_t(format >> 8));
        call.SetInteger(3, int16_t(format & 0xFF));
      } else {
        uint32_t word = 0;
        engine->GetPageNumberWordAtSelection(&word);
        // The reverse of command 135: the number format is in the top four bits and the page flag
        // in the lowest, so 0x30000001 reads as 3 and 1.
        call.SetInteger(2, int16_t(word >> 28));
        call.SetInteger(3, int16_t(word & 1));
      }
      engine->RestoreSelection();
      break;
    }
    case 135: {
      // The mask keeps four bits, all that fits above bit 28. 19 is taken as 3, while -1 becomes
      // 15 and is refused as greater than 4.
      const int32_t format = call.Integer(2) & 0xF;
      const bool pages = call.Integer(3) != 0;
      if (!call.OpenArea(&document, &engine)) return true;
      if (format > 4)
        error = kBadNumberFormat;
      else
        error = Inserted(document,
                         [&] { return engine->InsertPageNumberObject(uint32_t(format) << 28 | (pages ? 1u : 0u)); });
      break;
    }
    case 88:
      if (!call.OpenArea(&document, &engine)) return true;
      error = Inserted(document, [&] { return engine->InsertSoftHyphen(); });
      break;
    case 89: {
      if (!call.OpenArea(&document, &engine)) return true;
      const int32_t at = SoftHyphenNextToCaret(engine);
      if (at < 0) {
        error = kNoSoftHyphen;
        break;
      }
      int32_t start = 0, end = 0;
      // Taken only now, after the search has put the selection back. The numbers are kept by hand
      // because the deletion moves the text they refer to.
      engine->GetSelection(&start, &end);
      engine->SetSelection(at, at + 1);
      document->RelayoutBefore();
      error = engine->DeleteSelection();
      document->RelayoutAfter();
      document->MarkModified();
      // The selection keeps its characters.
      if (at < start) --start, --end;
      engine->SetSelection(start, std::max(start, end - (at >= start && at < end ? 1 : 0)));
      document->Update(true, false, false);
      break;
    }
    case 90:
      // The result is set to 0 before the area is opened, so a wrong area answers the same as no
      // soft hyphen.
      call.ResultLong(0);
      if (!call.OpenArea(&document, &engine)) return true;
      call.ResultLong(SoftHyphenNextToCaret(engine) >= 0 ? 1 : 0);
      break;
    case 156:
    case 168: {
      // The two commands differ only in the engine call made; text for 156 goes in as an HTML
      // expression and text for 168 as a text object.
      const std::u16string units = call.Text(2);
      if (!call.OpenArea(&document, &engine)) return true;
      VUniString text;
      ToVString(units, &text);
      error = Inserted(document, [&] {
        return call.command == 156 ? engine->InsertHtmlExpression(&text) : engine->InsertRtfExpression(&text);
      });
      break;
    }
    case 118:
    case 117:
      (void)call.ResultText(std::u16string());
      if (!call.OpenArea(&document, &engine)) return true;
      error = ExportText(call, engine, call.command == 118 ? qzobj::kHtmlExpression : qzobj::kRtfExpression);
      break;
    case 147: {
      const int16_t kind = call.Integer(2), style = call.Integer(3);
      const std::u16string title = call.Text(4), target = call.Text(5);
      const int32_t reference = call.Long(6);
      if (!call.OpenArea(&document, &engine)) return true;
      error = InsertLink(document, engine, kind, style, title, target, reference);
      break;
    }
    case 169:
      call.SetInteger(2, -1);
      call.SetInteger(3, 0);
      (void)call.SetText(4, std::u16string());
      (void)call.SetText(5, std::u16string());
      call.SetLong(6, 0);
      if (!call.OpenArea(&document, &engine)) return true;
      error = ReadLink(call, engine);
      break;
    case 71: {
      const Handle value = call.HandleParam(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = InsertInlinePicture(document, engine, value, true);
      break;
    }
    case 119: {
      const Handle value = call.HandleParam(2);
      if (!call.OpenArea(&document, &engine)) return true;
      // P3 decides what the command is: 0 puts the picture into the text at the selection,
      // anything else makes it a page picture with the position and flags from P4 to P7.
      error = call.Long(3) == 0 ? InsertInlinePicture(document, engine, value, false)
                                : AddPagePicture(call, document, engine, value);
      break;
    }
    case 121: {
      call.SetLong(3, 0);
      for (int n : {4, 5}) call.SetInteger(n, 0);
      for (int n = 6; n <= 11; ++n) call.SetReal(n, 0);
      const int32_t number = call.Long(2);
      if (!call.OpenArea(&document, &engine)) return true;
      // Pictures are counted from 1, so with 3 pictures the numbers 1 to 3 pass and become indexes
      // 0 to 2. This test is what keeps At within range.
      if (number < 1 || number > document->PagePictures().GetCount())
        error = kBadPictureNumber;
      else
        ReadPagePicture(call, document, document->PagePictures().At(number - 1));
      break;
    }
    case 122:
    case 123:
    case 124: {
      const int32_t number = call.Long(2);
      if (!call.OpenArea(&document, &engine)) return true;
      QZWritePicturesInPage& pictures = document->PagePictures();
      if (number < 1 || number > pictures.GetCount()) {
        error = kBadPictureNumber;
        break;
      }
      if (call.command == 122) {
        // ChangePagePicture marks and updates the document itself, so the shared Update below is
        // skipped.
        error = ChangePagePicture(call, document, engine, number - 1);
        break;
      }
      if (call.command == 123) {
        // Picture numbers follow the position in the list, so a number the host has kept for a
        // later picture may not name the same one after this.
        pictures.Delete(document->GetChunks(), number - 1);
        document->MarkModified();
      } else {
        // Selecting is not a change to the document's content, so unlike deleting it does not mark
        // the document modified.
        pictures.Select(number - 1);
      }
      document->Update(true, false, false);
      break;
    }
    case 165:
      // P2 tells where the picture came from: -1 for none, 0 for the text, 1 and up for a page
      // picture's number.
      call.SetLong(2, -1);
      call.ResultHandle(nullptr);
      if (!call.OpenArea(&document, &engine)) return true;
      error = SelectedPicture(call, document, engine);
      break;
    case 136: {
      call.ResultHandle(nullptr);
      const int32_t number = call.Long(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PagePicture(call, document, number);
      break;
    }
    case 125: {
      const double width = call.Real(2), height = call.Real(3);
      if (!call.OpenArea(&document, &engine)) return true;
      const QZWriteDocParams& params = document->Params();
      // The conversion depends on the document's units, so the sizes are read as they come and
      // turned into pixels only once the area is open.
      error = ResizeInlinePicture(document, engine, params.UnitsToPixels(width), params.UnitsToPixels(height),
                                  kSizeOutside);
      break;
    }
    case 69: {
      const int16_t width = call.Integer(2), height = call.Integer(3);
      if (!call.OpenArea(&document, &engine)) return true;
      // The same resize as command 125, but with whole points in place of the document's units.
      error = ResizeInlinePicture(document, engine, FromPoints(document, width), FromPoints(document, height),
                                  kPlaceOutside);
      break;
    }
    case 126:
    case 70: {
      const bool units = call.command == 126;
      // Command 126 has four real results, P2 to P5, and command 70 has three whole ones, P2 to
      // P4; the loop must stop at 4 for 70 so as not to write a parameter it does not use.
      for (int n = 2; n <= (units ? 5 : 4); ++n) units ? call.SetReal(n, 0) : call.SetInteger(n, 0);
      if (!call.OpenArea(&document, &engine)) return true;
      const int32_t at = SelectedInlinePicture(engine);
      if (at < 0) {
        error = kNoPictureSelected;
        break;
      }
      const PictureSizes sizes = SizesAt(engine, at);
      if (units) {
        const QZWriteDocParams& params = document->Params();
        call.SetReal(2, params.PixelsToUnits(sizes.width));
        call.SetReal(3, params.PixelsToUnits(sizes.height));
        call.SetReal(4, params.PixelsToUnits(sizes.ownWidth));
        call.SetReal(5, params.PixelsToUnits(sizes.ownHeight));
      } else {
        call.SetInteger(2, int16_t(ToPoints(document, sizes.width)));
        call.SetInteger(3, int16_t(ToPoints(document, sizes.height)));
        // Where the paragraph's first line starts. Command 68 sets the left indent to the position
        // and the first indent to 0, so this sum gives back the position set there, to within
        // rounding.
        const int32_t first = engine->GetProperty(qzattr::kLeftIndent) + engine->GetProperty(qzattr::kFirstIndent);
        call.SetInteger(4, int16_t(ToPoints(document, first)));
      }
      break;
    }
    case 68: {
      const int16_t points = call.Integer(2);
      if (!call.OpenArea(&document, &engine)) return true;
      error = PlacePictureParagraph(document, engine, points);
      break;
    }
    default: return false;
  }
  // Each case that leaves by break comes here, with error still 0 on success. This call must stay
  // the last step on the area: it ends the state that opening it began.
  call.CloseArea(error);
  return true;
}
