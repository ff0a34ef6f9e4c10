// Databases made from a text description: the parser's problems with their
// lines, and one description written into a folder and read back through the
// engine, the method store, the form list, the web settings and the accounts.
#include "tools/qzdb/database_description.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/engine.h"
#include "forms/loading/form_loading.h"
#include "foundation/memory/handle_list_disposal.h"
#include "foundation/memory/tagged_value.h"
#include "foundation/resources/res_access.h"
#include "foundation/resources/res_files.h"
#include "foundation/resources/res_names.h"
#include "foundation/resources/resource_values.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "platform/testkit/sandbox.h"
#include "shell/users/password_hashes.h"
#include "shell/users/user_accounts.h"
#include "tests/language/tokens/program_symbols.h"
#include "tools/formcomp/form_compiler.h"
#include "web/server/web_settings.h"
#include "web/soap/published_methods.h"

namespace {

// One faulty description with the place and the wording its problem must have. The name only
// labels a failing case.
struct BadDescription {
  const char* name;
  const char* text;
  // Counted from 1 over the whole description, blank lines and comments included.
  int32_t line;
  const char* message;  // a part of the message
};

const BadDescription kBadDescriptions[] = {
    {"no database", "table T\nend\n", 2, "names no database"},
    {"second database", "database A\ndatabase B\n", 2, "second database"},
    {"name with a slash", "database \"a/b\"\n", 1, "file name"},
    {"unknown statement", "database A\n\ncolumn X\n", 3, "unknown statement"},
    {"open quote", "database \"A\n", 1, "closing quote"},
    {"table without end", "database A\ntable T\n  field F longint\n", 2, "has no end"},
    {"end alone", "database A\nend\n", 2, "end without a block"},
    {"field outside a table", "database A\nfield F longint\n", 2, "outside a table"},
    {"unknown type", "database A\ntable T\n field F money\nend\n", 3, "unknown field type"},
    {"alpha without length", "database A\ntable T\n field F alpha\nend\n", 3, "1 to 80"},
    {"alpha too long", "database A\ntable T\n field F alpha 81\nend\n", 3, "1 to 80"},
    {"unknown option", "database A\ntable T\n field F longint sorted\nend\n", 3, "unknown field option"},
    {"picture indexed", "database A\ntable T\n field F picture indexed\nend\n", 3, "cannot be indexed"},
    {"second field", "database A\ntable T\n field F longint\n field f real\nend\n", 4, "second field"},
    {"bad relation target", "database A\ntable T\n field F longint related T\nend\n", 3, "TABLE.FIELD"},
    {"relation to nothing", "database A\ntable T\n field F longint related U.Id\nend\n", 3, "to relate to"},
    {"relation across types",
     "database A\ntable U\n field Id alpha 5\nend\ntable T\n field F longint related U.Id\nend\n", 6, "type"},
    {"second table", "database A\ntable T\nend\ntable t\nend\n", 4, "second table"},
    {"long field name", "database A\ntable T\n field ABCDEFGHIJKLMNOPQRSTUVWXYZ012345 longint\nend\n", 3, "31"},
    {"method attribute", "database A\nmethod M [fast]\nend\n", 2, "unknown method attribute"},
    {"wsdl without soap", "database A\nmethod M [wsdl]\nend\n", 2, "give soap"},
    {"method without end", "database A\nmethod M\n$0:=1\n", 2, "has no end"},
    {"form of no table", "database A\nform T \"F\"\nform \"F\"\npage 0\npage 1\nend\n", 2, "no table"},
    {"form text", "database A\ntable T\nend\nform T \"F\"\n  form \"F\"\n  page 0\n  oval\nend\n", 7, ""},
    {"unknown web setting", "database A\nweb\n WebTurbo on\nend\n", 3, "unknown web setting"},
    {"web value", "database A\nweb\n WebNoContext maybe\nend\n", 3, "number, on or off"},
    {"web port", "database A\nweb\n WebPort 70000\nend\n", 3, "1 to 65535"},
    {"user of no group", "database A\nuser Ada password \"x\" groups Staff\n", 2, "no group"},
    {"long password", "database A\nuser Ada password \"0123456789abcdef\"\n", 2, "15 characters"},
    {"second group", "database A\ngroup G\ngroup g\n", 3, "second group"},
    {"records of no table", "database A\nrecords T\nend\n", 2, "no table"},
    {"record too wide", "database A\ntable T\n field F longint\nend\nrecords T\n 1\t2\nend\n", 6, "2 values for 1"},
    {"record value", "database A\ntable T\n field F longint\nend\nrecords T\n 1\n x\nend\n", 7, "whole number"},
    {"record date", "database A\ntable T\n field D date\nend\nrecords T\n 2024-13-01\nend\n", 6, "YYYY-MM-DD"},
    {"character outside the set", "database A\ntable \"\xE8\xA1\xA8\"\nend\n", 2, "cannot hold"},
    {"record alpha", "database A\ntable T\n field N alpha 3\nend\nrecords T\n Ada L\nend\n", 6, "longer than 3"},
    {"item before its menu", "database A\nmenubar\n item X M\nend\n", 3, "before its menu"},
    {"long menu title", "database A\nmenubar\n menu ABCDEFGHIJKLMNOP\nend\n", 3, "1 to 15"},
    {"item option", "database A\nmethod M\nend\nmenubar\n menu F\n item X M later\nend\n", 6, "new-process"},
    {"item of no method", "database A\nmenubar\n menu F\n item X M\nend\n", 2, "names no method"},
    {"empty menu bar", "database A\nmenubar\nend\n", 2, "without a menu"},
    {"method of no form", "database A\nformmethod - \"F\"\nend\n", 2, "described before"},
    {"second form method",
     "database A\nform - \"F\"\nform \"F\"\npage 0\npage 1\nend\nformmethod - F\nend\nformmethod - F\nend\n", 9,
     "second method"},
};

// The parser stops at the first problem and answers false, so each case holds one line and one
// message. The message is searched for a part, which leaves the rest of its wording free.
TEST(DatabaseDescription, ProblemsNameTheirLine) {
  for (const BadDescription& c : kBadDescriptions) {
    DatabaseDescription d;
    ModelProblem problem;
    EXPECT_FALSE(ParseDatabaseDescription(c.text, &d, &problem)) << c.name;
    EXPECT_EQ(problem.line, c.line) << c.name << ": " << problem.message;
    EXPECT_NE(problem.message.find(c.message), std::string::npos) << c.name << ": " << problem.message;
  }
}

TEST(DatabaseDescription, WordsQuotesCommentsAndAttributes) {
  const char* text =
      "# a comment line\n"
      "database \"My \\\"Stock\\\"\"   # a comment after\n"
      "table \"Order lines\"\n"
      "  field \"Unit # price\" real\n"
      "  field Caf\xC3\xA9 alpha 9\n"
      "end\n"
      "method Plain\n"
      "  $0:=1 # 2\n"
      "end\n"
      "method Open soap wsdl [web] [shared]\n"
      "end\n"
      "records \"Order lines\"\n"
      "  \"1.5\"\t# the rest is a comment\n"
      "\n"
      "end\n";
  DatabaseDescription d;
  ModelProblem problem;
  ASSERT_TRUE(ParseDatabaseDescription(text, &d, &problem)) << problem.line << ": " << problem.message;
  EXPECT_EQ(d.name, "My \"Stock\"");
  ASSERT_EQ(d.model.tables.size(), 1u);
  // Inside quotes a # belongs to the name and opens no comment.
  EXPECT_EQ(d.model.tables[0].fields[0].name, "Unit # price");
  // Names and values are kept in the database's own character set.
  EXPECT_EQ(d.model.tables[0].fields[1].name, "Caf\x8E");
  ASSERT_EQ(d.model.methods.size(), 2u);
  // A method's text is the language's: "#" is its operator, not a comment.
  EXPECT_EQ(d.model.methods[0].text, "$0:=1 # 2\r");
  // Plain lacks web and so gets kMethodNoWebUrl; Open has web and is spared that bit.
  EXPECT_EQ(d.model.methods[0].attributes, kMethodNoWebUrl);
  EXPECT_EQ(d.model.methods[1].attributes, kMethodWebService | kMethodInWsdl);
  // A warning does not fail the parse; it is kept beside the finished model.
  ASSERT_EQ(d.warnings.size(), 1u);
  EXPECT_NE(d.warnings[0].find("line 10"), std::string::npos);
  ASSERT_EQ(d.model.records.size(), 1u);
  // The blank line inside the block makes no row, and the comment after the tab makes no second
  // value.
  ASSERT_EQ(d.model.records[0].rows.size(), 1u);
  EXPECT_EQ(d.model.records[0].rows[0].values, std::vector<std::string>{"1.5"});
}

// Values in a records row are separated by tabs and follow the order of the fields. The first
// customer has a lone space in the place of Photo, so that true and the date still fall on Active
// and Born. The second row stops after City, since a row may give fewer values than the table has
// fields. Ada is described before Designer, yet the accounts are numbered differently, as the
// checks further down show.
const char* kStock = R"(database "Stock"

table Customers
  field Id longint indexed unique mandatory
  field Name alpha 40 indexed
  field City alpha 40
  field Notes text
  field Photo picture
  field Active boolean
  field Born date
end
table Orders
  field Number longint indexed
  field Customer longint related Customers.Id
  field Amount real
end

method Sum_to [soap] [wsdl] [web]
  $sum:=0
  $i:=1
  While ($i<=$1)
    $sum:=$sum+$i
    $i:=$i+1
  End while
  $0:=$sum
end
method Order_tax [web]
  $0:=$1*0.2
end
method Greeting [soap]
  $0:="Hello"
end
method Hidden [invisible]
  $0:=0
end
method Counter [shared] [web]
  $0:=$1+1
end

form Customers "Entry"
  form "Entry"
  page 0
  page 1
  field fName 10 10 30 200 table 1 field 2
end
form - "About"
  form "About"
  page 0
  text - 10 10 30 200 "Stock"
  page 1
end

web
  WebNoContext off
  WebPort 8080
  vSoapServiceName "StockService"
end

group Staff
user Ada password "secret" groups Staff
user Designer password "design"

records Customers
  1	Ada Lovelace	London	note	 	true	1815-12-10
  2	Blaise Pascal	Paris
end
records Orders
  1001	1	120.5
  1002	2	80
end
)";

// Gives each test a sandbox with an existing folder C/db and clears the global state that writing
// and opening a database leaves behind. The program symbols are opened once for the whole suite
// and shared by its tests.
class DescribedDatabaseTest : public SandboxTest {
 protected:
  static void SetUpTestSuite() { programSymbols_.Open(); }
  static void TearDownTestSuite() { programSymbols_.Close(); }
  static inline ProgramSymbols programSymbols_;
  void SetUp() override {
    RFInit();
    // Set before a test writes or checks a password, so that both sides work under the same
    // setting.
    SetPasswordIterations(1000);
    // Writing a file is what brings the folder C/db into being; the file itself is not used.
    sandbox_.WriteFile("C/db/.keep", "");
  }
  // Runs also when an ASSERT has ended a test halfway, so it cannot count on the test having
  // closed its files or removed its services. The loop closes the first open resource file again
  // and again, as the list gets shorter with each close.
  void TearDown() override {
    ForgetProjectMethods();
    ReleaseUsersAndGroups();
    PasswordHashes.clear();
    InstallResourceValueServices(nullptr);
    while (RFFileCount() > 0) RFCloseFile(RFFileAt(1)->refNum, false);
    StructureFileSpec = {};
  }
  // For descriptions that must be right. A problem is recorded with its line as a test failure,
  // but the caller still gets the model and goes on.
  static DatabaseDescription Parse(const std::string& text) {
    DatabaseDescription d;
    ModelProblem problem;
    EXPECT_TRUE(ParseDatabaseDescription(text, &d, &problem)) << problem.line << ": " << problem.message;
    return d;
  }
  std::string Folder() const { return sandbox_.Path("C/db"); }
  static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
  // Turns a length-prefixed string into a std::string: byte 0 is the count, the text starts at
  // byte 1.
  static std::string Text(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }
  // Takes the Windows spelling of a path, while Folder and sandbox_.Path give the host's;
  // C:\db\Stock.QZB and C/db/Stock.QZB in the sandbox are the same file.
  static FileSpec Spec(const std::string& windows) {
    FileSpec spec;
    EXPECT_EQ(SpecFromNativePath(windows.c_str(), &spec), 0);
    return spec;
  }
};

// Follows one database from text to files and back. The structure file has to be open before
// methods, forms, settings and accounts are read from it, and it stays open while the data file is
// in use. Tables, fields and methods are numbered from 1 in the order of the description.
TEST_F(DescribedDatabaseTest, WrittenAndReadBackThroughTheEngine) {
  const DatabaseDescription d = Parse(kStock);
  ModelProblem problem;
  // The false refuses to replace files that exist already; the folder is empty of them here.
  ASSERT_TRUE(WriteDescribedDatabase(d, Folder(), false, &problem)) << problem.line << ": " << problem.message;
  struct stat info;
  ASSERT_EQ(stat(sandbox_.Path("C/db/Stock.QZB").c_str(), &info), 0);
  // The mask 0077 covers the rights of group and others, so only the owner may have access.
  EXPECT_EQ(info.st_mode & 0077, 0u);

  FileSpec structure = Spec("C:\\db\\Stock.QZB");
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  ASSERT_EQ(TableCount(), 2);
  Str255 name;
  TableName(2, name);
  EXPECT_EQ(Text(name), "Orders");
  Handle customers = TableDescriptorOf(1);
  ASSERT_EQ(DescriptorFieldCount(customers), 7);
  EXPECT_EQ(FieldTypeOf(customers, 2), kFieldAlpha);
  EXPECT_EQ(FieldGet16(customers, 2, kFieldAlphaLength), 40);
  EXPECT_EQ(FieldTypeOf(customers, 7), kFieldDate);
  // The flag word is compared as a whole, so a flag too many fails as well as a missing one. The
  // cast keeps a set top bit from turning the value negative.
  EXPECT_EQ(uint16_t(FieldGet16(customers, 1, kFieldFlags)), kFieldIndexed | kFieldUnique | kFieldMandatory);
  // Orders.Customer points to Customers.Id, which is stored as table 1 and field 1.
  EXPECT_EQ(FieldGet16(TableDescriptorOf(2), 2, kFieldRelatedTable), 1);
  EXPECT_EQ(FieldGet16(TableDescriptorOf(2), 2, kFieldRelatedField), 1);
  EXPECT_EQ(WebPort(), 8080);
  // The description does not mention automatic start, and yet it must be on.
  EXPECT_TRUE(WebAutoStart());

  // Methods and their attribute bytes.
  ASSERT_EQ(LoadProjectMethods(), 0);
  ASSERT_EQ(ProjectMethodCount, 5);
  // In the order Sum_to, Order_tax, Greeting, Hidden, Counter. Only soap, wsdl and the lack of web
  // show in the byte: Hidden has just the bit for its missing web, and Counter, shared and web,
  // has 0.
  const uint8_t expected[] = {kMethodWebService | kMethodInWsdl, 0, kMethodWebService | kMethodNoWebUrl,
                              kMethodNoWebUrl, 0};
  for (int16_t n = 1; n <= 5; ++n) {
    MethodEntry entry;
    ASSERT_TRUE(GetMethodEntry(ProjectMethods, n, &entry));
    EXPECT_EQ(entry.attributes, expected[n - 1]) << Text(entry.name);
  }
  MethodEntry sum;
  ASSERT_TRUE(GetMethodEntry(ProjectMethods, 1, &sum));
  EXPECT_EQ(Text(sum.name), "Sum_to");
  int16_t count = 0;
  Handle code = LoadFormCCQZ(sum.id, &count, nullptr);
  ASSERT_NE(code, nullptr);
  // Sum_to has seven lines of text, from $sum:=0 to $0:=$sum, and the count must match them.
  EXPECT_EQ(count, 7);
  // The loaded code belongs to the caller, who gives it back together with its count.
  MemDisposeHandleList(&code, &count);

  // The table form in the form list, the project form by its name; both the
  // form compiler's bytes.
  Handle list = TableFormList(customers);
  ASSERT_EQ(FormListCount(list), 1);
  FormListEntry entry;
  ASSERT_TRUE(GetFormListEntry(list, 1, &entry));
  EXPECT_EQ(Text(entry.name), "Entry");
  // The only form of the table is also its default for input.
  EXPECT_EQ(DefaultInputForm(list), 1);
  {
    // The lookups below search the current resource file, so the structure file is made current
    // for the length of this block.
    CurrentFile use(StructureFileRefNum);
    Handle form = RFGetResource(kFormResourceType, entry.resource, true);
    ASSERT_NE(form, nullptr);
    // The stored resource must equal the bytes the parser got from the form compiler, with nothing
    // added or lost.
    EXPECT_EQ(std::vector<uint8_t>(*form, *form + HandleByteSize(form)), d.forms[0].bytes);
    // The length byte is a literal of its own because a hex escape takes in as many hex digits as
    // follow: in "\x05About" the A and b would become part of the number.
    EXPECT_NE(RFGetNamedResourceID(kFormResourceType, reinterpret_cast<ConstStringPtr>("\x05" "About"), false), 0);
  }

  // The web settings as the web server reads them.
  ResourceValueServices values{};
  values.structureFile = [] { return StructureFileRefNum; };
  InstallResourceValueServices(&values);
  // Set to the opposite of what the description says, so that a 0 afterwards proves the load wrote
  // the value.
  WebNoContext = 1;
  LoadWebSettings();
  EXPECT_EQ(WebNoContext, 0);
  EXPECT_EQ(Text(vSoapServiceName), "StockService");
  WebNoContext = 1;
  LoadWebSettings();  // settings of other tests come back to their defaults
  // Taken out before the local values goes out of scope; settings read after this no longer reach
  // the structure file.
  InstallResourceValueServices(nullptr);

  // Accounts: Designer is user 1 with its password, Ada user 3 in Staff.
  ASSERT_EQ(ReadUsersAndGroups(0), 0);
  LoadPasswordHashes();
  const int16_t ada = LoginUserNumber(reinterpret_cast<ConstStringPtr>("\x03" "Ada"));
  EXPECT_EQ(ada, 3);
  EXPECT_TRUE(CheckAccountPassword(ada, reinterpret_cast<ConstStringPtr>("\x06" "secret")));
  // Differs from the right password only in the capital S, so case counts in passwords.
  EXPECT_FALSE(CheckAccountPassword(ada, reinterpret_cast<ConstStringPtr>("\x06" "Secret")));
  EXPECT_TRUE(CheckAccountPassword(1, reinterpret_cast<ConstStringPtr>("\x06" "design")));
  // Staff is the first group described and has number 1.
  EXPECT_TRUE(GroupContainsUser(1, ada));
  EXPECT_TRUE(PasswordSystemInUse());

  // Records and the indexes built over them.
  FileSpec data = Spec("C:\\db\\Stock.QZD");
  // Storage is opened first and the directory on top of it; closing runs the other way round, with
  // the structure file last.
  ASSERT_EQ(storage::OpenDataStorage(&data, storage::StorageOptions{}), 0);
  ASSERT_EQ(OpenDataDirectory(), 0);
  EXPECT_EQ(CountRecords(1), 2);
  EXPECT_EQ(CountRecords(2), 2);
  // Id and Name are described as indexed and have an index number from 1 up. City is not, and
  // answers -1.
  EXPECT_GE(FieldIndexNumber(1, 1), 1);
  EXPECT_GE(FieldIndexNumber(1, 2), 1);
  EXPECT_EQ(FieldIndexNumber(1, 3), -1);
  CloseDataDirectory();
  EXPECT_EQ(storage::CloseDataStorage(false), 0);
  EXPECT_EQ(CloseStructureFile(), 0);
}

// Two methods that call each other, the caller described first.
constexpr const char* kCallingMethods =
    "database S\n"
    "method Countdown [soap] [wsdl]\n"
    "  DECLARE LONGINT($0)\n"
    "  DECLARE TEXT($1)\n"
    "  $0:=Step(3)\n"
    "end\n"
    "method Step\n"
    "  If ($1>0)\n"
    "    $0:=Countdown(\"x\")\n"
    "  End if\n"
    "end\n"
    "method Quiet [soap]\n"
    "  $0:=1\n"
    "end\n";

// Countdown calls Step before Step is described, and Step calls back, so no order of the two would
// let each call find a method already written. The writing must know all names before it parses
// the first text.
TEST_F(DescribedDatabaseTest, MethodsCallEachOtherInAnyOrder) {
  const DatabaseDescription d = Parse(kCallingMethods);
  ModelProblem problem;
  ASSERT_TRUE(WriteDescribedDatabase(d, Folder(), false, &problem)) << problem.line << ": " << problem.message;
  // The names were the writing's own: none is left to the parser.
  Str255 spelled;
  EXPECT_FALSE(LookUpMethod(reinterpret_cast<ConstStringPtr>("\x04" "Step"), spelled));
}

// Each published method keeps the parameters its text declares, as saving
// it would store them; an unpublished method keeps none.
TEST_F(DescribedDatabaseTest, PublishedMethodsKeepTheirDeclaredParameters) {
  const DatabaseDescription d = Parse(kCallingMethods);
  ModelProblem problem;
  ASSERT_TRUE(WriteDescribedDatabase(d, Folder(), false, &problem)) << problem.line << ": " << problem.message;
  FileSpec structure = Spec("C:\\db\\S.QZB");
  ASSERT_EQ(OpenStructureFile(&structure), 0);
  ASSERT_EQ(LoadProjectMethods(), 0);
  ASSERT_EQ(ProjectMethodCount, 3);
  // Answers the stored declarations of method n as raw bytes, or "none" when it has no such
  // resource. This keeps a missing resource apart from a stored list that declares nothing.
  const auto declarations = [](int16_t n) {
    MethodEntry entry;
    EXPECT_TRUE(GetMethodEntry(ProjectMethods, n, &entry));
    CurrentFile use(StructureFileRefNum);
    Handle body = RFGetResource(kDeclarationsType, entry.id, true);
    // The length comes from the handle, because the body has zero bytes inside it.
    return body ? std::string(*body, size_t(HandleByteSize(body))) : std::string("none");
  };
  using namespace std::string_literals;
  // Each parameter is four zero-ended strings: direction, published name, variable and the type
  // tag in decimal. One more zero byte ends the list, so a list without parameters is that byte
  // alone. The s suffix keeps the zeros inside the literals, where a plain literal would stop at
  // the first one.
  EXPECT_EQ(declarations(1), "OUT\0Quzen_arg0\0$0\0"s + std::to_string(kTagLongint) + "\0IN\0Quzen_arg1\0$1\0"s +
                                 std::to_string(kTagText) + "\0\0"s);
  EXPECT_EQ(declarations(2), "none");
  // Published with nothing declared: no parameters.
  EXPECT_EQ(declarations(3), "\0"s);
  EXPECT_EQ(CloseStructureFile(), 0);
}

// Writes the same description three times: into a folder without these files, again without leave
// to replace, and again with it.
TEST_F(DescribedDatabaseTest, ExistingFilesAreKeptUnlessReplaced) {
  const DatabaseDescription d = Parse("database S\ntable T\n field F longint\nend\n");
  ModelProblem problem;
  ASSERT_TRUE(WriteDescribedDatabase(d, Folder(), false, &problem)) << problem.message;
  const std::string made = Sandbox::ReadFile(sandbox_.Path("C/db/S.QZB"));
  EXPECT_FALSE(WriteDescribedDatabase(d, Folder(), false, &problem));
  EXPECT_NE(problem.message.find("exists"), std::string::npos);
  // The refused writing must leave the first file byte for byte as it was.
  EXPECT_EQ(Sandbox::ReadFile(sandbox_.Path("C/db/S.QZB")), made);
  EXPECT_TRUE(WriteDescribedDatabase(d, Folder(), true, &problem)) << problem.message;
  EXPECT_TRUE(Exists(sandbox_.Path("C/db/S.QZD")));
}

// What only the writing finds stops it with the line and leaves no file.
TEST_F(DescribedDatabaseTest, AFailedWritingLeavesNothing) {
  const struct {
    const char* name;
    const char* text;
    int32_t line;
  } cases[] = {
      {"unique values twice", "database S\ntable T\n field F longint unique\nend\nrecords T\n 1\n 1\nend\n", 3},
      {"method that does not parse", "database S\nmethod M\n  $0:=1\n  $0:=(((\nend\n", 4},
      {"call of no method", "database S\nmethod M\n  $0:=Nowhere(1)\nend\nmethod N\nend\n", 3},
  };
  for (const auto& c : cases) {
    const DatabaseDescription d = Parse(c.text);
    ModelProblem problem;
    EXPECT_FALSE(WriteDescribedDatabase(d, sandbox_.Path("C/db/new"), false, &problem)) << c.name;
    EXPECT_EQ(problem.line, c.line) << c.name << ": " << problem.message;
    // The folder did not exist before the call, so a failed writing has to remove the folder it
    // made as well as the files in it.
    EXPECT_FALSE(Exists(sandbox_.Path("C/db/new"))) << c.name;
    // The cases share one test, so the reset that TearDown does has to be done here between them.
    StructureFileSpec = {};
  }
}

}  // namespace
