/*
 * Builds a small sample database in memory and has BuildDatabase write it to disk.
 * CreateDemoDatabase gets both file specifications from DemoDatabaseSpecs, stops if the structure
 * is already there, and otherwise hands DemoModel's result over. The helpers before DemoModel only
 * shorten the writing of its fields, methods and rows.
 */
#include "shell/start/demo_database.h"

#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "shell/start/database_model.h"

namespace {

FieldModel Field(const char* name, uint8_t type, const char* relatedTable = "", const char* relatedField = "") {
  FieldModel f;
  f.name = name;
  f.type = type;
  f.alphaLength = type == kFieldAlpha ? 40 : 0;
  f.relatedTable = relatedTable;
  f.relatedField = relatedField;
  return f;
}

MethodModel Method(const char* name, const char* text) {
  MethodModel m;
  m.name = name;
  m.text = text;
  return m;
}

RecordsModel Records(const char* table, std::vector<std::vector<std::string>> rows) {
  RecordsModel r;
  r.table = table;
  for (auto& values : rows) r.rows.push_back(RecordRow{std::move(values), 0});
  return r;
}

DatabaseModel DemoModel() {
  DatabaseModel model;
  model.tables = {
      {"Customers", {Field("Id", kFieldLongint), Field("Name", kFieldAlpha), Field("City", kFieldAlpha)}, 0},
      {"Orders",
       {Field("Number", kFieldLongint), Field("Customer", kFieldLongint, "Customers", "Id"), Field("Amount", kFieldReal)},
       0},
  };
  // Lines of a method's text end in \r. Sum_to adds 1 up to its argument: 4 gives 10, and 0 skips
  // the loop and gives 0.
  model.methods = {
      Method("Sum_to", "$sum:=0\r$i:=1\rWhile ($i<=$1)\r$sum:=$sum+$i\r$i:=$i+1\rEnd while\r$0:=$sum\r"),
      Method("Order_tax", "$0:=$1*0.2\r"),
      Method("Greeting", "$0:=\"Welcome to the QZ Server demo\"\r"),
  };
  // Values are text in the order of the table's fields, so order 1004 with Customer 3 relates to
  // the customer whose Id is 3.
  model.records = {
      Records("Customers", {{"1", "Ada Lovelace", "London"}, {"2", "Blaise Pascal", "Paris"}, {"3", "Carl Gauss", "Brunswick"}}),
      Records("Orders", {{"1001", "1", "120.5"}, {"1002", "1", "80"}, {"1003", "2", "42.25"}, {"1004", "3", "310"},
                         {"1005", "3", "15.75"}}),
  };
  // The web server starts with the database, on a port that needs no privilege.
  model.webPort = kDemoWebPort;
  model.webAutoStart = 1;
  return model;
}

}  // namespace

OSErr DemoDatabaseSpecs(const char* windowsFolder, FileSpec* structure, FileSpec* data) {
  std::string folder(windowsFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  OSErr err = SpecFromNativePath((folder + kDemoStructureName).c_str(), structure);
  // -43 is the Mac OS "file not found" error, which is expected here: before the first start
  // neither file exists.
  if (err != 0 && err != -43) return err;
  err = SpecFromNativePath((folder + kDemoDataName).c_str(), data);
  return err == -43 ? OSErr(0) : err;
}

OSErr CreateDemoDatabase(const char* windowsFolder) {
  FileSpec structure, data;
  OSErr err = DemoDatabaseSpecs(windowsFolder, &structure, &data);
  if (err != 0) return err;
  std::string path;
  // Only the structure is looked for. If its path cannot be had, the build goes ahead.
  if (NativePathOfSpec(&structure, &path) == 0 && access(path.c_str(), F_OK) == 0) return 0;
  ModelProblem problem;
  if (BuildDatabase(DemoModel(), structure, data, nullptr, &problem)) return 0;
  return problem.error != 0 ? OSErr(problem.error) : OSErr(-1);
}
