// QZOpen in the running QZServer: the program loads QZOpen.so from its
// plug-ins' folder, and a web method reads the plug-in's version, its
// network component and an error text through its commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testkit/outside_programs.h"
#include "tests/shell/endtoend/served_database.h"

namespace {

// A thousand records of every kind that an array holds go into arrays on
// either server, which then write the same text of them.
const std::string kKindArrays =
    "  ARRAY TEXT(aN;0)\n  ARRAY TEXT(aNo;0)\n  ARRAY REAL(aP;0)\n  ARRAY INTEGER(aC;0)\n  ARRAY LONGINT(aT;0)\n"
    "  ARRAY DATE(aD;0)\n  ARRAY LONGINT(aAt;0)\n  ARRAY BOOLEAN(aB;0)\n  ARRAY PICTURE(aPic;0)\n";
// What either server writes of them (a text holds 32000 characters at
// most): the sizes, a sum weighted by position over the numbers, dates,
// times and booleans, the texts that are not as made, and every hundredth
// record in full.
const std::string kKindArraysText =
    "  vD:=TO TEXT(Size of array(aN))+\",\"+TO TEXT(Size of array(aPic))\n  vS:=0.0\n  vOdd:=0\n  vK:=0\n"
    "  For (vI;1;Size of array(aN))\n"
    "    vS:=vS+(vI*aP{vI})+(vI*aC{vI})+(vI*(aT{vI}-100000))+(vI*(aD{vI}-!01/01/1990!))+(vI*aAt{vI})\n"
    "    If (aB{vI})\n      vS:=vS+vI\n    End if\n"
    "    If (aN{vI}#(\"N\"+TO TEXT(vI)))\n      vOdd:=vOdd+1\n    End if\n"
    "    If (aNo{vI}#(\"Note \"+TO TEXT(vI*7)))\n      vOdd:=vOdd+1\n    End if\n"
    "    vK:=vK+1\n    If (vK=100)\n      vK:=0\n"
    "      vD:=vD+\";\"+aN{vI}+\"/\"+aNo{vI}+\"/\"+TO TEXT(aP{vI})+\"/\"+TO TEXT(aC{vI})+\"/\"+TO TEXT(aT{vI})+\"/\"+TO TEXT(aD{vI})"
    "+\"/\"+TO TEXT(aAt{vI})\n    End if\n  End for\n  SEND WEB HTML(vD+\"|\"+TO TEXT(vS)+\"|\"+TO TEXT(vOdd))\n";

class QZOpenServedTest : public ServedDatabaseTest {};

TEST_F(QZOpenServedTest, AWebMethodReadsTheVersionAndTheComponent) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string plugins = PluginFolder();
  ASSERT_TRUE(std::filesystem::exists(plugins + "/QZOpen.so"));
  const std::string structure = MakeDatabase("qzopen.qzdb", "-p " + ShellWord(plugins));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/OpenInfo");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  EXPECT_EQ(reply.body, "131268609|0|1|2|TCP/IP v2003|No session with that reference\r\n") << program_.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

// The login dialog on the display: a process started over the client
// protocol asks for a login through the plug-in, which opens the database's
// own form "Login"; a name, Tab, a password and Return typed on the display
// come back to the method, and the password is in no output of the program.
TEST_F(QZOpenServedTest, TheLoginDialogOpensTheDatabasesFormAndTakesWhatIsTyped) {
  const std::string plugins = PluginFolder();
  ASSERT_TRUE(std::filesystem::exists(plugins + "/QZOpen.so"));
  ShowOnDisplay();
  ASSERT_NO_FATAL_FAILURE(Serve(MakeDatabase("qzopen_login.qzdb", "-p " + ShellWord(plugins))));
  std::unique_ptr<RawClient> client = LoggedInClient("Ada", "secret");
  ASSERT_NE(client, nullptr);
  EXPECT_GT(StartMethod(*client, "AskLogin"), 0);
  ASSERT_EQ(AwaitFile(DatabaseFile("up.txt")), "up") << program_.output();
  {
    std::ofstream input(sandbox_.Path("screen/input"), std::ios::app);
    for (const char* key : {"a", "n", "n", "TAB", "z", "q", "9", "x", "RETURN"}) input << "key " << key << "\n";
  }
  EXPECT_EQ(AwaitFile(DatabaseFile("login.txt")), "0|ann|zq9x") << program_.output();
  client.reset();
  ASSERT_NO_FATAL_FAILURE(Stop());
  EXPECT_EQ(program_.output().find("zq9x"), std::string::npos) << program_.output();
}

// Two servers: B serves the kinds database on its own ports and settings;
// a web method on A reaches it through QZOpen's commands.
TEST_F(QZOpenServedTest, AMethodOnOneServerWorksOnAnother) {
  QZ_REQUIRE_PROGRAM("/usr/bin/curl", "curl");
  const std::string plugins = PluginFolder();
  // B holds the kinds database and a method that QZOpen starts there.
  std::ifstream kindsIn(std::string(ENDTOEND_DATA_DIR) + "/kinds.qzdb");
  std::stringstream kindsText;
  kindsText << kindsIn.rdbuf();
  std::string kindsDescription = kindsText.str();
  kindsDescription.insert(kindsDescription.find("\nweb\n"),
                          "\nmethod Receive\n  DECLARE TEXT($1)\n  DECLARE LONGINT($2)\n  <>vGot:=$1+TO TEXT($2)\nend\n"
                          "\nmethod LocalGot [web]\n  SEND WEB HTML(<>vGot)\nend\n");
  // B's own users and groups, as a method there lists them.
  kindsDescription.insert(kindsDescription.find("\nweb\n"),
                          "\nmethod LocalFacts [web]\n  ARRAY TEXT(aU;0)\n  ARRAY LONGINT(aN;0)\n  GET USER LIST(aU;aN)\n"
                          "  vU:=\"\"\n  For (vI;1;Size of array(aU))\n    vU:=vU+aU{vI}+\";\"\n  End for\n"
                          "  ARRAY TEXT(aG;0)\n  GET GROUP LIST(aG;aN)\n  vG:=\"\"\n  For (vI;1;Size of array(aG))\n"
                          "    vG:=vG+aG{vI}+\";\"\n  End for\n  SEND WEB HTML(vU+\"|\"+vG)\nend\n");
  kindsDescription.insert(kindsDescription.find("\nweb\n"),
                          "\nmethod Fill [web]\n  For (vI;1;1000)\n    NEW RECORD([Kinds])\n"
                          "    [Kinds]Name:=\"N\"+TO TEXT(vI)\n    [Kinds]Notes:=\"Note \"+TO TEXT(vI*7)\n"
                          "    [Kinds]Price:=vI/8\n    [Kinds]Count:=vI-500\n    [Kinds]Total:=100000+vI\n"
                          "    [Kinds]Day:=!01/01/1990!+vI\n    [Kinds]At:=?10:00:00?+vI\n    [Kinds]Done:=vI>500\n"
                          "    SAVE RECORD([Kinds])\n  End for\n  SEND WEB HTML(\"filled\")\nend\n"
                          "\nmethod LocalArrays [web]\n  QUERY BY FORMULA([Kinds];[Kinds]Total>=100000)\n"
                          "  ORDER BY FIELDS([Kinds]Total;>)\n" + kKindArrays +
                          "  SELECTION TO ARRAY([Kinds]Name;aN;[Kinds]Notes;aNo;[Kinds]Price;aP;[Kinds]Count;aC;[Kinds]Total;aT;"
                          "[Kinds]Day;aD;[Kinds]At;aAt;[Kinds]Done;aB;[Kinds]Photo;aPic)\n" + kKindArraysText + "end\n");
  kindsDescription.replace(kindsDescription.find("user Designer"), 0, "group Clerks\n");
  kindsDescription.replace(kindsDescription.find("\"secret\"") + 8, 0, " groups Clerks");
  sandbox_.WriteFile("kinds.qzdb", kindsDescription);
  const std::string kinds = MakeDatabase(sandbox_.Path("kinds.qzdb"));
  ASSERT_FALSE(kinds.empty());
  std::filesystem::create_directories(sandbox_.Path("WindowsB"));
  std::filesystem::create_directories(sandbox_.Path("runB"));
  chmod(sandbox_.Path("runB").c_str(), 0700);
  sandbox_.WriteFile("WindowsB/QZ.INI", "[QZServer]\nPasswordIterations=1000\n");
  const uint16_t port = FreeLoopbackPort();
  const uint16_t web = FreeLoopbackPort();
  ASSERT_NE(port, 0);
  ChildProgram::Environment environment = Settings();
  for (auto& [name, value] : environment)
    if (name == "QZ_WINDIR") value = sandbox_.Path("WindowsB");
    else if (name == "XDG_RUNTIME_DIR") value = sandbox_.Path("runB");
  environment.push_back({"QZ_LISTEN_ADDRESS", "127.0.0.1"});
  environment.push_back({"QZ_CLIENT_PORT", std::to_string(port)});
  environment.push_back({"QZ_WEB_PORT", std::to_string(web)});
  ChildProgram other;
  ASSERT_TRUE(other.Start(ServedProgram("second"), {kinds}, environment));
  ASSERT_EQ(other.NumberAfter("listening on 127.0.0.1:"), port) << other.output();

  // A's description names B's address.
  std::ifstream in(std::string(ENDTOEND_DATA_DIR) + "/qzopen_client.qzdb");
  std::stringstream text;
  text << in.rdbuf();
  std::string description = text.str();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  description.insert(description.find("\nweb\n"),
                     "\nmethod RemoteArrays [web]\n  vConnection:=0\n  vE:=QZO_FindServer(2;\"@ADDRESS@\";vConnection)\n"
                     "  vS:=-1\n  vE:=vE+QZO_OpenSession(vConnection;vS;\"Ada\";\"secret\";\"desk\";\"arrays\")\n"
                     "  vF:=0\n  vE:=vE+QZO_QueryByValue(vS;1;5;\">=\";\"100000\";vF)\n"
                     "  vE:=vE+QZO_OrderByField(vS;1;5;\">\")\n" + kKindArrays +
                     "  vL:=0\n  vE:=vE+QZO_NewTransferList(vL)\n"
                     "  vE:=vE+QZO_AddTransferByName(vL;1;1;0;0;\"aN\")\n  vE:=vE+QZO_AddTransferByName(vL;1;2;0;0;\"aNo\")\n"
                     "  vE:=vE+QZO_AddTransferByName(vL;1;3;0;0;\"aP\")\n  vE:=vE+QZO_AddTransferByName(vL;1;4;0;0;\"aC\")\n"
                     "  vE:=vE+QZO_AddTransferByName(vL;1;5;0;0;\"aT\")\n  vE:=vE+QZO_AddTransferByName(vL;1;6;0;0;\"aD\")\n"
                     "  vE:=vE+QZO_AddTransferByName(vL;1;7;0;0;\"aAt\")\n  vE:=vE+QZO_AddTransferByName(vL;1;8;0;0;\"aB\")\n"
                     "  vE:=vE+QZO_AddTransferByName(vL;1;9;0;0;\"aPic\")\n  vE:=vE+QZO_SelectionToArrays(vS;vL;1)\n"
                     "  vE:=vE+QZO_CloseSession(vS;0)+QZO_ForgetServer(vConnection)\n  If (vE#0)\n"
                     "    SEND WEB HTML(\"error \"+TO TEXT(vE))\n  End if\n" + kKindArraysText + "end\n");
  for (size_t at; (at = description.find("@ADDRESS@")) != std::string::npos;) description.replace(at, 9, address);
  // A port where nothing listens.
  description.replace(description.find("@DEAD@"), 6, "127.0.0.1:" + std::to_string(FreeLoopbackPort()));
  sandbox_.WriteFile("client.qzdb", description);
  const std::string structure = MakeDatabase(sandbox_.Path("client.qzdb"), "-p " + ShellWord(plugins));
  ASSERT_NO_FATAL_FAILURE(Serve(structure));
  const WebReply reply = Fetch("/QZACTION/RemoteRoad");
  EXPECT_EQ(reply.status, 200) << reply.head << reply.body << program_.output();
  // Found, a refused password, logged in, no error on the way; one table
  // of ten fields (the real's type, the alpha's length, its index); the
  // sorted selection into arrays of four kinds, a boolean and a longint into
  // texts, a second entry for the same array refused, a range of first
  // above last emptying the arrays, a disposed list unknown; two records, one under 1 in price, both from -5 in total; sorted by name
  // descending, Blaise (record 1) at position 1, the selection's record
  // numbers in that order; a range that ends before it
  // starts refused (its array emptied), position 2 holding Ada (record 0); as many processes
  // as their names; the index's two
  // names; the sum of the totals and the highest price as B holds them; a
  // sum over an alpha field refused before sending, its output emptied; an
  // unknown session; the session closed, then unknown; the connection
  // forgotten. Last, through a list of variables: the current record read
  // (not locked), changed and read back, and a new record that B counts;
  // arrays of 3 and 2 names and counts written as 2 rows into the records
  // of the selection (our servers' rows request fills those, it makes no
  // records), so the third name is not found and the second is; a variable
  // of the session's process on B set and read back. Then Ada's user number
  // alone and from an array of two names (no group of that name: 0), and a
  // name with empty brackets refused, its outputs reset; B's method started
  // in a new process with two values.
  EXPECT_EQ(reply.body,
            "0|-9978|0|0|1|Kinds|10|Name|Data|1|20|1|Blaise,Ada,0.125,-3,6/19/1642,True,-5,0,0|10157|0|10137|2|1|1|2|1|1|10|101640|1|0|0|2|Ada|Blaise|69995|2.5|-9969|0|10136|0|10136|0|Blaise,0.125,12,0,77,3,3,0,1,6.75,0|3,3,2,0,10146,0,0,1\r\n")
      << program_.output() << other.output();

  // The method started on B got both values (it runs in a process of its
  // own, so its answer may take a moment).
  const std::string gotOnB = "/usr/bin/curl -s --max-time 30 http://127.0.0.1:" + std::to_string(web) + "/QZACTION/LocalGot";
  std::string got;
  int status = -1;
  for (int tries = 0; tries < 50 && got != "sent42\r\n"; ++tries) {
    if (tries > 0) usleep(100000);
    got = testkit::RunProgram(gotOnB, &status);
  }
  EXPECT_EQ(got, "sent42\r\n") << other.output();

  // Then the rest of B's structure and its users and groups, which B's own
  // method lists alike; a new record of B read into a local field and a
  // variable given by reference; transfers that yield while they wait; and
  // the dialogs, which end by themselves without a screen.
  const std::string local = testkit::RunProgram(
      "/usr/bin/curl -s --max-time 30 http://127.0.0.1:" + std::to_string(web) + "/QZACTION/LocalFacts", &status);
  ASSERT_EQ(status, 0);
  const std::string localUsers = local.substr(0, local.find('|'));
  const std::string localGroups = local.substr(local.find('|') + 1, local.find('\r') - local.find('|') - 1);
  ASSERT_FALSE(localUsers.empty()) << local;
  const WebReply more = Fetch("/QZACTION/RemoteMore");
  EXPECT_EQ(more.status, 200) << more.head << more.body << program_.output();
  // Ten fields (the first an indexed alpha of 20, types by name, a boolean
  // array for the unique marks); B's users, a selector of 2 refused (its
  // arrays emptied); as many users, B's groups, Clerks holding one member,
  // Ada, whose number is her place in B's list; Hilbert found once, read by
  // position and by record number, unlocked, a local table 9 and a second
  // entry for the same field refused, an empty selection's record not read
  // and both targets emptied; the option on, one record into the
  // arrays and back as Gauss, found once, the poll done, a range past the
  // selection and a table B lacks refused (the arrays emptied), dates into
  // a boolean array refused and the array left empty; the login
  // refused, A's database having no form "LoginList" (both texts
  // emptied), and the alert passed by; a server that
  // does not answer refused; no error on the way.
  const size_t users = size_t(std::count(localUsers.begin(), localUsers.end(), ';'));
  const size_t ada = size_t(std::count(localUsers.begin(), localUsers.begin() + long(localUsers.find("Ada;")), ';')) + 1;
  EXPECT_EQ(more.body, "10,Name,Alpha,Real,Picture,20,Indexed/,0,10|" + localUsers + "|101600|" + std::to_string(users) +
                           "," + localGroups + ",1,1," + std::to_string(ada) +
                           "|1,Hilbert,31,0,Hilbert,31,0,10141,10157,0/-9982//0|1,1,Hilbert,31,1,0,101640,10164,10153/0|10143,,10136|1|0|0\r\n")
      << program_.output() << other.output();

  // A thousand records of B into arrays of A equal B's own arrays of them.
  const std::string onB = "/usr/bin/curl -s --max-time 60 http://127.0.0.1:" + std::to_string(web) + "/QZACTION/";
  ASSERT_EQ(testkit::RunProgram(onB + "Fill", &status), "filled\r\n");
  const std::string bArrays = testkit::RunProgram(onB + "LocalArrays", &status);
  ASSERT_EQ(bArrays.compare(0, 9, "1000,1000"), 0) << bArrays;
  EXPECT_NE(bArrays.find(";N1000/Note 7000/125/500/101000/"), std::string::npos) << bArrays;
  EXPECT_EQ(bArrays.substr(bArrays.size() - 4), "|0\r\n") << bArrays;
  const WebReply arrays = Fetch("/QZACTION/RemoteArrays");
  EXPECT_EQ(arrays.status, 200);
  EXPECT_EQ(arrays.body, bArrays) << program_.output() << other.output();
  ASSERT_NO_FATAL_FAILURE(Stop());
}

}  // namespace
