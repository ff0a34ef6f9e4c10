// The document's style sheets and its exchange with the framework's
// clipboard: the styled fragment 'qWr7', the paragraph format 'qRul', Mac
// styled text ('TEXT' with 'styl'), RTF and pictures.
#include <cstring>
#include <memory>
#include <string>

#include "framework/core/io/vclipboard.h"
#include "framework/core/pictures/picture_kinds.h"
#include "framework/core/pictures/vpicture.h"
#include "framework/core/strings/vuni_string.h"
#include "framework/framework.h"
#include "plugins/qzwrite/convert/qzwrite_export_rtf.h"
#include "plugins/qzwrite/convert/qzwrite_import_rtf.h"
#include "plugins/qzwrite/convert/qzwrite_text_convert.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

namespace qzwrite_document_clipboard {

constexpr OSType kFragmentType = 0x71577237;   // qWr7
constexpr OSType kRulerType = 0x7152756C;      // qRul
constexpr OSType kRtfType = 0x52544620;        // RTF
constexpr OSType kMetafileType = 0x454D4620;   // EMF
constexpr OSType kTextType = 0x54455854;       // TEXT
constexpr OSType kStyleRunsType = 0x7374796C;  // styl
constexpr OSType kPictureType = 0x50494354;    // PICT
// The types registered and unregistered with the framework's clipboard. 'TEXT', 'styl' and 'PICT'
// are used by Copy and Paste without being listed here.
constexpr OSType kAreaTypes[] = {kFragmentType, kRulerType, kRtfType, kMetafileType};
constexpr int16_t kNoStyleSheet = 1075;

// A handle's bytes put on the clipboard under the type; the handle freed.
void PutHandle(OSType type, Handle handle) {
  // Null is accepted so that callers can pass a copy or export result straight in; a format that
  // could not be made is just left out.
  if (handle == nullptr) return;
  ClipboardPutData(type, gMemoryMgr->LockHandle(handle), gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
}

// A type present with no bytes counts as absent, so Paste moves on to the next format.
bool HasData(OSType type) { return ClipboardGetSize(type) > 0; }

// A new handle written by `write` through a stream over it; null when the
// writer fails or writes nothing.
template <typename Write>
Handle WrittenHandle(Write write) {
  Handle handle = nullptr;
  bool made = false;
  {
    // The inner block ends the stream's life before the handle is tested or disposed of, as the
    // stream works on that very handle.
    VHandleStream stream(&handle);
    made = stream.OpenForWrite() == 0 && write(&stream);
    // The close runs even after a failed open or write, and a failing close rejects the result
    // too.
    if (stream.CloseWrite(true) != 0) made = false;
  }
  if (handle != nullptr && (!made || gMemoryMgr->GetHandleSize(handle) == 0)) {
    gMemoryMgr->DisposeHandle(handle);
    handle = nullptr;
  }
  return handle;
}

// Closes an insertion's editing bracket: the caret after what was inserted.
int16_t EndInsertion(QZWriteDocument* document, int16_t error) {
  // Every caller must have called RelayoutBefore first; this is the matching end, needed on
  // failure as well.
  document->RelayoutAfter();
  QZWriteEngine* engine = document->GetCurrent();
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  // After an error the selection stays as the insertion left it.
  if (error == 0) engine->SetSelection(end, end);
  document->Update(true, false, false);
  return error;
}

}  // namespace qzwrite_document_clipboard

// ---- Style sheets

std::vector<int16_t> QZWriteDocument::GetStyleNumbers() const {
  return chunks_ != nullptr ? chunks_->ChunkIds(kQZWriteStyleSheetChunk) : std::vector<int16_t>();
}

int16_t QZWriteDocument::ApplyStyleSheet(int16_t number) {
  QZWriteStyleSheet sheet;
  // Loading comes before RelayoutBefore, so a missing sheet returns with no layout bracket left
  // open.
  if (!sheet.Load(this, chunks_.get(), number)) return qzwrite_document_clipboard::kNoStyleSheet;
  QZWriteEngine* engine = current_;
  int32_t start = 0, end = 0;
  engine->GetSelection(&start, &end);
  RelayoutBefore();
  // A paragraph style sheet takes in the whole paragraphs.
  const bool widen = sheet.AppliesToParagraphs() &&
                     !(start == engine->GetParagraphStart() && engine->GetParagraphRangeEnd() == end &&
                       (engine->EndsWithParagraphEnd() || end == engine->GetLength()));
  // With a paragraph from 10 to 30 and 15 to 20 selected, the sheet is applied to 10 to 30 and the
  // selection goes back to 15 to 20. A selection that already covers whole paragraphs is left
  // alone.
  if (widen) engine->SetSelection(engine->GetParagraphStart(), engine->GetParagraphRangeEnd());
  const int16_t error = engine->ApplyStyleSheet(number, sheet);
  if (widen) engine->SetSelection(start, end);
  RelayoutAfter();
  return error;
}

bool QZWriteDocument::CanDeleteStyleSheet(int16_t number) const {
  // Style sheet 1 can never be deleted; any other only when neither the body nor one of texts_
  // still uses it.
  if (number == 1) return false;
  if (body_->UsesValue(qzattr::kStyleSheet, number)) return false;
  for (const auto& text : texts_)
    if (text->UsesValue(qzattr::kStyleSheet, number)) return false;
  return true;
}

// ---- The clipboard

void QZWriteDocument::RegisterClipboardTypes() {
  if (gClipboard == nullptr) return;
  for (OSType type : qzwrite_document_clipboard::kAreaTypes) gClipboard->RegisterType(type);
}

void QZWriteDocument::UnregisterClipboardTypes() {
  if (gClipboard == nullptr) return;
  for (OSType type : qzwrite_document_clipboard::kAreaTypes) gClipboard->UnregisterType(type);
}

void QZWriteDocument::Copy() {
  using namespace qzwrite_document_clipboard;
  QZWriteEngine* engine = current_;
  // A picture selected on the page takes precedence over one selected in the text.
  if (engine->IsPictureSelection() || pagePictures_.HasSelection()) {
    // A selected picture goes alone, as 'PICT'.
    std::unique_ptr<VPicture> owned;
    VPicture* picture = nullptr;
    if (pagePictures_.HasSelection()) {
      // The page picture is owned here and freed on return, while the inline one below is only
      // borrowed from the engine.
      owned.reset(pagePictures_.GetSelectedPicture(chunks_.get()));
      picture = owned.get();
    } else {
      // Records ahead of the picture are stepped over 8 at a time: a start of 40 with two records
      // leads to 56.
      int32_t offset = engine->GetStartOffset();
      while (engine->ItemAt(offset).kind == QZWriteEngine::Item::kRecord) offset += 8;
      // A result of zero or more is the offset to take the picture from; a negative one means the
      // offset itself is used.
      const int32_t held = engine->ExpressionPictureAt(offset);
      int32_t width = 0, height = 0;
      int16_t mode = 0;
      picture = engine->GetInlinePicture(held >= 0 ? held : offset, &width, &height, &mode);
    }
    // The clipboard is cleared only once there is a picture, so a failed copy keeps its earlier
    // contents.
    if (picture == nullptr) return;
    ClipboardClear();
    ClipboardPutPicture(picture);
    return;
  }
  if (!engine->HasSelection()) return;
  ClipboardClear();
  PutHandle(kFragmentType, engine->CopyFragment(this));
  PutHandle(kRulerType, engine->CopyParagraphFormat());
  // The selection as Mac styled text: 'TEXT' then its runs 'styl'.
  Handle styles = nullptr;
  // One export fills both streams, so the style writer runs inside the text writer. If the styles
  // fail, the outer writer returns false and the characters are dropped with them.
  Handle characters = WrittenHandle([&](VStream* text) {
    styles = WrittenHandle([&](VStream* style) {
      return QZWriteExportMacStyledText().Export(this, text, style, true);
    });
    return styles != nullptr;
  });
  // The two go on together or not at all, as Paste takes styled text only when both are there.
  // Styles can be left alone when closing the text stream fails, hence the separate disposal.
  if (characters != nullptr && styles != nullptr) {
    PutHandle(kTextType, characters);
    PutHandle(kStyleRunsType, styles);
  } else {
    if (characters != nullptr) gMemoryMgr->DisposeHandle(characters);
    if (styles != nullptr) gMemoryMgr->DisposeHandle(styles);
  }
  PutHandle(kRtfType, WrittenHandle([&](VStream* stream) { return QZWriteExportRTF().Export(this, stream, true); }));
}

void QZWriteDocument::CopyRuler() {
  // Clearing first leaves the paragraph format alone on the clipboard; Paste would otherwise
  // prefer an older fragment to it.
  ClipboardClear();
  qzwrite_document_clipboard::PutHandle(qzwrite_document_clipboard::kRulerType, current_->CopyParagraphFormat());
}

int16_t QZWriteDocument::PasteRuler() {
  Handle block = ClipboardGetData(qzwrite_document_clipboard::kRulerType);
  // No paragraph format on the clipboard is not an error, and nothing is touched.
  if (block == nullptr) return 0;
  RelayoutBefore();
  const int16_t error = current_->PasteParagraphFormat(block);
  RelayoutAfter();
  gMemoryMgr->DisposeHandle(block);
  Update(true, false, false);
  return error;
}

int16_t QZWriteDocument::InsertFragment(Handle block) {
  // A null block is refused before the layout bracket opens.
  if (block == nullptr) return 1001;
  int16_t error = 0;
  RelayoutBefore();
  {
    // The stream ends with this block, before the relayout. The handle remains the caller's, who
    // must dispose of it.
    VHandleStream stream(&block);
    error = stream.OpenForRead();
    if (error == 0) {
      error = current_->PasteFragment(&stream, this);
      stream.CloseRead();
    }
  }
  return qzwrite_document_clipboard::EndInsertion(this, error);
}

int16_t QZWriteDocument::InsertValue(const std::vector<uint8_t>& units, int32_t count) {
  // With nothing to insert the call returns early, so the selected text is not replaced.
  if (units.empty()) return 0;
  RelayoutBefore();
  // The byte size and `count` are separate measures: a picture's record is many bytes but is
  // passed with a count of 1.
  const int16_t error = current_->InsertText(units.data(), int32_t(units.size()), count);
  return qzwrite_document_clipboard::EndInsertion(this, error);
}

int16_t QZWriteDocument::Paste() {
  using namespace qzwrite_document_clipboard;
  // Formats are tried in a fixed order and the first one present decides; if it fails, its error
  // is returned and no other format is tried. The fragment must come before the ruler, because
  // Copy puts both on the clipboard.
  if (HasData(kFragmentType)) {
    Handle block = ClipboardGetData(kFragmentType);
    if (block == nullptr) return kQZWriteNoMemory;
    const int16_t error = InsertFragment(block);
    gMemoryMgr->DisposeHandle(block);
    return error;
  }
  if (HasData(kRulerType)) return PasteRuler();
  if (HasData(kRtfType)) {
    // Read at the selection, which then holds what was pasted.
    Handle block = ClipboardGetData(kRtfType);
    if (block == nullptr) return kQZWriteNoMemory;
    int16_t error = 0;
    RelayoutBefore();
    {
      VHandleStream stream(&block);
      error = stream.OpenForRead();
      if (error == 0) {
        // The importer works on the document directly, so this branch closes the bracket itself
        // instead of through EndInsertion, which would collapse the selection.
        std::unique_ptr<QZWriteImportRTF> importer = std::make_unique<QZWriteImportRTF>();
        error = importer->Import(this, &stream, true);
        stream.CloseRead();
      }
    }
    RelayoutAfter();
    gMemoryMgr->DisposeHandle(block);
    Update(true, false, false);
    return error;
  }
  if (HasData(kTextType) && HasData(kStyleRunsType)) {
    // The characters with their style runs.
    Handle text = ClipboardGetData(kTextType);
    Handle styles = ClipboardGetData(kStyleRunsType);
    // This value stands when either handle could not be had; in that case no bracket was opened
    // and none is closed.
    int16_t error = kQZWriteNoMemory;
    if (text != nullptr && styles != nullptr) {
      RelayoutBefore();
      VHandleStream textStream(&text), styleStream(&styles);
      error = textStream.OpenForRead();
      // Each step runs only while the error is still 0, so the import never sees a stream that
      // failed to open.
      if (error == 0) error = styleStream.OpenForRead();
      if (error == 0) error = QZWriteImportMacStyledText().Import(this, &textStream, &styleStream, true);
      textStream.CloseRead();
      styleStream.CloseRead();
      error = EndInsertion(this, error);
    }
    // Either handle may have arrived without the other, so each is freed on its own.
    if (text != nullptr) gMemoryMgr->DisposeHandle(text);
    if (styles != nullptr) gMemoryMgr->DisposeHandle(styles);
    return error;
  }
  if (HasData(kTextType)) {
    Handle block = ClipboardGetData(kTextType);
    if (block == nullptr) return kQZWriteNoMemory;
    const auto* bytes = static_cast<const char*>(gMemoryMgr->LockHandle(block));
    const int32_t size = gMemoryMgr->GetHandleSize(block);
    // Text ends at the first zero byte: for the bytes A, B, 0, C `used` is 2. Without a zero the
    // whole handle is taken.
    const void* zero = std::memchr(bytes, 0, size_t(size));
    const int32_t used = zero != nullptr ? int32_t(static_cast<const char*>(zero) - bytes) : size;
    VUniString characters;
    characters.SetFromBytes(bytes, 0, used, kCharSetMac);
    gMemoryMgr->UnlockHandle(block);
    gMemoryMgr->DisposeHandle(block);
    std::u16string text(size_t(characters.GetLength()), u'\0');
    if (!text.empty()) characters.GetUniChars(text.data(), 0, int32_t(text.size()));
    int32_t count = 0;
    const std::vector<uint8_t> units = QZWriteEngine::EncodeText(text, false, &count);
    return InsertValue(units, count);
  }
  if (HasData(kPictureType)) {
    // The picture goes into the text at the selection.
    std::unique_ptr<VPicture> picture(ClipboardGetPicture());
    if (picture == nullptr) return kQZWriteNoMemory;
    Handle record = nullptr;
    if (!MakeInlinePictureRecord(picture.get(), &record, -1, -1, -1, -1)) return kQZWriteNoMemory;
    const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(record));
    // The bytes are copied while the handle is locked, because it is disposed of before the
    // insertion.
    const std::vector<uint8_t> units(bytes, bytes + gMemoryMgr->GetHandleSize(record));
    gMemoryMgr->UnlockHandle(record);
    gMemoryMgr->DisposeHandle(record);
    return InsertValue(units, 1);
  }
  // A clipboard with none of these formats is not an error; the document stays as it was.
  return 0;
}
