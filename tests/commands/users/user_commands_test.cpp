// Users and groups made, changed and deleted by methods, written back to the
// structure at once.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "language/values/array_value.h"
#include "shell/processes/process_context.h"
#include "tests/commands/records/record_method_fixture.h"

namespace {

class UserMethodTest : public RecordMethodTest {
 protected:
  void TearDown() override {
    CurrentProcessContext = nullptr;
    if (context_) FreeProcessContext(context_);
    ReleaseUsersAndGroups();
    RecordMethodTest::TearDown();
  }
  // The method runs for this user (a process context of its own).
  void RunAsUser(int16_t user) {
    if (!context_) context_ = AllocProcessContext();
    context_->request.userNumber = user;
    CurrentProcessContext = context_;
  }
  std::vector<int32_t> Numbers(const char* name) {
    TaggedValue v = Value(name);
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= ValueArraySize(&v); ++i) out.push_back(int32_t(ValueArrayGetNumber(&v, i)));
    return out;
  }
  ProcessContext* context_ = nullptr;
};

TEST_F(UserMethodTest, UsersAndGroupsSurviveReadingTheStructureAgain) {
  ASSERT_EQ(Run({"vD:=SET USER PROPERTIES(-1;\"Designer\";\"\";\"\";0;!00/00/00!)",
                 "vA:=SET USER PROPERTIES(-1;\"Admin\";\"\";\"\";0;!00/00/00!)",
                 "vU:=SET USER PROPERTIES(-2;\"Ann\";\"Startup\";\"secret\";3;!03/04/2020!)",
                 "vG:=SET GROUP PROPERTIES(-1;\"Sales\";1)", "ARRAY LONGINT(aG;1)", "aG{1}:=vG",
                 "vU2:=SET USER PROPERTIES(-2;\"Bob\";\"\";\"pw\";0;!00/00/00!;aG)"}),
            0);
  EXPECT_EQ(Number("vU"), -11);
  EXPECT_EQ(Number("vG"), 15001);
  EXPECT_EQ(Number("vU2"), -12);
  ReleaseUsersAndGroups();
  ASSERT_EQ(ReadUsersAndGroups(0), 0);
  ASSERT_EQ(Run({"GET USER PROPERTIES(-11;vName;vStart;vPass;vCount;vLast)", "GET USER PROPERTIES(-12;vN2;vS2;vP2;vC2;vL2;aGroups)",
                 "vOk:=VALIDATE PASSWORD(-11;\"secret\")", "vBad:=VALIDATE PASSWORD(-11;\"Secret\")",
                 "GET GROUP PROPERTIES(15001;vGName;vOwner;aMembers)", "GET USER LIST(aNames;aNums)",
                 "vKeep:=SET USER PROPERTIES(-11;\"Ann\";\"Startup\";*;4;!03/04/2020!)",
                 "vOk2:=VALIDATE PASSWORD(-11;\"secret\")"}),
            0);
  EXPECT_EQ(Text("vName"), "Ann");
  EXPECT_EQ(Text("vStart"), "Startup");
  EXPECT_EQ(Text("vPass"), "");  // never the password
  EXPECT_EQ(Number("vCount"), 3);
  EXPECT_EQ(Number("vOk"), 1);
  EXPECT_EQ(Number("vBad"), 0);
  EXPECT_EQ(Number("vOk2"), 1);  // * kept it
  EXPECT_EQ(Text("vGName"), "Sales");
  EXPECT_EQ(Numbers("aMembers"), std::vector<int32_t>{-12});
  EXPECT_EQ(Numbers("aGroups"), std::vector<int32_t>{15001});
  EXPECT_EQ(Numbers("aNums"), (std::vector<int32_t>{1, 2, -11, -12}));

  ASSERT_EQ(Run({"DELETE USER(-11)", "vDel:=IS USER DELETED(-11)"}), 0);
  EXPECT_EQ(Number("vDel"), 1);
  EXPECT_EQ(Run({"vV:=VALIDATE PASSWORD(-11;\"secret\")"}), -9979);  // a deleted user's right password
}

TEST_F(UserMethodTest, ANonPrivilegedUserChangesNothing) {
  ASSERT_EQ(Run({"vU:=SET USER PROPERTIES(-1;\"Designer\";\"\";\"\";0;!00/00/00!)",
                 "vU:=SET USER PROPERTIES(-2;\"Ann\";\"\";\"x\";0;!00/00/00!)"}),
            0);
  RunAsUser(-11);
  EXPECT_EQ(Run({"vR:=SET USER PROPERTIES(-2;\"Eve\";\"\";\"\";0;!00/00/00!)"}), -9937);
  EXPECT_EQ(Run({"DELETE USER(1)"}), -9937);
  Run({"GET USER LIST(aNames;aNums)"});
  EXPECT_EQ(Numbers("aNums"), (std::vector<int32_t>{1, -11}));
  CurrentProcessContext = nullptr;
  EXPECT_EQ(Run({"DELETE USER(2)"}), -9937);  // refused even for a privileged user
}

TEST_F(UserMethodTest, PasswordsThatCannotBeStoredWholeAreRefused) {
  ASSERT_EQ(Run({"vD:=SET USER PROPERTIES(-1;\"Designer\";\"\";\"\";0;!00/00/00!)",
                 "vU:=SET USER PROPERTIES(-2;\"Ann\";\"\";\"fifteen chars!!\";0;!00/00/00!)"}),
            0);
  EXPECT_EQ(Run({"vR:=SET USER PROPERTIES(-2;\"Bob\";\"\";\"sixteen chars!!!\";0;!00/00/00!)"}), -50);
  Run({"GET USER LIST(aNames;aNums)"});
  EXPECT_EQ(Numbers("aNums"), (std::vector<int32_t>{1, -11})) << "no half-made account";
  RunAsUser(-11);
  EXPECT_EQ(Run({"SET USER PASSWORD(\"sixteen chars!!!\")"}), -50);
  EXPECT_EQ(Run({"vOk:=VALIDATE PASSWORD(-11;\"fifteen chars!!\")"}), 0);
  EXPECT_EQ(Number("vOk"), 1) << "the old password stays";
}

}  // namespace
