// Edit command and picture field tests' fixture: the run-time fixture's
// People form with two more fields (a picture and a boolean) and a record of
// its own, a hidden form window with its port current, an entry editor for
// text objects, and the clipboard emptied around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/editing/edit_commands.h"
#include "forms/editing/picture_fields.h"
#include "forms/entry/entry_area.h"
#include "forms/entry/entry_filter.h"
#include "forms/model/object_options.h"
#include "forms/runtime/form_event_context.h"
#include "framework/core/system/toolbox_shims.h"
#include "platform/qd/port.h"
#include "platform/tbx/text_edit.h"
#include "platform/ui/clipboard_store.h"
#include "tests/forms/runtime/form_run_fixture.h"

class EditingTest : public FormRunTest {
 protected:
  static constexpr OSType kText = 0x54455854;
  static constexpr OSType kPict = 0x50494354;
  static constexpr uint32_t kDataChangeMask = uint32_t(1) << 20;

  void SetUp() override {
    FormRunTest::SetUp();
    ClearClipboard();
    picture_ = AppendFieldDescriptor(People(), "Portrait", kFieldPicture, 0);
    boolean_ = AppendFieldDescriptor(People(), "Member", kFieldBoolean, 0);
    ComputeFieldOffsets(People());
    ASSERT_EQ(NewRecordBuffer(People(), &record_), 0);
    // The methods a form runs see the table's current record: it is this one.
    replaced_ = SwapCurrentRecordBuffer(kPeople, record_);
    OpenPeopleForm(&window_, &form_);
    ShowWindowRecord(window_);  // scripted clicks reach a shown window
    form_.record = record_;
    form_.contentRect = Rect{0, 0, 300, 400};
    savedPort_ = CurrentPort();
    SetCurrentPort(&window_->port);
    InitFormEventContext(&context_, &form_, nullptr);
    FormRunHandlers run{};
    AddEditCommandHandlers(&run);
    // The entry editor is a text-edit record, as the focus makes it.
    run.disposeTextEditor = [](Handle editor) { TextEditDispose(reinterpret_cast<TextEditRecord*>(editor)); };
    InstallFormRunHandlers(&run);
  }
  void TearDown() override {
    DisposeEntryEditor(&form_);
    for (Handle object : objects_) ReleaseObject(object);
    SwapCurrentRecordBuffer(kPeople, replaced_);
    DisposeRecordBuffer(People(), record_);
    SetCurrentPort(savedPort_);
    DisposeWindowRecord(window_);
    ClearClipboard();
    FormRunTest::TearDown();
  }
  static void ReleaseObject(Handle object) {
    if (ObjectHead(object)->kind == kObjField) {
      if (Handle options = HandleFromBits(ObjectAs<FieldObject>(object)->options)) FreeHandle(options);
    }
    FreeHandle(object);
  }

  // The focus on a field of the record, counting its data change events
  // in vLog.
  Handle FocusField(int16_t field) {
    Handle object = Field(field, Step(1), kDataChangeMask, 20, 60);
    objects_.push_back(object);
    form_.entryObject = object;
    return object;
  }
  Handle FocusVariable(const char* name) {
    Handle object = Variable(name, Step(1), kDataChangeMask);
    objects_.push_back(object);
    form_.entryObject = object;
    return object;
  }
  // An entry editor holding the text with [start, end) selected, under a
  // filter built from `filterText` ("" none).
  TextEditRecord* Editor(const std::string& text, int16_t start, int16_t end, const char* filterText = "") {
    const Rect r{20, 0, 60, 200};
    TextEditRecord* te = NewEntryArea(&r, 0, 12, 0, 0, 0, 0);
    EXPECT_NE(te, nullptr);
    TextEditSetText(text.data(), int32_t(text.size()), te);
    TextEditSelect(start, end, te);
    form_.entryEditor = reinterpret_cast<Handle>(te);
    if (filterText[0]) {
      Handle options = NewObjectOptions();
      const int32_t at = int32_t(offsetof(ObjectOptions, longText));
      const int32_t n = int32_t(std::strlen(filterText));
      ResizeHandle(options, at + 1 + n);
      uint8_t* p = reinterpret_cast<uint8_t*>(*options) + at;
      p[0] = uint8_t(n);
      std::memcpy(p + 1, filterText, size_t(n));
      form_.entryFilter = BuildEntryFilter(options, nullptr);
      FreeHandle(options);
    }
    return te;
  }
  static std::string EditorText(const TextEditRecord* te) {
    Handle h = te->hText;
    return h && *h ? std::string(*h, *h + te->teLength) : std::string();
  }

  // Picture bytes: a 10-byte head (size, frame 0,0,20,30) and a body.
  static std::vector<uint8_t> PictureBytes(uint8_t fill, int32_t body) {
    std::vector<uint8_t> bytes(size_t(10 + body), fill);
    const int16_t head[5] = {int16_t(10 + body), 0, 0, 20, 30};
    std::memcpy(bytes.data(), head, sizeof head);
    return bytes;
  }
  // Stores the bytes with a trailer as the record's picture.
  void StorePicture(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& trailer) {
    Handle h = AllocHandle(int32_t(bytes.size() + trailer.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    std::memcpy(*h + bytes.size(), trailer.data(), trailer.size());
    TaggedValue v;
    MakeUndefinedValue(&v);
    v.tag = kTagPicture;
    SetValueDataSize(&v, uint32_t(HandleByteSize(h)));
    SetValueDataHandle(&v, h);
    ASSERT_EQ(SetFieldValue(People(), record_, picture_, &v), 0);
  }
  Handle StoredPicture() {
    TaggedValue v;
    MakeUndefinedValue(&v);
    if (GetFieldValue(People(), record_, picture_, &v) != 0 || v.tag != kTagPicture) return nullptr;
    return ValueDataHandle(&v);
  }
  static std::vector<uint8_t> Bytes(Handle h) {
    return h && *h ? std::vector<uint8_t>(*h, *h + HandleByteSize(h)) : std::vector<uint8_t>();
  }
  static std::vector<uint8_t> ClipboardBytes(OSType type) {
    Handle h = AllocHandle(0);
    const int32_t n = ReadClipboardType(h, type);
    std::vector<uint8_t> out = n > 0 ? Bytes(h) : std::vector<uint8_t>();
    FreeHandle(h);
    return out;
  }
  static void PutClipboard(OSType type, const void* data, int32_t n) {
    ClearClipboard();
    ASSERT_EQ(WriteClipboard(n, type, data), 0);
  }
  int32_t DataChangeEvents() { return int32_t(Number("vLog") > 0 ? std::to_string(int32_t(Number("vLog"))).size() : 0); }

  WindowPtr window_ = nullptr;
  FormWindow form_{};
  FormEventContext context_{};
  RecordBuffer* record_ = nullptr;
  RecordBuffer* replaced_ = nullptr;
  int16_t picture_ = 0;
  int16_t boolean_ = 0;
  GrafPtr savedPort_ = nullptr;
  std::vector<Handle> objects_;
};
