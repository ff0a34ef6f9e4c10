/*
 * Builds a stored form as nested chunks in a growing handle. Begin opens the stream and the outer
 * group and puts the leading chunks; what follows goes through PutChunk into the group at
 * levels_[depth_]. The first failure stays in error_ and later puts return it without writing, so
 * a caller may check once, at Finish. Finish appends the font table, ends the outer group and
 * gives the handle away; until then the destructor frees both the stream and the handle.
 */
#include "forms/format/form_writer.h"

#include <cstring>

#include "forms/loading/form_loading.h"
#include "forms/model/object_options.h"
#include "foundation/resources/res_files.h"
#include "language/language.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"

namespace {

OSErr WriterError(int32_t code) { return code == kIffOk ? OSErr(0) : (code == kIffStreamError ? OSErr(-108) : kFormDamaged); }

}  // namespace

FormWriter::FormWriter() {}

FormWriter::~FormWriter() {
  // The stream was made over bytes_, so it is closed before the handle is freed. Both are null
  // after a Finish that succeeded.
  if (stream_ != nullptr) IffStreamClose(stream_);
  if (bytes_ != nullptr) FreeHandle(bytes_);
}

OSErr FormWriter::Begin(const int32_t nameCounters[21], const FormProperties& properties, int16_t pageCount) {
  bytes_ = AllocHandle(0);
  if (bytes_ == nullptr) return error_ = -108;
  stream_ = IffStreamFromHandle(bytes_, 0);
  if (stream_ == nullptr) return error_ = -108;
  int32_t code = IffOpenWriter(&levels_[0], stream_, kIffUnknownSize);
  // levels_[0] is the context of the whole stream and levels_[1] the form's own group, so depth_
  // is 1 from here on and Current() names that group.
  if (code == kIffOk) code = IffStartGroup(&levels_[0], kIffForm, kIffUnknownSize, kFormLayout, &levels_[1]);
  if (code != kIffOk) return error_ = WriterError(code);
  depth_ = 1;
  ByteSink version(false);
  version.I16(kFormWriteVersion);
  OSErr err = PutChunk(kChunkVersion, version);
  ByteSink names(false);
  EncodeNameCounters(nameCounters, names);
  if (err == 0) err = PutChunk(kChunkNames, names);
  ByteSink flag(false);
  EncodeFlag(properties, flag);
  if (err == 0) err = PutChunk(kChunkFlag, flag);
  ByteSink pages(false);
  pages.I16(pageCount);
  if (err == 0) err = PutChunk(kChunkPageCount, pages);
  return err;
}

OSErr FormWriter::PutChunk(FourCharCode id, ByteSink& data) {
  if (error_ != 0) return error_;
  std::vector<uint8_t>& b = data.Bytes();
  // data() of an empty vector may be null, so an empty chunk passes a pointer to "" with size 0.
  const int32_t code = IffPutChunk(&Current(), int32_t(id), int32_t(b.size()), b.empty() ? static_cast<const void*>("") : static_cast<const void*>(b.data()));
  if (code != kIffOk) error_ = WriterError(code);
  return error_;
}

OSErr FormWriter::WriteMethod(int16_t id) {
  if (error_ != 0) return error_;
  bool fromStructure = false;
  Handle code = FetchFormResource(kMethodCodeType, id, &fromStructure);
  // RFError is answered only when the lookup reports the structure as its source; otherwise, or
  // when RFError is 0, the error is -192.
  if (code == nullptr || *code == nullptr) return error_ = fromStructure && RFError != 0 ? RFError : OSErr(-192);
  ByteSink b(false);
  b.Raw(*code, HandleByteSize(code));
  return PutChunk(kChunkMethod, b);
}

OSErr FormWriter::EndPage(int16_t page) {
  ByteSink b(false);
  b.I16(page);
  return PutChunk(kChunkPage, b);
}

OSErr FormWriter::WriteDrawIfChanged(const FormDraw& draw) {
  if (hasDraw_ && draw == draw_) return error_;
  ByteSink b(false);
  EncodeDraw(draw, b);
  draw_ = draw;
  hasDraw_ = true;
  return PutChunk(kChunkDraw, b);
}

OSErr FormWriter::WriteFontIfChanged(const FormFont& font) {
  if (hasFont_) {
    // With a style sheet the font and size follow the sheet.
    const bool same = font.styleSheet == font_.styleSheet && font.style == font_.style &&
                      font.justification == font_.justification &&
                      (font.styleSheet != -1 || (font.fontNumber == font_.fontNumber && font.fontSize == font_.fontSize));
    if (same) return error_;
  }
  ByteSink b(false);
  EncodeFont(font, b);
  font_ = font;
  hasFont_ = true;
  return PutChunk(kChunkFont, b);
}

void FormWriter::UseFont(int16_t fontNumber) {
  for (const FontNameEntry& e : fonts_) {
    // Each font number enters the table once, however many objects use it.
    if (e.number == fontNumber) return;
  }
  FontNameEntry e;
  e.number = e.local = fontNumber;
  FontNameByNumber(fontNumber, e.name);
  fonts_.push_back(e);
}

OSErr FormWriter::WriteOptions(Handle options) {
  ByteSink b(false);
  const int32_t size = StoredObjectOptionsSize(options);
  b.Bytes().resize(size_t(size));
  StoreObjectOptions(options, b.Bytes().data(), false);
  return PutChunk(kChunkOptions, b);
}

OSErr FormWriter::BeginGroup() {
  if (error_ != 0) return error_;
  // Depth stops at 64, so the highest context opened is levels_[64], inside the 66 that levels_
  // holds.
  if (depth_ >= kMaxDepth) return error_ = kFormDamaged;
  const int32_t code =
      IffStartGroup(&levels_[depth_], kIffForm, kIffUnknownSize, kFormGroup, &levels_[depth_ + 1]);
  if (code != kIffOk) return error_ = WriterError(code);
  ++depth_;
  return 0;
}

OSErr FormWriter::EndGroup() {
  if (error_ != 0) return error_;
  // Depth 1 is the form's own group, which Finish alone may end.
  if (depth_ <= 1) return error_ = kFormDamaged;
  const int32_t code = IffEndGroup(&levels_[depth_]);
  --depth_;
  if (code != kIffOk) error_ = WriterError(code);
  return error_;
}

Handle FormWriter::Finish(OSErr* error) {
  // A BeginGroup without its EndGroup leaves depth_ at 2, and the form is refused.
  if (error_ == 0 && depth_ != 1) error_ = kFormDamaged;
  if (error_ == 0 && !fonts_.empty()) {
    ByteSink b(false);
    EncodeFontTable(fonts_, b);
    // PutChunk keeps its error in error_, checked below
    (void)PutChunk(kChunkFontTable, b);
  }
  if (error_ == 0) {
    const int32_t code = IffEndGroup(&levels_[1]);
    if (code != kIffOk) error_ = WriterError(code);
  }
  *error = error_;
  if (error_ != 0) return nullptr;
  // Clearing both members passes ownership to the caller; on the error return above they stay for
  // the destructor.
  IffStreamClose(stream_);
  stream_ = nullptr;
  Handle h = bytes_;
  bytes_ = nullptr;
  return h;
}
