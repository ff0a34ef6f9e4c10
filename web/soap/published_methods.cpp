#include "web/soap/published_methods.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/engine.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/text/language_token.h"
#include "foundation/text/name_compare.h"
#include "foundation/text/real_text.h"
#include "language/language.h"
#include "platform/mem/handles.h"

PublishedMethodTable* gPublishedMethods = nullptr;

namespace {

constexpr int32_t kDeclaredTextMax = 255;
constexpr int32_t kDeclaredNameMax = 31;
constexpr int32_t kMaxDollar = 100;

void ToPString(const std::string& text, Str255 out) {
  const size_t n = text.size() < 255 ? text.size() : 255;
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

std::string FromPString(ConstStringPtr text, int32_t maximum) {
  int32_t n = text[0];
  if (n > maximum) n = maximum;
  return std::string(reinterpret_cast<const char*>(text + 1), size_t(n));
}

bool SameSoapName(const std::string& a, const std::string& b) {
  Str255 pa, pb;
  ToPString(a, pa);
  ToPString(b, pb);
  return NameCompare(pa, pb) == 0;
}

// Runs `read` with the structure file as the current resource file.
template <typename Read>
auto InStructure(Read read) {
  const int16_t previous = RFCurrentFile();
  if (StructureFileRefNum > 0) RFUseFile(StructureFileRefNum);
  auto result = read();
  if (StructureFileRefNum > 0) RFUseFile(previous);
  return result;
}

// A declaration constant as a number and as a text.
struct ConstantValue {
  int32_t number = 0;
  std::string text;
};

ConstantValue ReadConstant(const Token& token) {
  ConstantValue out;
  if (token.kind == kTokenNamedConstant) {
    Str255 value = {0};
    uint8_t type = 0;
    if (FindNamedConstant(TokenName(token), value, &type)) {
      out.text = FromPString(value, 255);
      out.number = type == 'r' ? int32_t(PStrToLong(value)) : PStrToLong(value);
    }
    return out;
  }
  TaggedValue value{};
  TokenConstant(token, &value);
  switch (value.tag) {
    case kTagAlpha:
    case kTagFixedString:
      out.text = FromPString(ValueString(&value), 255);
      out.number = PStrToLong(ValueString(&value));
      break;
    case kTagReal: out.number = int32_t(ValueReal(&value)); break;
    case kTagLongint: out.number = ValueLongint(&value); break;
    case kTagInteger: out.number = ValueInteger(&value); break;
    default: break;
  }
  if (out.text.empty() && value.tag != kTagAlpha && value.tag != kTagFixedString) {
    Str255 digits;
    LongToPStr(out.number, digits);
    out.text = FromPString(digits, 255);
  }
  ClearValue(&value);
  return out;
}

uint8_t TypeOfDeclarationCommand(int16_t command, uint8_t current) {
  switch (command) {
    case 282: case 283: return kTagLongint;
    case 284: case 293: return kTagText;
    case 285: return kTagReal;
    case 305: return kTagBoolean;
    case 306: return kTagTime;
    case 307: return kTagDate;
    case 604: return kTagBlob;
    case 782: return current;  // the SOAP declaration keeps the type
    default: return kTagUndefined;
  }
}

// The state of one line of a method while its declarations are read.
struct DeclarationLine {
  uint8_t type = kTagUndefined;
  int32_t state = 0;
  bool marked[kMaxDollar] = {};
  std::string variable;
  std::string declared;
  int32_t direction = kSoapDirectionIn;

  void Reset() {
    type = kTagUndefined;
    state = 0;
    std::memset(marked, 0, sizeof marked);
    variable.clear();
    declared.clear();
    direction = kSoapDirectionIn;
  }
};

void RegisterStatement(PublishedMethod* method, const DeclarationLine& line) {
  bool anyMarked = false;
  for (int32_t n = 0; n < kMaxDollar; ++n) {
    if (!line.marked[n]) continue;
    anyMarked = true;
    SoapParameter* p = method->FindByDollar(int16_t(n));
    if (!p) {
      p = method->NewParameter();
      if (!p) return;
      p->SetDollar(int16_t(n));
    }
    // $0 is the result; a direction constant does not change a $ parameter.
    p->SetDirection(n == 0 ? kSoapDirectionOut : kSoapDirectionIn);
    p->SetTag(line.type);
    if (!line.declared.empty()) {
      Str255 name;
      ToPString(line.declared, name);
      p->SetSoapName(name);
    }
  }
  if (anyMarked || (line.variable.empty() && line.declared.empty())) return;
  Str255 soapName;
  ToPString(line.declared.empty() ? line.variable : line.declared, soapName);
  SoapParameter* p = method->FindOrAddBySoapName(soapName);
  if (!p) return;
  p->SetDirection(line.direction);
  p->SetTag(line.type);
  if (!line.variable.empty()) {
    Str255 variable;
    ToPString(line.variable, variable);
    p->SetVariableName(variable);
  }
}

void ReadDeclarationStatement(PublishedMethod* method, TokenStream stream) {
  DeclarationLine line;
  int32_t openings = 0, closings = 0;
  int32_t offset = 0;
  Token token;
  for (;;) {
    ReadToken(stream, &token, &offset);
    if (token.kind == kTokenOperator || token.kind == kTokenEnd) return;
    switch (token.kind) {
      case kTokenCommand: {
        const int16_t command = TokenNumber(token);
        line.type = TypeOfDeclarationCommand(command, line.type);
        if (command == 782) line.state = 1;
        break;
      }
      case kTokenOpenParen: ++openings; break;
      case kTokenCloseParen:
        ++closings;
        if ((line.type != kTagUndefined || line.state > 0) && closings == openings) RegisterStatement(method, line);
        line.Reset();
        break;
      case kTokenSeparator: break;
      case kTokenParameter: {
        const int16_t n = TokenNumber(token);
        if ((line.type != kTagUndefined || line.state == 1) && n >= 0 && n < kMaxDollar) {
          line.marked[n] = true;
          if (line.state == 1) line.state = 2;
        }
        break;
      }
      case kTokenVariable:
      case kTokenLocal:
      case kTokenInterprocess:
        if (line.state == 1) {
          line.variable = FromPString(TokenName(token), kDeclaredTextMax);
          line.state = 2;
        }
        break;
      case kTokenConstant:
      case kTokenNamedConstant: {
        if (line.state < 2 || line.state > 4) break;
        const ConstantValue c = ReadConstant(token);
        if (line.state == 2) {
          line.type = c.number == kTagInteger ? kTagLongint : uint8_t(c.number);
          line.state = 3;
        } else if (line.state == 3) {
          line.direction = c.number == 2 ? kSoapDirectionOut : kSoapDirectionIn;
          line.state = 4;
        } else {
          line.declared = c.text.substr(0, kDeclaredNameMax);
        }
        break;
      }
      default: line.type = kTagUndefined; break;
    }
  }
}

// The next zero-terminated text of a body (at most 255 bytes kept); false at
// the end of the body.
bool NextBodyText(const uint8_t* body, int32_t size, int32_t* at, std::string* text) {
  if (*at >= size) return false;
  const uint8_t* start = body + *at;
  const void* zero = std::memchr(start, 0, size_t(size - *at));
  const int32_t length = zero ? int32_t(static_cast<const uint8_t*>(zero) - start) : size - *at;
  text->assign(reinterpret_cast<const char*>(start), size_t(length < kDeclaredTextMax ? length : kDeclaredTextMax));
  *at += length + 1;
  return true;
}

}  // namespace

// --- SoapParameter ------------------------------------------------------------

std::string SoapParameter::GetSoapName() const {
  if (hasSoapName) return soapName;
  if (dollar < 0) return std::string();
  return "Quzen_arg" + std::to_string(dollar);
}

void SoapParameter::SetSoapName(ConstStringPtr name) {
  soapName = FromPString(name, kDeclaredTextMax);
  hasSoapName = true;
}

std::string SoapParameter::GetVariableName() const {
  if (hasVariableName) return variableName;
  return "$" + std::to_string(dollar);
}

void SoapParameter::SetVariableName(ConstStringPtr name) {
  variableName = FromPString(name, kDeclaredTextMax);
  hasVariableName = true;
  if (name[0] >= 2 && name[1] == '$' && name[2] >= '0' && name[2] <= '9') {
    Str255 number;
    std::memcpy(number, name, size_t(name[0]) + 1);
    number[1] = '0';
    dollar = int16_t(PStrToLong(number));
  }
}

// --- PublishedMethod ------------------------------------------------------------

PublishedMethod::~PublishedMethod() { ClearParameters(); }

SoapParameter* PublishedMethod::NewParameter() {
  SoapParameter* p = new SoapParameter;
  if (!p) return nullptr;
  if (!AppendParameter(p)) {
    delete p;
    return nullptr;
  }
  return p;
}

bool PublishedMethod::AppendParameter(SoapParameter* parameter) {
  SoapParameter** grown = new (std::nothrow) SoapParameter*[size_t(count) + 1];
  if (!grown) return false;
  for (int32_t i = 0; i < count; ++i) grown[i] = parameters[i];
  grown[count] = parameter;
  delete[] parameters;
  parameters = grown;
  ++count;
  return true;
}

void PublishedMethod::ClearParameters() {
  hasDocumentation = false;
  documentation.clear();
  for (int32_t i = 0; i < count; ++i) delete parameters[i];
  delete[] parameters;
  parameters = nullptr;
  count = 0;
  cursor = 0;
}

void PublishedMethod::SetName(ConstStringPtr text) { name = FromPString(text, 255); }

SoapParameter* PublishedMethod::FindByDollar(int16_t n) const {
  for (int32_t i = 0; i < count; ++i)
    if (parameters[i]->dollar == n) return parameters[i];
  return nullptr;
}

SoapParameter* PublishedMethod::FindInputBySoapName(const char* soapName) const {
  const std::string wanted(soapName);
  for (int32_t i = 0; i < count; ++i)
    if (parameters[i]->direction == kSoapDirectionIn && SameSoapName(parameters[i]->GetSoapName(), wanted))
      return parameters[i];
  return nullptr;
}

SoapParameter* PublishedMethod::FindOrAddBySoapName(ConstStringPtr soapName) {
  const std::string wanted = FromPString(soapName, kDeclaredTextMax);
  for (int32_t i = 0; i < count; ++i)
    if (SameSoapName(parameters[i]->GetSoapName(), wanted)) return parameters[i];
  SoapParameter* p = NewParameter();
  if (p) p->SetSoapName(soapName);
  return p;
}

int16_t PublishedMethod::HighestInputNumber() const {
  int16_t highest = 0;
  for (int32_t i = 0; i < count; ++i)
    if (parameters[i]->IsInputBoundToDollar() && parameters[i]->dollar > highest) highest = parameters[i]->dollar;
  return highest;
}

SoapParameter* PublishedMethod::First() {
  cursor = 0;
  return Next();
}

SoapParameter* PublishedMethod::Next() {
  if (cursor >= count) return nullptr;
  return parameters[cursor++];
}

void PublishedMethod::ReadDeclarations(Handle body) {
  if (!body || !*body) return;
  const int32_t size = HandleByteSize(body);
  int32_t at = 0;
  std::string text;
  for (;;) {
    if (!NextBodyText(reinterpret_cast<const uint8_t*>(*body), size, &at, &text) || text.empty()) return;
    if (text != "IN" && text != "OUT") continue;  // not where a parameter starts
    const int32_t direction = text == "OUT" ? kSoapDirectionOut : kSoapDirectionIn;
    std::string soapName, variable, tag;
    if (!NextBodyText(reinterpret_cast<const uint8_t*>(*body), size, &at, &soapName)) return;
    Str255 name;
    ToPString(soapName, name);
    SoapParameter* p = FindOrAddBySoapName(name);
    if (!p) return;
    p->SetDirection(direction);
    if (!NextBodyText(reinterpret_cast<const uint8_t*>(*body), size, &at, &variable)) return;
    ToPString(variable, name);
    p->SetVariableName(name);
    if (!NextBodyText(reinterpret_cast<const uint8_t*>(*body), size, &at, &tag)) return;
    ToPString(tag, name);
    p->SetTag(uint8_t(PStrToLong(name)));
  }
}

void PublishedMethod::LoadDeclarations() {
  Handle body = InStructure([this] { return RFGetResource(kDeclarationsType, id, true); });
  if (body) ReadDeclarations(body);
}

Handle PublishedMethod::BuildDeclarations() const {
  std::string body;
  for (int32_t i = 0; i < count; ++i) {
    const SoapParameter* p = parameters[i];
    body += p->direction == kSoapDirectionOut ? "OUT" : "IN";
    body.push_back('\0');
    body += p->GetSoapName().substr(0, kDeclaredTextMax);
    body.push_back('\0');
    body += p->GetVariableName().substr(0, kDeclaredTextMax);
    body.push_back('\0');
    body += std::to_string(int(p->tag));
    body.push_back('\0');
  }
  body.push_back('\0');
  Handle h = AllocHandle(int32_t(body.size()));
  if (h) std::memcpy(*h, body.data(), body.size());
  return h;
}

OSErr PublishedMethod::WriteDeclarations() const {
  Handle body = BuildDeclarations();
  if (!body) return LastMemoryError();
  const int32_t size = HandleByteSize(body);
  const int16_t methodId = id;
  return InStructure([&]() -> OSErr {
    Handle existing = RFGetResourceQuiet(kDeclarationsType, methodId);
    if (existing) {
      ResizeHandle(existing, size);
      if (LastMemoryError() != 0) {
        const OSErr err = LastMemoryError();
        FreeHandle(body);
        return err;
      }
      std::memcpy(*existing, *body, size_t(size));
      FreeHandle(body);
      return RFChangedResource(existing);
    }
    const OSErr err = RFAddResource(body, kDeclarationsType, methodId);
    if (err != 0) {
      FreeHandle(body);
      return err;
    }
    return RFChangedResource(body);
  });
}

// --- PublishedMethodTable -------------------------------------------------------

PublishedMethodTable::PublishedMethodTable() { ResetArrayTags(); }

OSErr WritePublishedDeclarations(int16_t methodId, ConstStringPtr name) {
  PublishedMethodTable reader;
  PublishedMethod method;
  method.id = methodId;
  method.SetName(name);
  reader.ReadMethodDeclarations(&method, false);
  return method.WriteDeclarations();
}

PublishedMethodTable::~PublishedMethodTable() {
  for (PublishedMethod*& head : buckets) {
    while (head) {
      PublishedMethod* next = head->next;
      delete head;
      head = next;
    }
  }
}

PublishedMethod* PublishedMethodTable::Find(int16_t id, PublishedMethod** previous) const {
  PublishedMethod* before = nullptr;
  for (PublishedMethod* m = buckets[(id < 0 ? -int32_t(id) : id) % kPublishedBuckets]; m; m = m->next) {
    if (m->id == id) {
      if (previous) *previous = before;
      return m;
    }
    before = m;
  }
  if (previous) *previous = nullptr;
  return nullptr;
}

int32_t PublishedMethodTable::Insert(PublishedMethod* method) {
  Remove(method->id);
  const int32_t bucket = (method->id < 0 ? -int32_t(method->id) : method->id) % kPublishedBuckets;
  method->next = buckets[bucket];
  buckets[bucket] = method;
  return bucket;
}

void PublishedMethodTable::Remove(int16_t id) {
  PublishedMethod* previous = nullptr;
  PublishedMethod* m = Find(id, &previous);
  if (!m) return;
  if (previous) previous->next = m->next;
  else buckets[(id < 0 ? -int32_t(id) : id) % kPublishedBuckets] = m->next;
  delete m;
}

int32_t PublishedMethodTable::NextWithAttributes(int32_t from, uint8_t attributes, bool checkName) {
  MethodEntry entry;
  for (int32_t n = from; n <= ProjectMethodCount; ++n) {
    if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) return -1;
    if ((entry.attributes & attributes) != attributes) continue;
    if (checkName && !IsXmlName(entry.name)) {
      if (logging) {
        wsdlErrorLog += "\tThe method \"" + FromPString(entry.name, 31) +
                        "\" could not be published because its name is not conform to the XML specs for tags.\n";
      }
      continue;
    }
    return n;
  }
  return -1;
}

int32_t PublishedMethodTable::FirstPublished() {
  publishedCursor = NextWithAttributes(1, kMethodWebService, false);
  return publishedCursor;
}

int32_t PublishedMethodTable::NextPublished() {
  if (publishedCursor < 0) return -1;
  publishedCursor = NextWithAttributes(publishedCursor + 1, kMethodWebService, false);
  return publishedCursor;
}

int32_t PublishedMethodTable::FirstWsdlMethod() {
  wsdlCursor = NextWithAttributes(1, kMethodWebService | kMethodInWsdl, true);
  return wsdlCursor;
}

int32_t PublishedMethodTable::NextWsdlMethod() {
  if (wsdlCursor < 0) return -1;
  wsdlCursor = NextWithAttributes(wsdlCursor + 1, kMethodWebService | kMethodInWsdl, true);
  return wsdlCursor;
}

PublishedMethod* PublishedMethodTable::FindByName(const char* text) const {
  const std::string wanted(text);
  for (PublishedMethod* head : buckets)
    for (PublishedMethod* m = head; m; m = m->next)
      if (SameSoapName(m->name, wanted)) return m;
  return nullptr;
}

void PublishedMethodTable::ReadMethodDeclarations(PublishedMethod* method, bool write) {
  int16_t blocks = 0;
  Handle table = LoadFormCCQZ(method->id, &blocks, nullptr);
  if (table) {
    Handle* streams = reinterpret_cast<Handle*>(*table);
    for (int16_t i = 0; i < blocks; ++i)
      if (streams[i]) ReadDeclarationStatement(method, streams[i]);
    MemDisposeHandleList(&table, &blocks);
  }
  if (!write) return;
  // The table's own write is not news to its listener: hearing it would
  // read a half-stored description back, or rebuild the entry without end.
  ++writing;
  // The declarations go to the structure on its next write; the reply does not wait for it.
  (void)method->WriteDeclarations();
  --writing;
}

PublishedMethod* PublishedMethodTable::BuildFromText(int16_t id, ConstStringPtr methodName, bool write) {
  PublishedMethod* m = new PublishedMethod;
  if (!m) return nullptr;
  m->id = id;
  m->SetName(methodName);
  ReadMethodDeclarations(m, write);
  Insert(m);
  return m;
}

void PublishedMethodTable::LoadAll() {
  MethodEntry entry;
  for (int32_t n = FirstPublished(); n > 0; n = NextPublished()) {
    if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) break;
    PublishedMethod* m = new PublishedMethod;
    if (!m) continue;
    m->id = entry.id;
    m->SetName(entry.name);
    m->LoadDeclarations();
    Insert(m);
  }
}

void PublishedMethodTable::MethodChanged(int16_t id, bool write) {
  const int16_t n = FindMethodById(ProjectMethods, id);
  MethodEntry entry;
  if (n <= 0 || !GetMethodEntry(ProjectMethods, n, &entry) || !(entry.attributes & kMethodWebService)) {
    Remove(id);
    return;
  }
  if (PublishedMethod* m = Find(id, nullptr)) {
    m->ClearParameters();
    m->SetName(entry.name);
    ReadMethodDeclarations(m, write);
    return;
  }
  BuildFromText(id, entry.name, write);
}

void PublishedMethodTable::RefreshFromText(int32_t index, bool write) {
  MethodEntry entry;
  if (GetMethodEntry(ProjectMethods, int16_t(index), &entry)) MethodChanged(entry.id, write);
}

void PublishedMethodTable::Refresh(int16_t id) {
  const int16_t n = FindMethodById(ProjectMethods, id);
  MethodEntry entry;
  if (n <= 0 || !GetMethodEntry(ProjectMethods, n, &entry) || !(entry.attributes & kMethodWebService)) {
    Remove(id);
    return;
  }
  if (PublishedMethod* m = Find(id, nullptr)) {
    m->ClearParameters();
    m->SetName(entry.name);
    m->LoadDeclarations();
    return;
  }
  BuildFromText(id, entry.name, true);
}

bool PublishedMethodTable::CollectWsdlTypes() {
  wsdlErrorLog.clear();
  logging = 1;
  MethodEntry entry;
  for (int32_t n = FirstWsdlMethod(); n > 0; n = NextWsdlMethod()) {
    if (!GetMethodEntry(ProjectMethods, int16_t(n), &entry)) break;
    PublishedMethod* m = Find(entry.id, nullptr);
    if (!m) continue;
    for (SoapParameter* p = m->First(); p; p = m->Next()) AddArrayTag(p->tag);
  }
  logging = 0;
  return !wsdlErrorLog.empty();
}

uint8_t PublishedMethodTable::AddArrayTag(uint8_t tag) {
  for (int32_t i = 0; i < kArrayTagSlots; ++i) {
    if (arrayTags[i] == tag) return tag;
    if (arrayTags[i] == kFreeArrayTagSlot) {
      arrayTags[i] = tag;
      return kFreeArrayTagSlot;
    }
  }
  return tag;  // the set is full: the tag is not recorded
}

void PublishedMethodTable::ResetArrayTags() { std::memset(arrayTags, kFreeArrayTagSlot, sizeof arrayTags); }

// --- The database's table -------------------------------------------------------

bool IsXmlName(ConstStringPtr name) {
  if (name[0] == 0) return false;
  for (int32_t i = 1; i <= name[0]; ++i) {
    const uint8_t c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (i == 1 && !letter) return false;
    // Bytes above 127 belong to double-byte or accented characters: refused.
    if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

void CreatePublishedMethodTable() {
  DisposePublishedMethodTable();
  gPublishedMethods = new PublishedMethodTable;
  if (gPublishedMethods) gPublishedMethods->LoadAll();
}

void DisposePublishedMethodTable() {
  delete gPublishedMethods;
  gPublishedMethods = nullptr;
}

void RefreshPublishedMethod(int32_t method, int32_t) {
  if (!gPublishedMethods || method < INT16_MIN || method > INT16_MAX) return;
  gPublishedMethods->Refresh(int16_t(method));
}

void OnDeclarationsResourceChanged(ResType type, int16_t id, int16_t kind) {
  if (type != kDeclarationsType || !gPublishedMethods || gPublishedMethods->writing) return;
  if (kind == 3) gPublishedMethods->Remove(id);
  else gPublishedMethods->Refresh(id);
}

char* ReadMethodComment(int16_t id) {
  Handle comment = InStructure([id] { return RFGetResource(kMethodCommentType, id, true); });
  if (!comment || !*comment) return nullptr;
  const int32_t size = HandleByteSize(comment);
  const void* zero = std::memchr(*comment, 0, size_t(size));
  const int32_t length = zero ? int32_t(static_cast<const char*>(zero) - *comment) : size;
  if (length == 0) return nullptr;
  char* text = new (std::nothrow) char[size_t(length) + 1];
  if (!text) return nullptr;
  std::memcpy(text, *comment, size_t(length));
  text[length] = 0;
  return text;
}
