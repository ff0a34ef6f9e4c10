// Dialog objects by name on a dialog opened from a compiled form: "b@"
// reaches both buttons, hiding twice moves an object off once, and the
// values entered stay readable after the window is closed.
#include "tests/forms/dialogs/dialog_fixture.h"

#include "forms/dialogs/dialog_objects.h"
#include "forms/dialogs/dialog_variables.h"
#include "forms/drawing/form_object_lookup.h"

namespace {

constexpr const char* kButtonsForm = R"(form "Buttons" size 240 120
page 0
  variable "bOK" 80 10 100 70 var "vOK" type 2 action 1
  variable "bCancel" 80 90 100 150 var "vCancel" type 2 action 2
page 1
  variable "fName" 10 10 30 200 var "vName" type 0
)";

class DialogObjects : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    AddForm(1001, "Buttons", kButtonsForm);
  }
  static Rect RectOf(DialogRecord* d, const char* name) {
    Str31 n;
    DialogVariableName(name, n);
    Rect r{0, 0, 0, 0};
    GetObjectRect(FindFormObjectByName(d->formHeader, n), &r);
    return r;
  }
};

}  // namespace

TEST_F(DialogObjects, NamesWithAWildcardReachEveryMatchingObjectOfAnOpenDialog) {
  DialogRecord* d = DlgNew();
  DlgSetText(d, "vName", reinterpret_cast<ConstStringPtr>("\x03" "Ann"));  // preset before opening
  ASSERT_EQ(DlgOpen("Buttons", &kDialogEmptyRect, 1, 0, 0, d, 0), d);
  const Rect ok = RectOf(d, "bOK"), cancel = RectOf(d, "bCancel");
  DlgShowNamedObject(d, "b@", false);
  DlgShowNamedObject(d, "b@", false);
  EXPECT_EQ(RectOf(d, "bOK").left, ok.left - 10000);
  EXPECT_EQ(RectOf(d, "bCancel").left, cancel.left - 10000);
  EXPECT_EQ(RectOf(d, "fName").left, 10);
  DlgShowNamedObject(d, "b@", true);
  EXPECT_EQ(RectOf(d, "bOK").left, ok.left);
  EXPECT_EQ(RectOf(d, "bCancel").top, cancel.top);
  EXPECT_EQ(DialogNestingDepth, 0);

  Str255 text;
  DlgGetText(d, "vName", text);
  EXPECT_EQ(Name(text), "Ann");
  DlgSetText(d, "vName", reinterpret_cast<ConstStringPtr>("\x03" "Bob"));
  DlgCloseWindow(d);
  DlgGetText(d, "vName", text);  // read after the window is gone
  EXPECT_EQ(Name(text), "Bob");
  DlgFreeRecord(d);
}
