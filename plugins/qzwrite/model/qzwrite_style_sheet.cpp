/*
 * Moves a style sheet between memory and its record in a document's chunk collection. Store and
 * Update build the record through WriteHandle and Write, then pass its bytes to the collection;
 * Load and LoadByName fetch a chunk and run it through ReadHandle and Read. The font travels as a
 * name: WriteHandle looks it up from the font number before writing, and ReadHandle turns it back
 * into a number of the receiving document after reading. Write and Read must keep the same field
 * order.
 */
#include "plugins/qzwrite/model/qzwrite_style_sheet.h"

#include <algorithm>

#include "framework/framework.h"
#include "plugins/qzwrite/model/qzwrite_chunks.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_fonts.h"

namespace qzwrite_style_sheet {
constexpr uint32_t kVersion = QZWriteTag("0100");
}  // namespace qzwrite_style_sheet

void QZWriteStyleSheet::Assign(const QZWriteStyleSheet& other) {
  standard_ = other.standard_;
  paragraphs_ = other.paragraphs_;
  attributes_.Assign(other.attributes_);
  states_.Assign(other.states_);
  tabs_.CopyFrom(other.tabs_);
  fontName_.SetString(&other.fontName_);
  shortcut_ = other.shortcut_;
}

void QZWriteStyleSheet::Reset() {
  paragraphs_ = 1;
  standard_ = 0;
  shortcut_ = 0;
  attributes_.Reset();
  states_.ClearAll();
  tabs_.Clear();
}

std::u16string QZWriteStyleSheet::GetFontName() const { return QZWriteStringText(fontName_); }

// No field is checked by itself, not even the result of WriteChunk; the stream's error after the
// last field decides. The font name must be current before the call, which WriteHandle sees to.
bool QZWriteStyleSheet::Write(VStream* stream) const {
  stream->PutLong(int32_t(kQZWriteStyleSheetChunk));
  stream->PutLong(int32_t(qzwrite_style_sheet::kVersion));
  stream->PutByte(standard_);
  stream->PutByte(paragraphs_);
  stream->PutWord(int16_t(shortcut_));
  attributes_.Write(stream);
  states_.Write(stream);
  tabs_.WriteChunk(stream);
  const_cast<VStr<63>&>(fontName_).WriteToStream(stream, 0);
  return stream->GetError() == 0;
}

bool QZWriteStyleSheet::Read(VStream* stream) {
  if (!ReadQZWriteTag(stream, kQZWriteStyleSheetChunk)) return false;
  if (uint32_t(stream->ReadLong()) != qzwrite_style_sheet::kVersion || stream->GetError() != 0) return false;
  // Read into a copy: a record that fails part way leaves this one alone.
  QZWriteStyleSheet read;
  // Two flag bytes, then the 16-bit shortcut, in the order Write puts them; swapping any two would
  // shift the fields that follow.
  read.standard_ = stream->ReadByte();
  read.paragraphs_ = stream->ReadByte();
  read.shortcut_ = uint16_t(stream->ReadShortValue());
  if (stream->GetError() != 0) return false;
  if (!read.attributes_.Read(stream) || !read.states_.Read(stream) || !read.tabs_.ReadChunk(stream)) return false;
  // The string checks its length against the bytes left.
  if (stream->GetError() != 0 || read.fontName_.ReadFromStream(stream, 0) > 0 || stream->GetError() != 0)
    return false;
  // Reached only when the whole record was read, so a failure above discards just the local copy.
  Assign(read);
  return true;
}

// The caller owns the handle returned and has to dispose of it. fontName_ is refreshed on the way,
// which is why this is not const although Write is.
Handle QZWriteStyleSheet::WriteHandle(QZWriteDocument* document) {
  if (gMemoryMgr == nullptr) return nullptr;
  std::u16string name;
  bool installed = false;
  QZWriteFontTable* fonts = document != nullptr ? document->GetFontTable() : nullptr;
  // Without a document, a font table or a known font number the name is written empty, and
  // ReadHandle then keeps the font number as stored.
  if (fonts == nullptr || !fonts->GetFontName(attributes_.Get(qzattr::kFont), &name, &installed)) name.clear();
  const VUniString text = QZWriteMakeString(name);
  fontName_.SetString(&text);
  Handle handle = nullptr;
  bool written = false;
  {
    // The stream works on the local handle through its address, so the inner block ends the
    // stream's life before the handle is disposed of or returned.
    VHandleStream stream(&handle);
    if (stream.OpenForWrite() == 0) {
      written = Write(&stream);
      // A failed close counts as a failed write, even when each field went through.
      if (stream.CloseWrite(true) != 0) written = false;
    }
  }
  if (!written && handle != nullptr) {
    gMemoryMgr->DisposeHandle(handle);
    handle = nullptr;
  }
  return handle;
}

// Takes over the handle: it is disposed of whether or not the record could be read, so the caller
// must not use it again. The handle must not be null; Load checks that first.
bool QZWriteStyleSheet::ReadHandle(QZWriteDocument* document, Handle handle) {
  bool read = false;
  {
    VHandleStream stream(&handle);
    if (stream.OpenForRead() == 0) {
      read = Read(&stream);
      stream.CloseRead();
    }
  }
  gMemoryMgr->DisposeHandle(handle);
  if (!read) return false;
  QZWriteFontTable* fonts = document != nullptr ? document->GetFontTable() : nullptr;
  const std::u16string font = GetFontName();
  // The number in the record belonged to the document that wrote it. The name decides here, so
  // font 3 there may become font 5 in this document.
  if (fonts != nullptr && !font.empty()) attributes_.Set(qzattr::kFont, fonts->GetFontIndex(font));
  return true;
}

bool QZWriteStyleSheet::Store(QZWriteDocument* document, QZWriteChunkCollection* collection,
                              const std::u16string& name, int16_t* stored, int16_t number) {
  if (collection == nullptr) return false;
  if (number == -1) {
    const std::vector<int16_t> ids = collection->ChunkIds(kQZWriteStyleSheetChunk);
    // Gaps are not filled: with style sheets 1, 2 and 7 present the new one gets 8, and an empty
    // collection gives 1.
    const int16_t highest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
    // Past the last 16-bit number the collection draws a free one.
    number = highest >= 32767 ? int16_t(-1) : int16_t(highest + 1);
  }
  Handle handle = WriteHandle(document);
  if (handle == nullptr) return false;
  // The pointer holds only while the handle is locked, so the chunk is added before the unlock and
  // the disposal.
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  const int16_t id =
      collection->AddNamedChunk(kQZWriteStyleSheetChunk, number, name, bytes, gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
  // A negative id means that the collection took nothing, and *stored keeps its former value.
  if (id < 0) return false;
  if (stored != nullptr) *stored = id;
  return true;
}

bool QZWriteStyleSheet::Update(QZWriteDocument* document, QZWriteChunkCollection* collection, int16_t number,
                               const std::u16string& newName) {
  // The chunk must already exist, so an unknown number cannot create a style sheet by way of
  // PutChunk.
  if (collection == nullptr || !collection->HasChunk(kQZWriteStyleSheetChunk, number)) return false;
  Handle handle = WriteHandle(document);
  if (handle == nullptr) return false;
  const auto* bytes = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(handle));
  const bool put = collection->PutChunk(kQZWriteStyleSheetChunk, number, bytes, gMemoryMgr->GetHandleSize(handle));
  gMemoryMgr->UnlockHandle(handle);
  gMemoryMgr->DisposeHandle(handle);
  if (!put) return false;
  // The document is marked and the name changed only after the new bytes are in, so a failed put
  // leaves both alone.
  if (document != nullptr) document->MarkModified();
  if (!newName.empty()) collection->SetChunkName(kQZWriteStyleSheetChunk, number, newName);
  return true;
}

bool QZWriteStyleSheet::Load(QZWriteDocument* document, QZWriteChunkCollection* collection, int16_t number) {
  if (collection == nullptr) return false;
  Handle handle = collection->GetChunk(kQZWriteStyleSheetChunk, number);
  return handle != nullptr && ReadHandle(document, handle);
}

bool QZWriteStyleSheet::LoadByName(QZWriteDocument* document, QZWriteChunkCollection* collection,
                                   const std::u16string& name) {
  if (collection == nullptr) return false;
  // Names are matched exactly, unit by unit, and the first match in the order of ChunkIds wins,
  // even if it then fails to load. FindOrAdd compares through the framework instead.
  for (int16_t id : collection->ChunkIds(kQZWriteStyleSheetChunk))
    if (collection->GetChunkName(kQZWriteStyleSheetChunk, id) == name) return Load(document, collection, id);
  return false;
}

std::u16string QZWriteStyleSheet::GetName(QZWriteChunkCollection* collection, int16_t number) {
  return collection != nullptr ? collection->GetChunkName(kQZWriteStyleSheetChunk, number) : std::u16string();
}

int16_t QZWriteStyleSheet::FindOrAdd(QZWriteDocument* document, QZWriteChunkCollection* collection,
                                     const std::u16string& name) {
  if (collection == nullptr) return 1;
  // Both names pass through QZWriteMakeString, so that the comparison is made between strings
  // converted in the same way.
  const VUniString sought = QZWriteMakeString(name);
  for (int16_t id : collection->ChunkIds(kQZWriteStyleSheetChunk)) {
    const VUniString own = QZWriteMakeString(collection->GetChunkName(kQZWriteStyleSheetChunk, id));
    if (own.CompareTo(&sought, 0) == 0) return id;
  }
  int16_t number = 1;
  // Text that names a style sheet the document could not take keeps the
  // standard style rather than a number that names nothing.
  if (!Store(document, collection, name, &number, -1)) return 1;
  return number;
}
