// The linked rows, pictures and control cells of a stored document, read
// field by field and written back in the same form.
#include "plugins/qzview/document/cx_kept_records.h"

#include "plugins/qzview/document/cx_document.h"

namespace {

constexpr FourCharCode kFieldLink = FourCC("DYNF");
constexpr FourCharCode kArrayLink = FourCC("DYNA");
constexpr FourCharCode kMethodLink = FourCC("DYNK");

[[noreturn]] void KeptDamaged() { throw CXLanguageErrorKind{kCXErrorDamagedDocument}; }

int32_t KeptLong(VStream* stream) {
  const int32_t value = stream->ReadLong();
  if (stream->GetError() != 0) KeptDamaged();
  return value;
}

int16_t KeptWord(VStream* stream) {
  const int16_t value = stream->ReadShortValue();
  if (stream->GetError() != 0) KeptDamaged();
  return value;
}

void KeptText(VStream* stream, VUniString* text) {
  text->ReadFromStream(stream, 0);
  if (stream->GetError() != 0) KeptDamaged();
}

void PutText(VStream* stream, const VUniString& text) {
  VUniString copy;
  copy.SetString(&text);
  copy.WriteToStream(stream, 0);
}

}  // namespace

void CXKeptLinkedRows::Read(VStream* stream) {
  if (KeptWord(stream) > 1) throw CXLanguageErrorKind{kCXErrorNewerVersion};
  firstRow = KeptLong(stream);
  rowCount = KeptLong(stream);
  masterTable = KeptLong(stream);
  const int32_t count = KeptLong(stream);
  CXCheckCount(stream, count, 4 + 2 + 4 + 2);
  links.clear();
  for (int32_t i = 0; i < count; ++i) {
    CXKeptLink link;
    link.kind = FourCharCode(KeptLong(stream));
    if (link.kind != kFieldLink && link.kind != kArrayLink && link.kind != kMethodLink)
      throw CXLanguageErrorKind{kCXErrorUnknownControl};
    if (KeptWord(stream) > 1) throw CXLanguageErrorKind{kCXErrorNewerVersion};
    link.column = KeptLong(stream);
    if (link.kind == kFieldLink) {
      link.masterTable = KeptWord(stream);
      link.table = KeptWord(stream);
      link.field = KeptWord(stream);
      link.index = KeptWord(stream);
    } else if (link.kind == kArrayLink) {
      link.scope = KeptWord(stream);
      KeptText(stream, &link.name);
    } else {
      link.resultType = KeptLong(stream);
      KeptText(stream, &link.name);
    }
    links.push_back(std::move(link));
  }
}

void CXKeptLinkedRows::Write(VStream* stream) const {
  stream->PutWord(1);
  stream->PutLong(firstRow);
  stream->PutLong(rowCount);
  stream->PutLong(masterTable);
  stream->PutLong(int32_t(links.size()));
  for (const CXKeptLink& link : links) {
    stream->PutLong(int32_t(link.kind));
    stream->PutWord(1);
    stream->PutLong(link.column);
    if (link.kind == kFieldLink) {
      stream->PutWord(link.masterTable);
      stream->PutWord(link.table);
      stream->PutWord(link.field);
      stream->PutWord(link.index);
    } else if (link.kind == kArrayLink) {
      stream->PutWord(link.scope);
      PutText(stream, link.name);
    } else {
      stream->PutLong(link.resultType);
      PutText(stream, link.name);
    }
  }
}

void CXReadKeptPictures(VStream* stream, std::vector<CXKeptPicture>* pictures) {
  pictures->clear();
  if (KeptWord(stream) > 1) throw CXLanguageErrorKind{kCXErrorNewerVersion};
  const int32_t count = KeptLong(stream);
  CXCheckCount(stream, count, 2 + 16 + 4 + 12);
  for (int32_t i = 0; i < count; ++i) {
    CXKeptPicture picture;
    if (KeptWord(stream) > 2) throw CXLanguageErrorKind{kCXErrorNewerVersion};
    picture.column = KeptLong(stream);
    picture.row = KeptLong(stream);
    picture.width = KeptLong(stream);
    picture.height = KeptLong(stream);
    for (uint8_t& flag : picture.flags) flag = stream->ReadByte();
    picture.offsetX = KeptLong(stream);
    picture.offsetY = KeptLong(stream);
    // A picture drawn from a host link needs the link's own form, which
    // this sheet does not read: such a document is refused whole.
    if (KeptLong(stream) != 0) throw CXLanguageErrorKind{kCXErrorUnknownControl};
    const int32_t at = stream->GetPosition();
    if (KeptLong(stream) != 0) {
      stream->SetPosition(at);
      picture.picture.reset(stream->ReadNewValue());
      if (stream->GetError() != 0 || !picture.picture) KeptDamaged();
    }
    pictures->push_back(std::move(picture));
  }
}

void CXWriteKeptPictures(VStream* stream, const std::vector<CXKeptPicture>& pictures) {
  stream->PutWord(1);
  stream->PutLong(int32_t(pictures.size()));
  for (const CXKeptPicture& picture : pictures) {
    stream->PutWord(2);
    stream->PutLong(picture.column);
    stream->PutLong(picture.row);
    stream->PutLong(picture.width);
    stream->PutLong(picture.height);
    for (uint8_t flag : picture.flags) stream->PutByte(flag);
    stream->PutLong(picture.offsetX);
    stream->PutLong(picture.offsetY);
    stream->PutLong(0);
    if (picture.picture) stream->WriteObject(picture.picture.get(), true);
    else stream->PutLong(0);
  }
}

namespace {

constexpr int16_t kHostBooleanArray = 22;

}  // namespace

CXKeptControlCell::CXKeptControlCell(int32_t column, int32_t row, const CXControlBinding& binding)
    : CXLinkedCell(column, row), binding_(binding), holder_(std::make_unique<VCommand>(binding.command)) {}

CXKeptControlCell::CXKeptControlCell(int32_t column, int32_t row, VStream* stream) : CXLinkedCell(column, row) {
  binding_.ReadKindAndRecord(stream);
  holder_ = std::make_unique<VCommand>(binding_.command);
}

CXKeptControlCell::CXKeptControlCell(const CXKeptControlCell& other)
    : CXLinkedCell(other), binding_(other.binding_), holder_(std::make_unique<VCommand>(other.binding_.command)) {
  if (VValue* value = other.holder_->GetValue()) holder_->SetValue(nullptr, value, false, 0);
}

bool CXKeptControlCell::Register(int32_t areaReference, CXSheetDocument*) {
  return VHostBridge::WatchVariable(areaReference, Token(), HostCurrentProcess(), &binding_.name, binding_.scope);
}

void CXKeptControlCell::Refresh(CXSheetDocument* document) {
  VValue* value = nullptr;
  if (binding_.kind <= kCXCheckBoxControl) {
    if (binding_.element == -1) {
      value = VHostBridge::GetVariableValue(&binding_.name, binding_.scope);
    } else {
      TaggedValue record{};
      if (VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) {
        if (record.tag == kHostBooleanArray && binding_.element >= 0 && binding_.element <= ArrayCount(&record))
          value = new VBoolean(ArrayGetBoolean(&record, binding_.element));
        ReleaseHostValue(&record);
      }
    }
    if (value && value->GetValueKind() == kValueKindNone) {
      delete value;
      value = nullptr;
    }
  }
  holder_->SetValue(nullptr, value, true, 0);
  CXLinkedCell::Refresh(document);
}

bool CXKeptControlCell::StoreValue(VValue* value) {
  std::unique_ptr<VValue> owned(value);
  if (!value || binding_.kind > kCXCheckBoxControl) return false;
  if (binding_.element == -1) return VHostBridge::SetVariableValue(value, &binding_.name, binding_.scope, 0);
  TaggedValue record{};
  if (!VHostBridge::GetVariableRecord(&binding_.name, binding_.scope, &record)) return false;
  bool stored = false;
  if (record.tag == kHostBooleanArray && binding_.element >= 0 && binding_.element <= ArrayCount(&record)) {
    ArraySetBoolean(&record, binding_.element, value->GetBoolean());
    stored = VHostBridge::SetVariableRecord(&record, &binding_.name, binding_.scope);
  }
  ReleaseHostValue(&record);
  return stored;
}

VString* CXKeptControlCell::MakeReferenceText(bool, const CXSheetDocument* document) {
  auto* text = new VStr<255>();
  if (binding_.scope == kCXInterprocessVariable && document) document->InterprocessPrefix(text);
  VUniString variable;
  binding_.VariableText(&variable);
  text->AppendString(&variable);
  return text;
}

CXCell* CXReadStoredCell(FourCharCode tag, int32_t column, int32_t row, VStream* stream) {
  if (tag == kCXControlCellTag) return new CXKeptControlCell(column, row, stream);
  return CXCell::ReadCell(tag, column, row, stream);
}
