#include "shell/start/demo_database.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/resources/res_access.h"
#include "language/parser/formula_parse.h"
#include "language/tokens/method_store.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"

namespace {

struct DemoField {
  const char* name;
  uint8_t type;
  int16_t relatedTable;  // 0: none; the related field is the table's first
};
struct DemoTable {
  const char* name;
  std::vector<DemoField> fields;
};
struct DemoMethod {
  const char* name;
  const char* text;  // lines end with "\r"
};

const DemoTable kTables[] = {
    {"Customers", {{"Id", kFieldLongint, 0}, {"Name", kFieldAlpha, 0}, {"City", kFieldAlpha, 0}}},
    {"Orders", {{"Number", kFieldLongint, 0}, {"Customer", kFieldLongint, 1}, {"Amount", kFieldReal, 0}}},
};

const DemoMethod kMethods[] = {
    {"Sum_to", "$sum:=0\r$i:=1\rWhile ($i<=$1)\r$sum:=$sum+$i\r$i:=$i+1\rEnd while\r$0:=$sum\r"},
    {"Order_tax", "$0:=$1*0.2\r"},
    {"Greeting", "$0:=\"Welcome to the QZ Server demo\"\r"},
};

struct Customer {
  int32_t id;
  const char* name;
  const char* city;
};
const Customer kCustomers[] = {{1, "Ada Lovelace", "London"}, {2, "Blaise Pascal", "Paris"}, {3, "Carl Gauss", "Brunswick"}};
struct Order {
  int32_t number;
  int32_t customer;
  double amount;
};
const Order kOrders[] = {{1001, 1, 120.5}, {1002, 1, 80.0}, {1003, 2, 42.25}, {1004, 3, 310.0}, {1005, 3, 15.75}};

void SetTableName(int16_t table, const char* name) {
  const size_t n = std::min<size_t>(std::strlen(name), kTableNameSize - 1);
  uint8_t* at = reinterpret_cast<uint8_t*>(*TableNames) + kTableNameSize * (table - 1);
  std::memset(at, 0, kTableNameSize);
  at[0] = uint8_t(n);
  std::memcpy(at + 1, name, n);
}

OSErr AddTables() {
  for (int16_t t = 1; t <= int16_t(std::size(kTables)); ++t) {
    Handle d = nullptr;
    OSErr err = CreateTable(&d, Rect{0, 0, 0, 0});
    if (err != 0) return err;
    for (const DemoField& f : kTables[t - 1].fields) {
      const int16_t field = AppendFieldDescriptor(d, f.name, f.type, f.type == kFieldAlpha ? 40 : 0);
      if (f.relatedTable != 0) {
        FieldSet16(d, field, kFieldRelatedTable, f.relatedTable);
        FieldSet16(d, field, kFieldRelatedField, 1);
      }
    }
    ComputeFieldOffsets(d);
    if (HandleByteSize(TableNames) < kTableNameSize * t) return kStructureDamaged;
    SetTableName(t, kTables[t - 1].name);
  }
  // The web server starts with the database, on a port that needs no privilege.
  StoreLE16(*StructureHeader + kHeaderWebPort, kDemoWebPort);
  (*StructureHeader)[kHeaderWebAutoStart] = 1;
  return SaveTableDefinitions(0);
}

OSErr AddMethods() {
  std::string list;
  for (const DemoMethod& m : kMethods) {
    Handle statements = nullptr;
    std::vector<LineProblem> problems;
    OSErr err = ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(m.text), int32_t(std::strlen(m.text)),
                                &statements, &problems);
    if (err == 0 && !problems.empty()) err = -1;
    int16_t id = 0;
    if (err == 0) {
      err = SaveFormCCQZ(StructureFileRefNum, &id, statements, int16_t(StatementCount(statements)), nullptr);
    }
    if (statements) DisposeStatementBlocks(statements);
    if (err != 0) return err;
    std::string entry(kMethodEntrySize, '\0');
    entry[0] = char(std::strlen(m.name));
    std::memcpy(&entry[1], m.name, std::strlen(m.name));
    StoreLE16(&entry[32], uint16_t(id));
    list += entry;
  }
  CurrentFile use(StructureFileRefNum);
  Handle h = AllocHandle(int32_t(list.size()));
  if (h == nullptr) return -108;
  std::memcpy(*h, list.data(), list.size());
  OSErr err = RFAddResource(h, kMethodListType, 0);
  return err != 0 ? err : RFUpdateFile(StructureFileRefNum);
}

OSErr Save(int16_t table, const StoredRecordImage& image) {
  std::vector<uint8_t> form;
  OSErr err = EncodeStoredRecord(image, &form);
  int32_t record = kNewRecord;
  return err != 0 ? err : SaveStoredForm(table, &record, form.data(), int32_t(form.size()));
}

OSErr AddRecords() {
  for (const Customer& c : kCustomers) {
    OSErr err = Save(1, {{StoredField::Longint(c.id), StoredField::Alpha(c.name), StoredField::Alpha(c.city)}});
    if (err != 0) return err;
  }
  for (const Order& o : kOrders) {
    OSErr err =
        Save(2, {{StoredField::Longint(o.number), StoredField::Longint(o.customer), StoredField::Real(o.amount)}});
    if (err != 0) return err;
  }
  return 0;
}

}  // namespace

OSErr DemoDatabaseSpecs(const char* windowsFolder, FileSpec* structure, FileSpec* data) {
  std::string folder(windowsFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  OSErr err = SpecFromNativePath((folder + kDemoStructureName).c_str(), structure);
  if (err != 0 && err != -43) return err;
  err = SpecFromNativePath((folder + kDemoDataName).c_str(), data);
  return err == -43 ? 0 : err;
}

OSErr CreateDemoDatabase(const char* windowsFolder) {
  FileSpec structure, data;
  OSErr err = DemoDatabaseSpecs(windowsFolder, &structure, &data);
  if (err != 0) return err;
  std::string path;
  if (NativePathOfSpec(&structure, &path) == 0 && access(path.c_str(), F_OK) == 0) return 0;
  err = CreateStructureFile(&structure);
  if (err != 0) return err;
  err = AddTables();
  if (err == 0) err = AddMethods();
  if (err == 0) err = storage::CreateDataStorage(&data, storage::StorageOptions{});
  if (err == 0) {
    err = OpenDataDirectory();
    if (err == 0) err = AddRecords();
    CloseDataDirectory();
    const OSErr closed = storage::CloseDataStorage(false);
    if (err == 0) err = closed;
  }
  const OSErr closed = CloseStructureFile();
  if (err == 0) err = closed;
  // A half-made demo would be taken for a finished one at the next start.
  if (err != 0) {
    std::string dataPath;
    if (NativePathOfSpec(&data, &dataPath) == 0) unlink(dataPath.c_str());
    unlink(path.c_str());
  }
  return err;
}
