#include "debugger/method_location.h"

#include <cstring>

#include "debugger/debug_manager.h"
#include "debugger/pstring_text.h"
#include "debugger/structure_lists.h"
#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"

namespace {

constexpr int16_t kHiddenTexts = 444;
constexpr int16_t kDatabaseMethodNames = 405;
// The separator of form and object labels is item 6 of the trace texts.
constexpr int16_t kTraceTextList = 870;
constexpr ResType kCodeType = FourCC("CCQZ");

void AppendText(StringPtr out, ConstStringPtr text) { AppendPString(out, text, 255); }

void Separator(StringPtr out) {
  Str255 separator;
  GetIndexedString(separator, kTraceTextList, 6);
  if (separator[0] == 0) {
    separator[0] = 1;
    separator[1] = ':';
  }
  AppendText(out, separator);
}

const uint8_t kUnknown[] = "\x02??";

OSErr ReadTable(ItemStream* stream, LocationTable* table) {
  *table = LocationTable{};
  OSErr err = stream->ReadShort(&table->table);
  if (err != 0 || table->table == 0) return err;
  if ((err = stream->ReadShort(&table->field)) != 0) return err;
  if ((err = stream->ReadShort(&table->pathLength)) != 0) return err;
  if (table->pathLength < 0 || table->pathLength > 5) {
    table->pathLength = 0;
    return -1;
  }
  for (int16_t i = 0; i < table->pathLength; ++i)
    if ((err = stream->ReadShort(&table->path[i])) != 0) return err;
  return 0;
}

OSErr WriteTable(ItemStream* stream, const LocationTable& table) {
  OSErr err = stream->WriteShort(&table.table);
  if (err != 0 || table.table == 0) return err;
  if ((err = stream->WriteShort(&table.field)) != 0) return err;
  if ((err = stream->WriteShort(&table.pathLength)) != 0) return err;
  for (int16_t i = 0; i < table.pathLength; ++i)
    if ((err = stream->WriteShort(&table.path[i])) != 0) return err;
  return 0;
}

void AppendTableName(StringPtr out, int16_t table) {
  Str255 name = {0};
  if (table > 0 && StructureHeader != nullptr && table <= TableCount()) TableName(table, name);
  AppendText(out, name);
}

}  // namespace

OSErr MethodLocation::ReadFromItemStream(ItemStream* stream) {
  OSErr err = stream->ReadShort(&methodNumber_);
  int16_t kind = kind_;
  if (err == 0) err = stream->ReadShort(&kind);
  return err;
}

OSErr MethodLocation::WriteToItemStream(ItemStream* stream) const {
  OSErr err = stream->WriteShort(&methodNumber_);
  if (err == 0) err = stream->WriteShort(&kind_);
  return err;
}

bool MethodLocation::IsSame(MethodLocation* other) {
  if (other == nullptr) return false;
  Resolve();
  other->Resolve();
  return kind_ == other->kind_ && methodNumber_ == other->methodNumber_;
}

void MethodLocation::FinishLabel(StringPtr out, int16_t maxLength, bool skipVisibility, ConstStringPtr text) const {
  out[0] = 0;
  if (!skipVisibility && StructureHeader != nullptr && methodNumber_ > 0 &&
      !ModuleObjectVisible(kCodeType, methodNumber_)) {
    Str255 hidden;
    GetIndexedString(hidden, kHiddenTexts, 1);
    CopyPString(out, hidden, maxLength);
    return;
  }
  CopyPString(out, text, maxLength);
}

ProjectMethodLocation::ProjectMethodLocation(int16_t number, bool isId) : MethodLocation(kLocationProject) {
  name_[0] = 0;
  if (isId) {
    methodNumber_ = number;
    return;
  }
  // A frame pushed for every call: its id is the list entry's, its name is
  // read when someone asks for it.
  if (number < 1 || !MethodEntryId(ProjectMethods, number, &methodNumber_)) {
    std::memcpy(name_, kUnknown, 3);
    methodNumber_ = 0;
    resolved_ = true;
  }
}

bool ProjectMethodLocation::Resolve() {
  if (resolved_) return true;
  int16_t number = FindMethodById(ProjectMethods, methodNumber_);
  MethodEntry entry;
  if (number < 1 || !GetMethodEntry(ProjectMethods, number, &entry)) return false;
  CopyPString(name_, entry.name, 31);
  resolved_ = true;
  return true;
}

void ProjectMethodLocation::GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) {
  out[0] = 0;
  if (!Resolve()) return;
  FinishLabel(out, maxLength, skipVisibility, name_);
}

FormMethodLocation::FormMethodLocation(int16_t table, int16_t formId, ConstStringPtr formName)
    : MethodLocation(kLocationForm) {
  table_.table = table;
  formId_ = formId;
  if (formName != nullptr)
    CopyPString(formName_, formName, 31);
  else
    std::memcpy(formName_, kUnknown, 3);
}

OSErr FormMethodLocation::ReadFromItemStream(ItemStream* stream) {
  OSErr err = MethodLocation::ReadFromItemStream(stream);
  if (err == 0) err = ReadTable(stream, &table_);
  if (err == 0) err = stream->ReadShort(&formId_);
  return err;
}

OSErr FormMethodLocation::WriteToItemStream(ItemStream* stream) const {
  OSErr err = MethodLocation::WriteToItemStream(stream);
  if (err == 0) err = WriteTable(stream, table_);
  if (err == 0) err = stream->WriteShort(&formId_);
  return err;
}

bool FormMethodLocation::Resolve() {
  if (formName_[0] != 0) return true;
  if (formId_ == 0 || table_.table <= 0 || StructureHeader == nullptr || table_.table > TableCount()) return false;
  Handle forms = TableFormList(TableDescriptorOf(table_.table));
  FormListEntry entry;
  for (int16_t form = 1; form <= FormListCount(forms); ++form) {
    if (!GetFormListEntry(forms, form, &entry) || entry.resource != formId_) continue;
    CopyPString(formName_, entry.name, 31);
    if (kind_ == kLocationForm) methodNumber_ = entry.method;
    return true;
  }
  return false;
}

void FormMethodLocation::GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) {
  Resolve();
  Str255 text = {0};
  AppendTableName(text, table_.table);
  Separator(text);
  AppendText(text, formName_);
  FinishLabel(out, maxLength, skipVisibility, text);
}

ObjectMethodLocation::ObjectMethodLocation(int16_t table, int16_t formId, ConstStringPtr formName,
                                           ConstStringPtr objectName, int16_t methodId)
    : FormMethodLocation(table, formId, formName) {
  kind_ = kLocationObject;
  methodNumber_ = methodId;
  objectName_[0] = 0;
  if (objectName != nullptr) CopyPString(objectName_, objectName, 63);
}

OSErr ObjectMethodLocation::ReadFromItemStream(ItemStream* stream) {
  OSErr err = FormMethodLocation::ReadFromItemStream(stream);
  if (err == 0) err = stream->ReadPString(objectName_, 63);
  return err;
}

OSErr ObjectMethodLocation::WriteToItemStream(ItemStream* stream) const {
  OSErr err = FormMethodLocation::WriteToItemStream(stream);
  if (err == 0) err = stream->WritePString(objectName_);
  return err;
}

void ObjectMethodLocation::GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) {
  Resolve();
  Str255 text = {0};
  AppendTableName(text, table_.table);
  Separator(text);
  AppendText(text, formName_);
  Separator(text);
  AppendText(text, objectName_);
  FinishLabel(out, maxLength, skipVisibility, text);
}

TableMethodLocation::TableMethodLocation(int16_t table, int16_t kind) : MethodLocation(kind, table) {
  table_.table = table;
}

OSErr TableMethodLocation::ReadFromItemStream(ItemStream* stream) {
  OSErr err = MethodLocation::ReadFromItemStream(stream);
  if (err == 0) err = ReadTable(stream, &table_);
  return err;
}

OSErr TableMethodLocation::WriteToItemStream(ItemStream* stream) const {
  OSErr err = MethodLocation::WriteToItemStream(stream);
  if (err == 0) err = WriteTable(stream, table_);
  return err;
}

bool TableMethodLocation::Resolve() {
  if (kind_ == kLocationTrigger) methodNumber_ = table_.table;
  return true;
}

void TableMethodLocation::GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) {
  Str255 text = {0};
  AppendTableName(text, table_.table);
  FinishLabel(out, maxLength, skipVisibility, text);
}

void TriggerLocation::GetLabel(StringPtr out, int16_t maxLength, bool skipVisibility) {
  Resolve();
  Str255 text;
  GetIndexedString(text, kDebuggerTexts, 52);
  AppendTableName(text, table_.table);
  FinishLabel(out, maxLength, skipVisibility, text);
}

OSErr DatabaseMethodLocation::ReadFromItemStream(ItemStream* stream) {
  OSErr err = MethodLocation::ReadFromItemStream(stream);
  if (err == 0) err = stream->ReadShort(&number_);
  return err;
}

OSErr DatabaseMethodLocation::WriteToItemStream(ItemStream* stream) const {
  OSErr err = MethodLocation::WriteToItemStream(stream);
  if (err == 0) err = stream->WriteShort(&number_);
  return err;
}

bool DatabaseMethodLocation::Resolve() {
  methodNumber_ = 0;
  // The structure keeps six of the eight numbers; the others have no code.
  const int16_t ids[8] = {DatabaseMethodTable.startup,       DatabaseMethodTable.exit,
                          DatabaseMethodTable.connection,    DatabaseMethodTable.disconnection,
                          DatabaseMethodTable.webConnection, DatabaseMethodTable.webAuthentication,
                          0,                                 0};
  if (number_ >= 1 && number_ <= 8 && ids[number_ - 1] > 0) methodNumber_ = ids[number_ - 1];
  return true;
}

void DatabaseMethodLocation::GetLabel(StringPtr out, int16_t maxLength, bool) {
  Str255 text;
  GetIndexedString(text, kDatabaseMethodNames, int16_t(number_ + 1));
  CopyPString(out, text, maxLength);
}

void PluginFormulaLocation::GetLabel(StringPtr out, int16_t maxLength, bool) {
  Str255 text;
  GetIndexedString(text, kDebuggerTexts, 50);
  CopyPString(out, text, maxLength);
}

MethodLocation* NewMethodLocationOfKind(int16_t kind) {
  switch (kind) {
    case kLocationProject: return new ProjectMethodLocation();
    case kLocationObject: return new ObjectMethodLocation();
    case kLocationForm: return new FormMethodLocation();
    case kLocationTable: return new TableMethodLocation();
    case kLocationDatabase: return new DatabaseMethodLocation();
    case kLocationTrigger: return new TriggerLocation();
    default: return nullptr;
  }
}

OSErr ReadMethodLocation(ItemStream* stream, MethodLocation** location) {
  *location = nullptr;
  int16_t kind = 0;
  OSErr err = stream->ReadShort(&kind);
  if (err != 0) return err;
  MethodLocation* made = NewMethodLocationOfKind(kind);
  if (made == nullptr) return -1;
  err = made->ReadFromItemStream(stream);
  if (err != 0) {
    delete made;
    return err;
  }
  *location = made;
  return 0;
}

MethodLocation* FindMethodLocation(int16_t methodId, int16_t table) {
  if (table > 0 && StructureHeader != nullptr && table <= TableCount()) {
    Handle descriptor = TableDescriptorOf(table);
    if (descriptor != nullptr && DescGet16(descriptor, kDescMethodId) == methodId) return new TableMethodLocation(table);
    Handle forms = descriptor != nullptr ? TableFormList(descriptor) : nullptr;
    FormListEntry entry;
    for (int16_t form = 1; form <= FormListCount(forms); ++form) {
      if (!GetFormListEntry(forms, form, &entry) || entry.method != methodId) continue;
      FormMethodLocation* location = new FormMethodLocation(table, entry.resource, entry.name);
      location->SetMethodNumber(methodId);
      return location;
    }
    return FindObjectMethodLocation(table, methodId);
  }
  int16_t number = FindMethodById(ProjectMethods, methodId);
  if (number < 1) return nullptr;
  return new ProjectMethodLocation(number, false);
}

void ObjectMethodName(Handle object, int16_t table, StringPtr name) {
  name[0] = 0;
  if (object == nullptr) return;
  ObjectMethodReference reference;
  ObjectMethodRef(object, &reference, table);
  if (reference.kind == kObjField && reference.tableNumber > 0 && StructureHeader != nullptr &&
      reference.tableNumber <= TableCount())
    FieldNameText(TableDescriptorOf(reference.tableNumber), reference.fieldNumber, name, 63, true);
  else if (reference.kind == kObjVariable)
    CopyPString(name, reference.variableName, 63);
}

MethodLocation* FindObjectMethodLocation(int16_t table, int16_t methodId) {
  if (table <= 0 || StructureHeader == nullptr || table > TableCount()) return nullptr;
  Handle forms = TableFormList(TableDescriptorOf(table));
  FormListEntry entry;
  for (int16_t form = 1; form <= FormListCount(forms); ++form) {
    if (!GetFormListEntry(forms, form, &entry)) continue;
    // Loaded only to be searched: the caller's last loaded form stays the
    // last, and the debugger forgets the list again.
    Handle kept = LastLoadedForm;
    Handle header = LoadFormObjects(entry.resource, nullptr, true);
    LastLoadedForm = kept;
    if (header == nullptr) continue;
    Handle match = nullptr;
    ForEachFormObject(header, [&](Handle object) {
      if (match != nullptr) return;
      const uint8_t kind = ObjectHead(object)->kind;
      if ((kind == kObjField && ObjectAs<FieldObject>(object)->methodId == methodId) ||
          (kind == kObjVariable && ObjectAs<VariableObject>(object)->methodId == methodId))
        match = object;
    });
    MethodLocation* found = nullptr;
    if (match != nullptr) {
      Str255 name;
      ObjectMethodName(match, table, name);
      found = new ObjectMethodLocation(table, entry.resource, entry.name, name, methodId);
    }
    DebugFormReleased(header);
    // Freeing a list this search loaded; nothing of it is kept.
    (void)DisposeObjectList(header);
    if (found != nullptr) return found;
  }
  return nullptr;
}
