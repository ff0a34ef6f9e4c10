// The report area's context: what its creation record makes of it, its
// first set-up (editor parts, layout, the off-screen buffer over the
// report's paper), a picture recorded across drawing passes, and the two
// twins of an editor and its preview: disposal, the close helper's copy
// back and the copy of view state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "framework/core/host/entry_codes.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/qd/port_pixels.h"
#include "platform/testkit/golden_images.h"
#include "platform/testkit/input_script.h"
#include "platform/testkit/layer_frame.h"
#include "platform/testkit/menu_responder.h"
#include "platform/ui/clipboard_store.h"
#include "platform/tbx/layer_messages.h"
#include "platform/tbx/layer_start.h"
#include "platform/ui/native_windows.h"
#include "platform/time/clock.h"
#include "platform/qd/offscreen_worlds.h"
#include "platform/qd/picture_player.h"
#include "platform/qd/picture_recording.h"
#include "platform/qd/port.h"
#include "platform/qd/shapes.h"
#include "platform/qd/text_drawing.h"
#include "platform/rsrc/resource_files.h"
#include "platform/rsrc/resources.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/window_records.h"
#include "plugins/vtpro/editor/vt_content.h"
#include "plugins/vtpro/editor/vt_area_events.h"
#include "plugins/vtpro/editor/vt_area_window.h"
#include "plugins/vtpro/editor/vt_arrange.h"
#include "plugins/vtpro/editor/vt_geometry.h"
#include "plugins/vtpro/editor/vt_furniture.h"
#include "plugins/vtpro/editor/vt_guides.h"
#include "plugins/vtpro/editor/vt_markers.h"
#include "plugins/vtpro/editor/vt_toolbar.h"
#include "plugins/vtpro/editor/vt_menus.h"
#include "plugins/vtpro/editor/vt_objects.h"
#include "plugins/vtpro/editor/vt_palette.h"
#include "plugins/vtpro/editor/vt_selection.h"
#include "plugins/vtpro/editor/vt_tracking.h"
#include "plugins/vtpro/entry/vt_area.h"
#include "plugins/vtpro/entry/vt_commands.h"
#include "plugins/vtpro/entry/vt_dialogs.h"
#include "plugins/vtpro/entry/vt_host.h"
#include "plugins/vtpro/entry/vt_package.h"
#include "plugins/vtpro/entry/vt_structure_menus.h"
#include "plugins/vtpro/entry/vt_text.h"

namespace {

// A host that starts no process itself (the test runs the helpers it was
// asked to start) and closes the window it was given for an area.
struct AreaHost {
  std::vector<void (*)()> started;
  std::vector<uint32_t> closed;
  std::map<uint32_t, WindowPtr> windows;
  // The form's record: table 1 "Notes", field 2 "Report_" of `fieldType`.
  Handle field = nullptr;
  uint8_t fieldType = 30;
  bool failStore = false;
  std::string askedName;
  int32_t stores = 0;
  // The object method's calls, the tips shown and the host's tip switch.
  std::vector<std::string> calls;
  std::vector<std::string> tips;
  intptr_t tipSwitch = 1;
  int32_t methodAnswer = 1;
  std::string renamed;
  // Statements the plug-in had the host run.
  std::vector<std::string> statements;
  // Events the host's wait hands out in turn, then null events; after a
  // few of those the area `looping` is made to end its loop (`forced`).
  std::deque<EventRecord> events;
  Handle looping = nullptr;
  bool forced = false;
  int32_t idleWaits = 0, schedules = 0;
  int32_t previewAtClose = -1;  // whether `looping` was in its preview when its window closed
};
AreaHost gAreaHost;

std::string AreaTextOf(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

void AreaHostEntry(int16_t code, EntryParamBlock* block) {
  switch (code) {
    case EX_HOST_INFO: block->long2 = 0x0706; break;
    case EX_PROCESS_NEW_LOCAL:
      gAreaHost.started.push_back(reinterpret_cast<void (*)()>(block->handle));
      block->long1 = intptr_t(gAreaHost.started.size());
      break;
    case EX_WINDOW_CLOSE: {
      const uint32_t reference = uint32_t(uintptr_t(block->handle));
      gAreaHost.closed.push_back(reference);
      if (gAreaHost.looping != nullptr)
        gAreaHost.previewAtClose = VTContext(gAreaHost.looping)->viewMode == kVTPreviewView ? 1 : 0;
      auto it = gAreaHost.windows.find(reference);
      if (it != gAreaHost.windows.end()) {
        DisposeWindowRecord(it->second);
        gAreaHost.windows.erase(it);
      }
      break;
    }
    case EX_TABLE_PROPERTIES:
      if (block->first == 1) std::memcpy(block->text, "\x05Notes", 6);
      break;
    case EX_FIELD_FROM_NAME:
      gAreaHost.askedName.assign(reinterpret_cast<const char*>(block->text + 1), block->text[0]);
      if (gAreaHost.askedName == "[Notes]Report_") {
        block->first = 1;
        block->second = 2;
      }
      break;
    case EX_FIELD_PROPERTIES: block->long1 = gAreaHost.fieldType; break;
    case EX_FORMULA_EVALUATE_TEXT: {
      Handle text = static_cast<Handle>(block->handle);
      gAreaHost.calls.emplace_back(*text, size_t(HandleByteSize(text)));
      // 0 makes the editor skip its own action.
      std::memcpy(reinterpret_cast<uint8_t*>(block->long1) + 2, &gAreaHost.methodAnswer, 4);
      break;
    }
    case EX_HOST_SWITCH_GET: block->long1 = gAreaHost.tipSwitch; break;
    case EX_EVENT_WAIT: {
      auto* event = static_cast<EventRecord*>(block->handle);
      *event = EventRecord{};
      if (!gAreaHost.events.empty()) {
        *event = gAreaHost.events.front();
        gAreaHost.events.pop_front();
        block->long4 = 1;
      } else if (++gAreaHost.idleWaits > 20 && gAreaHost.looping != nullptr) {
        gAreaHost.forced = true;
        VTContext(gAreaHost.looping)->closeRequest = 2;
      }
      break;
    }
    case EX_PROCESS_SCHEDULE: ++gAreaHost.schedules; break;
    case EX_FORMULA_EXECUTE_TEXT: {
      Handle text = static_cast<Handle>(block->handle);
      gAreaHost.statements.emplace_back(*text, size_t(HandleByteSize(text)));
      break;
    }
    case EX_WINDOW_RENAME: gAreaHost.renamed = AreaTextOf(block->text); break;
    case EX_HELP_TIP_SHOW: gAreaHost.tips.push_back(AreaTextOf(block->text2)); break;
    case EX_FIELD_GET:
      if (gAreaHost.field) {
        Handle copy = AllocHandle(HandleByteSize(gAreaHost.field));
        std::memcpy(*copy, *gAreaHost.field, size_t(HandleByteSize(copy)));
        block->data = copy;
        block->dataSize = HandleByteSize(copy);
      }
      break;
    case EX_FIELD_SET:
      ++gAreaHost.stores;
      if (gAreaHost.failStore) {
        block->error = -108;
        break;
      }
      if (gAreaHost.field) FreeHandle(gAreaHost.field);
      gAreaHost.field = static_cast<Handle>(block->data);
      block->data = nullptr;
      break;
    default: break;
  }
}

std::string AreaText(const uint8_t* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

bool AreaHasObjects(Handle context) {
  return VTObjects(VTDoc(VTContext(context)->document)->objectList)->firstObject >= 0;
}

void AddAreaObject(Handle context) {
  VTObjectRecord r;
  VTInitObjectRecord(&r, VTAttributeBlock{});
  r.kind = kVTRectangle;
  r.bounds = {10, 10, 30, 30};
  ASSERT_GE(VTAppendObject(VTDoc(VTContext(context)->document)->objectList, r), 0);
}

class VTAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gAreaHost = AreaHost{};
    std::ifstream in(std::string(QZ_BUILT_PLUGINS) + "/VTPro.RSR", std::ios::binary);
    image_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(image_.empty());
    saved_ = CurrentResourceFile();
    own_ = OpenResourceImage(image_.data(), uint32_t(image_.size()), "VTPro.RSR");
    ASSERT_GT(own_, 0);
    SelectResourceFile(own_);
    kept_ = gVTHostCallBack;
    gVTHostCallBack = AreaHostEntry;
    ASSERT_EQ(VTInitPackage(&package_), 0);
    const Rect bounds{0, 0, 600, 800};
    ASSERT_EQ(NewOffscreenWorld(&screen_, 32, &bounds, nullptr, nullptr, 0), 0);
    SetCurrentPort(screen_);
  }
  void TearDown() override {
    VTDisposePackage(package_);
    for (auto& [reference, window] : gAreaHost.windows) DisposeWindowRecord(window);
    gAreaHost.windows.clear();
    DisposeOffscreenWorld(screen_);
    gVTHostCallBack = kept_;
    SelectResourceFile(saved_);
    CloseResourceFile(own_);
  }

  Handle NewArea(int32_t time, intptr_t message = 0, uint16_t modifiers = 1) {
    EventRecord creation{};
    creation.message = message;
    creation.modifiers = modifiers;
    creation.ticks = uint32_t(time);
    return VTNewAreaContext(creation, {0, 0, 400, 600}, reinterpret_cast<ConstStringPtr>("\x04" "Area"), package_,
                            false);
  }

  // A window in front standing for the area's own window.
  WindowPtr GiveWindow(Handle context, const char* title) {
    const Rect bounds{40, 40, 300, 400};
    uint8_t t[32];
    t[0] = uint8_t(std::strlen(title));
    std::memcpy(t + 1, title, t[0]);
    WindowPtr w = NewWindowRecord(nullptr, &bounds, t, true, 0, reinterpret_cast<WindowPtr>(-1), true, 0);
    EXPECT_NE(w, nullptr);
    if (context) {
      VTContext(context)->port = &w->port;
      gAreaHost.windows[VTContext(context)->reference] = w;
    }
    return w;
  }

  // Editor E and preview P linked, sharing E's lists as a preview does.
  void Link(Handle editor, Handle preview) {
    VTContext(editor)->linkedPreview = preview;
    VTContext(preview)->linkedEditor = editor;
    VTContext(preview)->viewMode = kVTPreviewView;
    // The preview shares the editor's structure map (each area has one
    // from its creation).
    VTDisposeStructureMap(&VTContext(preview)->fieldSourceList);
    VTContext(preview)->fieldSourceList = VTContext(editor)->fieldSourceList;
  }

  void RunHelpers() {
    for (size_t i = 0; i < gAreaHost.started.size(); ++i) gAreaHost.started[i]();
    gAreaHost.started.clear();
  }

  std::vector<uint8_t> image_;
  int16_t saved_ = 0, own_ = 0;
  HostEntryProc kept_ = nullptr;
  Handle package_ = nullptr;
  GrafPtr screen_ = nullptr;
};

}  // namespace

// The creation record's message, modifiers and time make the area
// display-only, editable, one in its own window or one whose port is still
// to be captured, and name the form's table; every area is registered and
// names its preview cache after its own reference.
TEST_F(VTAreaTest, TheCreationRecordSaysWhatKindOfAreaItIs) {
  const struct {
    intptr_t message;
    uint16_t modifiers;
    int32_t time;
    int16_t displayOnly, editable, ownWindow, portCaptured, formTable;
  } cases[] = {
      {-1, 0, 12, 1, 0, 0, 1, 12},
      {0, 1, -1, 0, 1, 1, 1, -1},
      {0, 3, -2, 0, 0, 0, 0, -2},
      {5, 1, 0x00050007, 0, 1, 0, 1, 7},
  };
  std::vector<std::string> names;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.time);
    Handle h = NewArea(k.time, k.message, k.modifiers);
    ASSERT_NE(h, nullptr);
    const VTAreaContext* c = VTContext(h);
    EXPECT_EQ(c->displayOnly, k.displayOnly);
    EXPECT_EQ(c->editable, k.editable);
    EXPECT_EQ(c->ownWindow, k.ownWindow);
    EXPECT_EQ(c->portCaptured, k.portCaptured);
    EXPECT_EQ(c->formTable, k.formTable);
    EXPECT_EQ(c->showPreviewButton, k.ownWindow ? 0 : 1);
    EXPECT_EQ(VTFindAreaContext(package_, c->reference), h);
    EXPECT_EQ(c->selfHandle, h);
    EXPECT_EQ(c->port, screen_);
    EXPECT_EQ(AreaText(c->areaName), "Area");
    EXPECT_EQ(c->innerRect.top, 3);
    EXPECT_EQ(c->innerRect.right, 597);
    EXPECT_EQ(AreaText(c->previewFileName), "VTP Preview " + std::to_string(c->reference));
    names.push_back(AreaText(c->previewFileName));
  }
  EXPECT_NE(names[0], names[1]);
}

// An editable area is laid out with strip, palette, scroll bars and rulers
// and gets a buffer over the paper with room around it (over the page
// when the report does not use the paper); a read-only area loses its
// editor parts; a preview's buffer is the paper alone.
TEST_F(VTAreaTest, TheFirstSetUpLaysTheAreaOutAndMakesItsBufferOverThePaper) {
  Handle h = NewArea(0);
  VTAreaContext* c = VTContext(h);
  const VTRect paper{-18, -18, 774, 594}, page{0, 0, 734, 576};
  Handle pr = VTDoc(c->document)->printRecord;
  std::memcpy(*pr + 8, &page, sizeof page);
  std::memcpy(*pr + 16, &paper, sizeof paper);
  c->hScrollEnabled = c->vScrollEnabled = 0;  // as left by a report loaded before the set-up
  VTSetUpArea(h, {0, 0, 400, 600});
  c = VTContext(h);
  EXPECT_EQ(c->setUp, 1);
  // The ranges are those of the laid-out area: the page is taller than
  // the content and as wide as it is, less the room kept around it.
  EXPECT_EQ(c->vScrollEnabled, 1);
  EXPECT_EQ(c->vScroll[2], VTDoc(c->document)->layoutHeight - (c->contentRect.bottom - c->contentRect.top) + 16);
  EXPECT_EQ(c->vScroll[1], 0);
  EXPECT_EQ(c->deepColor, 1);
  EXPECT_EQ(c->colorDepth, 32);
  const VTRect content = c->contentRect;
  EXPECT_EQ(content.top, 3 + 14 + 30 + 1);
  EXPECT_EQ(content.left, 4);
  EXPECT_EQ(c->hRulerRect.bottom, 397 - 10);
  EXPECT_EQ(content.bottom, c->hRulerRect.top);
  EXPECT_EQ(content.right, c->vRulerRect.left);
  EXPECT_EQ(c->vScrollRect.right, 597);
  ASSERT_NE(c->offscreen, nullptr);
  EXPECT_EQ(c->offscreenRect.bottom, 792 + 16);
  EXPECT_EQ(c->offscreenRect.right, 612 + 16);
  EXPECT_EQ(c->offscreen->portRect.bottom, 808);
  EXPECT_EQ(c->offscreen->portRect.right, 628);
  EXPECT_EQ(CurrentPort(), screen_);

  VTDoc(c->document)->usePaperRect = 0;
  VTMakeOffscreen(h);
  EXPECT_EQ(c->offscreenRect.bottom, 734 + 16);
  EXPECT_EQ(c->offscreenRect.right, 576 + 16);
  // A page narrower than the content is widened to it.
  const VTRect small{0, 0, 100, 100};
  std::memcpy(*pr + 8, &small, sizeof small);
  VTMakeOffscreen(h);
  EXPECT_EQ(c->offscreenRect.right, content.right - content.left);
  EXPECT_EQ(c->offscreenRect.bottom, content.bottom - content.top);

  c->viewMode = kVTPreviewView;
  VTMakeOffscreen(h);
  EXPECT_EQ(c->offscreenRect.top, 0);
  EXPECT_EQ(c->offscreenRect.bottom, 792);
  EXPECT_EQ(c->offscreenRect.right, 612);

  Handle readOnly = NewArea(0, 0, 0);
  VTSetUpArea(readOnly, {0, 0, 400, 600});
  const VTAreaContext* r = VTContext(readOnly);
  EXPECT_EQ(r->showMenuStrip + r->menuKeysEnabled + r->showPalette + r->showVScroll + r->showHScroll, 0);
  EXPECT_EQ(r->takesKeys + r->eraseBackground, 0);
  EXPECT_EQ(r->contentRect.top, 4);
  EXPECT_TRUE(r->hScrollRect.bottom == 0 && r->vScrollRect.right == 0);
}

// Created with time -2 the area knows no port; its set-up takes the
// current one and, in a window of its own, erases the area.
TEST_F(VTAreaTest, AnAreaCreatedWithoutItsPortCapturesItAtSetUp) {
  SetCurrentPort(nullptr);
  Handle h = NewArea(-2);
  EXPECT_EQ(VTContext(h)->port, nullptr);
  SetCurrentPort(screen_);
  const Rect all{0, 0, 600, 800};
  PaintRectArea(&all);
  VTContext(h)->ownWindow = 2;
  VTSetUpArea(h, {10, 10, 50, 50});
  EXPECT_EQ(VTContext(h)->port, screen_);
  EXPECT_EQ(VTContext(h)->portCaptured, 1);
  const gfx::Surface* s = PortSurface(screen_);
  EXPECT_EQ(s->PixelAt(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(s->PixelAt(5, 5) & 0xFFFFFF, 0u);
}

// A picture opened in the buffer and left open across drawing passes
// holds what each pass drew into the buffer, not what was drawn there
// between passes; a buffer disposed of with a picture set aside frees it.
TEST_F(VTAreaTest, APictureRecordedAcrossPassesHoldsOnlyWhatThePassesDrew) {
  Handle h = NewArea(0);
  VTSetUpArea(h, {0, 0, 400, 600});
  VTAreaContext* c = VTContext(h);
  ASSERT_NE(c->offscreen, nullptr);
  const Rect frame{0, 0, 100, 100}, a{10, 10, 30, 30}, between{40, 40, 60, 60}, b{70, 70, 90, 90};
  VTBeginOffscreen(h);
  EXPECT_EQ(CurrentPort(), c->offscreen);
  PicHandle picture = OpenPictureRecording(&frame);
  ASSERT_NE(picture, nullptr);
  PaintRectArea(&a);
  VTEndOffscreen(h);
  EXPECT_EQ(CurrentPort(), screen_);
  EXPECT_EQ(c->parkedPicture, picture);
  SetCurrentPort(c->offscreen);
  PaintRectArea(&between);  // outside a pass: not recorded
  SetCurrentPort(screen_);
  VTBeginOffscreen(h);
  EXPECT_EQ(c->parkedPicture, nullptr);
  PaintRectArea(&b);
  ClosePictureRecording();
  VTEndOffscreen(h);
  EXPECT_EQ(c->parkedPicture, nullptr);

  GrafPtr played = nullptr;
  ASSERT_EQ(NewOffscreenWorld(&played, 32, &frame, nullptr, nullptr, 0), 0);
  SetCurrentPort(played);
  ASSERT_EQ(DrawPictureInRect(picture, &frame), 0);
  const gfx::Surface* s = PortSurface(played);
  EXPECT_EQ(s->PixelAt(20, 20) & 0xFFFFFF, 0u);
  EXPECT_EQ(s->PixelAt(50, 50) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(s->PixelAt(80, 80) & 0xFFFFFF, 0u);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(played);
  FreeHandle(picture);

  VTBeginOffscreen(h);
  PicHandle left = OpenPictureRecording(&frame);
  VTEndOffscreen(h);
  VTDisposeAreaContext(h);  // the recording set aside ends with the buffer
  FreeHandle(left);
}

// Disposing of an editor closes its preview, whose own disposal then finds
// no link: the lists they shared are freed once, by the preview.
TEST_F(VTAreaTest, DisposingAnEditorClosesItsPreviewWhichFreesTheSharedLists) {
  Handle editor = NewArea(0), preview = NewArea(-1);
  Link(editor, preview);
  const uint32_t rp = VTContext(preview)->reference;
  VTDisposeAreaContext(editor);
  ASSERT_EQ(VTFindAreaContext(package_, rp), preview);
  EXPECT_EQ(VTContext(preview)->linkedEditor, nullptr);
  EXPECT_EQ(VTContext(preview)->drawingEnabled, 0);
  ASSERT_EQ(gAreaHost.started.size(), 1u);
  EXPECT_TRUE(gAreaHost.closed.empty()) << "the preview's window closes after the event";
  RunHelpers();
  EXPECT_EQ(gAreaHost.closed, (std::vector<uint32_t>{rp}));
  EXPECT_EQ(VTFindAreaContext(package_, rp), nullptr);

  // The other way round the editor keeps the lists and frees them itself.
  editor = NewArea(0);
  preview = NewArea(-1);
  Link(editor, preview);
  VTDisposeAreaContext(preview);
  EXPECT_EQ(VTContext(editor)->linkedPreview, nullptr);
  EXPECT_NE(VTContext(editor)->fieldSourceList, nullptr);
  VTDisposeAreaContext(editor);

  // At the package's teardown the preview's window closes at once: no
  // helper is left to run code that is about to be unloaded.
  editor = NewArea(0);
  preview = NewArea(-1);
  Link(editor, preview);
  gAreaHost.closed.clear();
  const uint32_t last = VTContext(preview)->reference;
  VTDisposePackage(package_);
  package_ = nullptr;
  EXPECT_TRUE(gAreaHost.started.empty());
  EXPECT_EQ(gAreaHost.closed, (std::vector<uint32_t>{last}));
}

// The close helper gives the preview's report back to its editor when the
// preview's window was in front when the helper started (or just behind a
// front "ToolBar"), and not when another window was.
TEST_F(VTAreaTest, APreviewClosedInFrontGivesItsReportBackToTheEditor) {
  const struct {
    const char* name;
    int16_t front;  // 0 the preview's window, 1 a "ToolBar" over it, 2 another window
    bool back;
  } cases[] = {{"preview in front", 0, true}, {"tool bar over it", 1, true}, {"another in front", 2, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Handle editor = NewArea(0), preview = NewArea(-1);
    Link(editor, preview);
    GiveWindow(preview, "Preview");
    WindowPtr other = k.front == 0 ? nullptr : GiveWindow(nullptr, k.front == 1 ? "ToolBar" : "Other");
    AddAreaObject(preview);
    VTCopyText(VTContext(preview)->fileName, reinterpret_cast<ConstStringPtr>("\x08Sales.vt"));
    VTRequestClose(preview);
    ASSERT_EQ(gAreaHost.started.size(), 1u);
    RunHelpers();
    if (other) DisposeWindowRecord(other);
    EXPECT_EQ(VTFindAreaContext(package_, VTContext(editor)->reference), editor);
    EXPECT_EQ(AreaHasObjects(editor), k.back);
    EXPECT_EQ(AreaText(VTContext(editor)->fileName), k.back ? "Sales.vt" : "");
    EXPECT_EQ(VTContext(editor)->linkedPreview, nullptr);
    VTDisposeAreaContext(editor);
  }
}

// A copy to the twin moves the undo snapshot (only one twin can undo),
// copies the report and the drawing defaults, and carries the design
// view's editor flags through a preview and back.
TEST_F(VTAreaTest, ACopyToTheTwinMovesUndoAndCarriesTheDesignFlagsThroughThePreview) {
  Handle editor = NewArea(0), preview = NewArea(-1), back = NewArea(0);
  VTContext(preview)->viewMode = kVTPreviewView;
  VTAreaContext* e = VTContext(editor);
  AddAreaObject(editor);
  e->showRulers = e->showPalette = 0;
  e->defaultFontSize = 14;
  Handle undo = AllocHandle(8);
  e->undoSnapshot = undo;
  e->undoKind = 3;
  VTContext(preview)->undoSnapshot = AllocHandle(4);  // released by the copy

  ASSERT_EQ(VTCopyToTwin(editor, preview), 0);
  const VTAreaContext* p = VTContext(preview);
  EXPECT_TRUE(AreaHasObjects(preview));
  EXPECT_EQ(p->undoSnapshot, undo);
  EXPECT_EQ(p->undoKind, 3);
  EXPECT_EQ(e->undoSnapshot, nullptr);
  EXPECT_EQ(p->defaultFontSize, 14);
  EXPECT_EQ(p->showPalette, 1) << "a preview keeps its own tool bar";
  EXPECT_EQ(p->showRulers, 1);
  EXPECT_EQ(p->eraseFirst + p->redrawAll, 2);

  ASSERT_EQ(VTCopyToTwin(preview, back), 0);
  const VTAreaContext* b = VTContext(back);
  EXPECT_EQ(b->showPalette, 0);
  EXPECT_EQ(b->showRulers, 0);
  EXPECT_EQ(b->showMenuStrip, 1);
  EXPECT_EQ(b->undoSnapshot, undo);
  EXPECT_EQ(b->contentChanged, 1);

  // Same views: the flags themselves are copied.
  ASSERT_EQ(VTCopyToTwin(back, editor), 0);
  EXPECT_EQ(e->showPalette, 0);
  VTDisposeAreaContext(editor);
  VTDisposeAreaContext(preview);
  VTDisposeAreaContext(back);
}

// The editor's new report: an empty report in place of the old one; an
// area already set up forgets its file, one not yet set up keeps it.
TEST_F(VTAreaTest, ANewReportReplacesTheOldAndForgetsTheFileOfASetUpArea) {
  for (const bool setUp : {true, false}) {
    SCOPED_TRACE(setUp);
    Handle h = NewArea(0);
    AddAreaObject(h);
    if (setUp) VTSetUpArea(h, {0, 0, 400, 600});
    VTCopyText(VTContext(h)->fileName, reinterpret_cast<ConstStringPtr>("\x08Sales.vt"));
    VTContext(h)->modified = 1;
    ASSERT_EQ(VTReplaceDocument(h), 0);
    const VTAreaContext* c = VTContext(h);
    EXPECT_FALSE(AreaHasObjects(h));
    EXPECT_EQ(AreaText(c->fileName), setUp ? "" : "Sales.vt");
    EXPECT_EQ(c->modified, 2);
    EXPECT_EQ(c->drawingEnabled, 1);
    EXPECT_EQ(c->offscreen != nullptr, setUp);
    VTDisposeAreaContext(h);
  }
}

// A save whose writes fail leaves the old file as it was and no partial
// file beside it; the next save that goes through replaces it whole.
void FailEveryWrite(int16_t file) { FailFileCalls(file, true, -36, 1000); }

TEST_F(VTAreaTest, AFailedSaveLeavesTheOldFileByteIdentical) {
  std::string folder = ::testing::TempDir() + "vtp-save-XXXXXX";
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  const std::string path = folder + "/Sales.vtp";
  auto read = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  Handle h = NewArea(0);
  uint8_t text[256];
  VTFromCText(text, path.c_str());
  ASSERT_EQ(VTSaveReportFile(h, text, 0), 0);
  const std::string old = read(path);
  ASSERT_FALSE(old.empty());

  AddAreaObject(h);
  VTSetReportFileOpenHook(FailEveryWrite);
  VTFromCText(text, path.c_str());
  EXPECT_EQ(VTSaveReportFile(h, text, 0), -36);
  VTSetReportFileOpenHook(nullptr);
  EXPECT_TRUE(read(path) == old) << "the old report was touched";
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);

  VTFromCText(text, path.c_str());
  ASSERT_EQ(VTSaveReportFile(h, text, 0), 0);
  EXPECT_GT(read(path).size(), old.size());
  VTDisposeAreaContext(h);
  std::filesystem::remove_all(folder);
}

// A report handed in while the area shows its preview: the area goes back
// to its design view with its editor parts and returns to the preview, at
// the same zoom, at its next idle event; the twin alike.
TEST_F(VTAreaTest, AReportHandedInLeavesThePreviewAndQueuesItsReturn) {
  Handle editor = NewArea(0), preview = NewArea(0);
  VTContext(editor)->linkedPreview = preview;
  VTContext(preview)->linkedEditor = editor;
  VTContext(preview)->viewMode = kVTPreviewView;
  VTAreaContext* c = VTContext(editor);
  c->viewMode = kVTPreviewView;
  c->previewZoom = 2;
  c->previewState[4 + 2] = 1;  // the palette set aside for the preview
  VTContext(preview)->previewZoom = 1;
  Handle value = nullptr;
  ASSERT_EQ(VTStoreReportInBlob(VTContext(editor)->document, &value), 0);
  int32_t reference = int32_t(VTContext(editor)->reference);
  void* params[2] = {&reference, &value};
  const VTCommandCall call{params, package_, editor};
  EXPECT_EQ(VTReplaceAreaFromBlob(call), 0);
  c = VTContext(editor);
  EXPECT_EQ(c->viewMode, kVTDesignView);
  EXPECT_EQ(c->showPalette, 1);
  EXPECT_EQ(c->pendingPreview, 2);
  EXPECT_EQ(c->modified, 2);
  EXPECT_EQ(VTContext(preview)->viewMode, kVTDesignView);
  EXPECT_EQ(VTContext(preview)->pendingPreview, 1);
  FreeHandle(value);
  VTDisposeAreaContext(preview);
  VTDisposeAreaContext(editor);
}

// The area events the editor frame answers: the port captured once at the
// first idle event, activation by message 1 without drawing, the keys
// (arrows move by 1 or 10 and resize with the command key, tab leaves only
// a named area), an update through another port, the close.
class VTAreaEventTest : public VTAreaTest {
 protected:
  // Event 16 with the creation record; the area's reference comes back.
  int32_t Create(ConstStringPtr name, uint32_t time) {
    EventRecord e{};
    e.kind = 16;
    e.modifiers = 1;
    e.ticks = time;
    int32_t data = 0;
    VTAreaEvent(&e, &rect_, name, &data, package_, false);
    return data;
  }
  intptr_t Send(int32_t* data, int16_t kind, intptr_t message = 0, uint16_t modifiers = 0) {
    EventRecord e{};
    e.kind = kind;
    e.message = message;
    e.modifiers = modifiers;
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), data, package_, false);
    return e.message;
  }
  VTAreaContext* Area(int32_t data) { return VTContext(VTFindAreaContext(package_, uint32_t(data))); }
  Rect rect_{10, 10, 210, 310};
};

TEST_F(VTAreaEventTest, TheFirstIdleCapturesThePortOnceAndSetsTheAreaUp) {
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), uint32_t(-2));
  ASSERT_NE(data, 0);
  EXPECT_EQ(Area(data)->portCaptured, 0);
  Send(&data, 0);
  EXPECT_EQ(Area(data)->port, screen_);
  EXPECT_EQ(Area(data)->setUp, 1);
  EXPECT_EQ(Area(data)->innerRect.left, 13);
  GrafPtr other = nullptr;
  const Rect bounds{0, 0, 50, 50};
  ASSERT_EQ(NewOffscreenWorld(&other, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(other);
  Send(&data, 0);
  EXPECT_EQ(Area(data)->port, screen_);  // captured once
  EXPECT_EQ(CurrentPort(), other);       // and the caller's port put back

  // An update through another port draws there once and leaves the next
  // pass to the area's own port.
  Send(&data, 6);
  EXPECT_EQ(Area(data)->port, screen_);
  EXPECT_EQ(Area(data)->redrawAll, 1);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(other);
  Send(&data, 17);
  EXPECT_EQ(data, 0);
  EXPECT_EQ(Send(&data, 0), kVTNotHandled);  // no area any more
}

TEST_F(VTAreaEventTest, ActivationKeysAndTheTabKey) {
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), 0);
  Send(&data, 0);
  EXPECT_EQ(Send(&data, 20), kVTTakesKeys);
  Area(data)->redrawAll = 0;
  Send(&data, 21, 1);
  EXPECT_EQ(Area(data)->active, 1);
  EXPECT_EQ(Area(data)->redrawAll, 0);  // nothing drawn
  Send(&data, 22, 1);
  EXPECT_EQ(Area(data)->active, 0);

  AddAreaObject(VTFindAreaContext(package_, uint32_t(data)));  // {10, 10, 30, 30}
  Handle list = VTDoc(Area(data)->document)->objectList;
  VTObjectAt(list, VTObjects(list)->firstObject)->selected = 1;
  struct Key {
    uint8_t character;
    uint16_t modifiers;
    VTRect bounds;
  };
  const Key keys[] = {
      {29, 0, {10, 11, 30, 31}},          // right by 1
      {31, 512, {20, 11, 40, 31}},        // down by 10 with shift
      {28, 256, {20, 11, 40, 30}},        // narrower by 1 with command
      {30, 256 | 512, {20, 11, 30, 30}},  // shorter by 10
  };
  for (const Key& k : keys) {
    Area(data)->modified = 0;
    Send(&data, 3, k.character, k.modifiers);
    const VTRect b = VTObjectAt(list, VTObjects(list)->firstObject)->bounds;
    EXPECT_TRUE(b.top == k.bounds.top && b.left == k.bounds.left && b.bottom == k.bounds.bottom &&
                b.right == k.bounds.right)
        << int(k.character) << ": " << b.top << " " << b.left << " " << b.bottom << " " << b.right;
    EXPECT_EQ(Area(data)->modified, 1);
  }
  EXPECT_EQ(Send(&data, 3, 9, 0), kVTNextObject);
  EXPECT_EQ(Send(&data, 3, 9, 512), kVTPreviousObject);
  int32_t unnamed = Create(reinterpret_cast<ConstStringPtr>("\x00"), 0);
  Send(&unnamed, 0);
  EXPECT_EQ(Send(&unnamed, 3, 9, 0), 9);  // the key stays the host's
  EXPECT_EQ(Send(&data, 99), kVTNotHandled);
  Send(&unnamed, 17);
  Send(&data, 17);
}

// The four focus indicators of an active area on a deep port: a moving
// frame around the content, a dot at its top-left, a line along its bottom
// and right (grey), and a black 2-pixel frame around the whole area.
TEST_F(VTAreaEventTest, TheFourFocusStylesDrawAroundTheirParts) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 70, 260};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  EraseRectArea(&bounds);
  std::vector<Handle> areas;
  for (int16_t style = 1; style <= 4; ++style) {
    const int16_t left = int16_t(10 + 62 * (style - 1));
    rect_ = Rect{10, left, 60, int16_t(left + 50)};
    int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x04" "Area"), 0);
    Send(&data, 0);  // captured and set up: content inset in the area
    Handle h = VTFindAreaContext(package_, uint32_t(data));
    VTAreaContext* c = VTContext(h);
    c->showMenuStrip = c->showPalette = c->showHScroll = c->showVScroll = c->showRulers = 0;
    VTLayoutArea(c, true);
    c->focusStyle = style;
    c->deepColor = 1;
    c->colorDepth = 32;
    c->active = 1;
    areas.push_back(h);
  }
  EraseRectArea(&bounds);  // the set-up's own drawing gone: the indicators alone
  for (Handle h : areas) {
    VTDrawFocusFrame(h);
    EXPECT_EQ(VTContext(h)->focusShown, 1) << VTContext(h)->focusStyle;
  }
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  auto at = [&](int32_t h, int32_t v) { return pixels->PixelAt(h, v) & gfx::kColorMask; };
  EXPECT_EQ(at(196 + 3 - 3, 30), gfx::MakeColor(0, 0, 0));  // style 4: the area's left edge, 2 wide
  EXPECT_EQ(at(196 + 1, 30), gfx::MakeColor(0, 0, 0));
  EXPECT_EQ(at(196 + 2, 30), gfx::MakeColor(255, 255, 255));
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "focus_styles"));
  // Deactivated, the indicator is drawn once more in its inactive form.
  VTDeactivateArea(areas[3]);
  EXPECT_EQ(VTContext(areas[3])->focusShown, 0);
  for (Handle h : areas) VTDisposeAreaContext(h);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The report kept in the record: "[Notes]Report_" found by name, read when
// the area is made and at event 69, stored at event 70 only when changed;
// a store the host refuses beeps and keeps the area changed; a field of
// another type is left alone.
TEST_F(VTAreaEventTest, TheReportComesFromItsFieldAndGoesBackWhenChanged) {
  Handle source = NewArea(0);
  AddAreaObject(source);
  ASSERT_EQ(VTStoreReportInBlob(VTContext(source)->document, &gAreaHost.field), 0);
  const std::string stored(*gAreaHost.field, size_t(HandleByteSize(gAreaHost.field)));
  VTDisposeAreaContext(source);

  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), 1);  // table 1
  ASSERT_NE(data, 0);
  EXPECT_EQ(gAreaHost.askedName, "[Notes]Report_");
  Handle area = VTFindAreaContext(package_, uint32_t(data));
  EXPECT_TRUE(AreaHasObjects(area));
  EXPECT_EQ(VTContext(area)->modified, 0);
  Send(&data, 70);
  EXPECT_EQ(gAreaHost.stores, 0);  // unchanged: not stored

  VTContext(area)->modified = 1;
  Send(&data, 70);
  EXPECT_EQ(gAreaHost.stores, 1);
  EXPECT_TRUE(std::string(*gAreaHost.field, size_t(HandleByteSize(gAreaHost.field))) == stored);
  EXPECT_EQ(VTContext(area)->modified, 0);

  gAreaHost.failStore = true;
  const int32_t beeps = BeepCount();
  VTContext(area)->modified = 1;
  Send(&data, 70);
  EXPECT_EQ(BeepCount(), beeps + 1);
  EXPECT_EQ(LastBeepTicks(), 20);
  EXPECT_EQ(VTContext(area)->modified, 1);
  gAreaHost.failStore = false;

  // Event 69 reads the record again; a field of another type is not used.
  FreeHandle(gAreaHost.field);
  gAreaHost.field = nullptr;
  gAreaHost.fieldType = 2;
  VTContext(area)->modified = 1;
  Send(&data, 69);
  EXPECT_TRUE(AreaHasObjects(area));
  EXPECT_EQ(VTContext(area)->modified, 1);
  Send(&data, 17);
}

// The drawing pass draws the scroll bars: an active horizontal bar (the
// layout is wider than the content) with its thumb a quarter along and
// raised arrow buttons, an inactive vertical bar with a plain track; a
// thumb-only redraw leaves the arrows as they were.
TEST_F(VTAreaEventTest, TheDrawingPassDrawsActiveAndInactiveScrollBars) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 120, 200};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  EraseRectArea(&bounds);
  rect_ = Rect{0, 0, 120, 200};
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x04" "Area"), 0);
  Send(&data, 0);
  Handle h = VTFindAreaContext(package_, uint32_t(data));
  VTAreaContext* c = VTContext(h);
  c->showMenuStrip = c->showPalette = c->showRulers = 0;
  c->showHScroll = c->showVScroll = 1;
  c->focusStyle = 0;
  c->deepColor = 1;
  c->eraseBackground = 1;
  VTLayoutArea(c, true);
  VTDoc(c->document)->layoutWidth = int16_t((c->contentRect.right - c->contentRect.left) + 100 - 16);
  VTDoc(c->document)->layoutHeight = 10;
  VTUpdateScrollRanges(c);
  c->hScroll[1] = 25;
  VTUpdateScrollRanges(c);
  ASSERT_EQ(c->hScrollEnabled, 1);
  ASSERT_EQ(c->vScrollEnabled, 0);
  c->redrawAll = 1;
  VTDrawArea(h);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "scroll_bars"));
  c = VTContext(h);
  EXPECT_EQ(c->redrawAll + c->hScrollDirty + c->vScrollDirty, 0);
  Send(&data, 17);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

namespace {

VTObjectRecord DrawnObject(int32_t kind, VTRect bounds) {
  VTObjectRecord r;
  VTInitObjectRecord(&r, VTAttributeBlock{});
  r.kind = kind;
  r.bounds = bounds;
  r.foreColor = {0, 0, 0};
  r.backColor = {65535, 65535, 65535};
  r.framePattern = 1;
  r.fillPattern = 0;
  r.lineWidth = 1;
  r.fontSize = 9;
  std::memcpy(r.fontName, "\x0d" "MS Sans Serif", 14);
  return r;
}

Handle DrawnText(const char* text) {
  Handle h = AllocHandle(int32_t(std::strlen(text)));
  std::memcpy(*h, text, std::strlen(text));
  return h;
}

// Counts the pixels of a row segment that are not white.
int32_t InkBetween(const gfx::Surface& s, int32_t h0, int32_t h1, int32_t v) {
  int32_t n = 0;
  for (int32_t h = h0; h < h1; ++h) n += (s.PixelAt(h, v) & gfx::kColorMask) != gfx::MakeColor(255, 255, 255);
  return n;
}

}  // namespace

// The editor as a whole in a deep port: the 14-pixel menu strip with its
// emblem, titles and preview button, the 30-pixel tool bar with the arrow
// pressed, the content (page, grid, margins, section bars, a guide and the
// objects with one selected), the rulers under and beside it and both
// scroll bars.
TEST_F(VTAreaEventTest, TheDrawingPassDrawsTheWholeEditor) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 300, 420};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  EraseRectArea(&bounds);
  rect_ = bounds;
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), 0);
  Send(&data, 0);
  Handle h = VTFindAreaContext(package_, uint32_t(data));
  VTAreaContext* c = VTContext(h);
  c->focusStyle = 0;
  VTReportDocument* d = VTDoc(c->document);
  d->showGrid = 1;
  d->usePaperRect = 1;
  d->showMargins = 1;
  d->sectionBarsShown = 1;
  d->guidesShown = 1;
  VTComputePageMetrics(d);
  const int32_t guides[2] = {1, 150};  // one horizontal guide at v 150
  ResizeHandle(d->guideList, 8);
  std::memcpy(*d->guideList, guides, 8);
  Handle list = d->objectList;
  VTObjectRecord text = DrawnObject(kVTText, {20, 20, 50, 120});
  text.contentHandle = DrawnText("Sales report\rby region");
  VTObjectRecord field = DrawnObject(kVTField, {60, 20, 74, 120});
  std::memcpy(field.objectName, "\x0b" "[Notes]Name", 12);
  VTObjectRecord grid = DrawnObject(kVTRectangle, {80, 140, 120, 230});
  grid.objectFlags = kVTRectangleSides;
  grid.rowCount = 2;
  grid.columnCount = 3;
  VTObjectRecord oval = DrawnObject(kVTOval, {20, 140, 60, 200});
  oval.fillPattern = 1;
  oval.backColor = {0xCCCC, 0xCCCC, 0xFFFF};
  oval.selected = 1;
  VTObjectRecord line = DrawnObject(kVTLine, {130, 20, 131, 200});
  for (const VTObjectRecord& o : {text, field, grid, oval, line}) ASSERT_GE(VTAppendObject(list, o), 0);
  VTRenumberObjects(list);
  VTLayoutArea(c, true);
  VTMakeOffscreen(h);
  c = VTContext(h);
  VTUpdateScrollRanges(c);
  c->contentChanged = 1;
  c->redrawAll = 1;
  VTDrawArea(h);
  const gfx::Surface* pixels = PortSurface(world);
  ASSERT_NE(pixels, nullptr);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "design_view"));
  c = VTContext(h);
  // The strip's rule 14 below the top of the inner rectangle and the tool
  // bar's separator 30 below the strip.
  const int32_t left = c->innerRect.left + 40, top = c->innerRect.top;
  EXPECT_EQ(pixels->PixelAt(left, top + 14) & gfx::kColorMask, gfx::MakeColor(0, 0, 0));
  EXPECT_EQ(pixels->PixelAt(c->innerRect.right - 30, top + 14 + 30) & gfx::kColorMask, gfx::MakeColor(0, 0, 0));
  EXPECT_EQ(c->contentChanged + c->contentDirty + c->redrawAll, 0);
  Send(&data, 17);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The horizontal ruler at scroll 0 in pixels: tick 0 one pixel left of the
// content, a long tick (5 pixels) every 50 with its label, short ticks (2
// pixels) between; scrolled by 25 the ticks move with the layout.
TEST_F(VTAreaEventTest, TheRulerTicksFollowTheScrollPosition) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 200, 300};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  rect_ = bounds;
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x04" "Area"), 0);
  Send(&data, 0);
  Handle h = VTFindAreaContext(package_, uint32_t(data));
  VTAreaContext* c = VTContext(h);
  VTSetUnitKind(VTDoc(c->document), 1);
  const gfx::Surface* pixels = PortSurface(world);
  struct Case {
    int32_t scroll, tickAt;  // a long tick's h from the content's left
  };
  for (const Case& k : {Case{0, 49}, Case{25, 24}}) {
    EraseRectArea(&bounds);
    c = VTContext(h);
    c->hScroll[1] = k.scroll;
    VTDrawHRuler(h);
    c = VTContext(h);
    const int32_t x = c->contentRect.left + k.tickAt, bottom = c->contentRect.bottom;
    const uint32_t ink = gfx::MakeColor(0x44, 0x44, 0x44);
    EXPECT_EQ(pixels->PixelAt(x, bottom + 4) & gfx::kColorMask, ink) << k.scroll;
    EXPECT_EQ(pixels->PixelAt(x + 10, bottom + 1) & gfx::kColorMask, ink) << k.scroll;   // short
    EXPECT_NE(pixels->PixelAt(x + 10, bottom + 2) & gfx::kColorMask, ink) << k.scroll;   // 2 long
    EXPECT_GT(InkBetween(*pixels, x + 2, x + 14, bottom + 10), 0) << "label 50";
  }
  Send(&data, 17);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The objects' own rules: a rectangle's inner grid only with a frame
// pattern, a text object without text framed only with a frame pattern,
// order numbers in place of the labels.
TEST_F(VTAreaEventTest, ObjectsDrawTheirFramesGridsAndNumbersByTheirSettings) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 100, 100};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  Handle area = NewArea(0);
  const gfx::Surface* pixels = PortSurface(world);
  struct Case {
    const char* name;
    int32_t kind;
    int16_t framePattern, rows;
    bool numbers;
    int32_t innerInk;  // ink along row 40 inside the object (10..89)
    int32_t edgeInk;   // ink down the left edge (column 10, rows 10..89)
  };
  const Case cases[] = {
      {"grid of 3 rows", kVTRectangle, 1, 3, false, 78, 80},
      {"rows without a frame", kVTRectangle, 0, 3, false, 0, 0},
      {"empty text framed", kVTText, 1, 0, false, 0, 80},
      {"empty text unframed", kVTText, 0, 0, false, 0, 0},
  };
  for (const Case& k : cases) {
    EraseRectArea(&bounds);
    VTObjectRecord o = DrawnObject(k.kind, {10, 10, 90, 90});
    o.framePattern = k.framePattern;
    o.rowCount = k.rows;
    o.objectFlags = kVTRectangleSides;
    VTDrawObject(area, o);
    // Row 36 is the first inner line of three rows (80 / 3 = 26 from 10).
    EXPECT_EQ(InkBetween(*pixels, 11, 89, 36), k.innerInk) << k.name;
    int32_t edge = 0;
    for (int32_t v = 10; v < 90; ++v) edge += (pixels->PixelAt(10, v) & gfx::kColorMask) == gfx::MakeColor(0, 0, 0);
    EXPECT_EQ(edge, k.edgeInk) << k.name;
  }
  // With object numbers an oval shows its number at (left + 3, top + 12).
  EraseRectArea(&bounds);
  VTContext(area)->showObjectNumbers = 1;
  VTObjectRecord oval = DrawnObject(kVTOval, {10, 10, 90, 90});
  oval.framePattern = 0;
  oval.order = 7;
  VTDrawObject(area, oval);
  EXPECT_GT(InkBetween(*pixels, 13, 22, 20), 0);
  VTDisposeAreaContext(area);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The form editor's picture (event 26, no area yet): the storage field's
// check by the table in the modifiers, its answer drawn in blue for a BLOB
// "Report_", the mimic of the editor in a deep port; an area 11 pixels
// wide gets no horizontal bar.
TEST_F(VTAreaEventTest, TheFormEditorsPictureNamesTheStorageField) {
  struct Check {
    uint8_t type;
    int16_t table;
    int16_t item;
    const char* field;
  };
  const Check checks[] = {{30, 1, 48, "[Notes]Report_"}, {3, 1, 48, "[Notes]Report_"},
                          {2, 1, 49, "[Notes]Report_"}, {30, 9, 50, "Report_"}};
  for (const Check& k : checks) {
    gAreaHost.fieldType = k.type;
    uint8_t field[256];
    EXPECT_EQ(VTCheckStorageField(k.table, reinterpret_cast<ConstStringPtr>("\x06" "Report"), field), k.item);
    EXPECT_EQ(AreaText(field), k.field);
  }
  gAreaHost.fieldType = 30;
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 160, 380};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  rect_ = Rect{0, 0, 150, 360};
  int32_t data = 0;
  EXPECT_EQ(Send(&data, 26, 0, 1), kVTPictureDrawn);
  const gfx::Surface* pixels = PortSurface(world);
  // The check's text in blue on the name's line.
  int32_t blue = 0;
  for (int32_t h = 0; h < 360; ++h)
    for (int32_t v = 62; v < 75; ++v) {
      const uint32_t p = pixels->PixelAt(h, v) & gfx::kColorMask;
      blue += p == gfx::MakeColor(0, 0, 0xD4);
    }
  EXPECT_GT(blue, 20);
  EXPECT_TRUE(testkit::MatchesGolden(*pixels, QZ_VTPRO_GOLDENS, QZ_PLUGINS_IMAGES, "area_picture"));

  // The horizontal bar along the bottom: none for 11 pixels or less.
  for (const int16_t width : {11, 12, 40}) {
    EraseRectArea(&bounds);
    VTDrawHScrollBar({0, 0, 100, width}, true);
    EXPECT_EQ(InkBetween(*pixels, 0, 60, 95) > 0, width > 11) << width;
  }
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The menu strip's titles: four without an area, three when the area hides
// the fourth; a title its command table disables is grey in colour and, in
// a port without colour, black dimmed by the grey pattern.
TEST_F(VTAreaEventTest, TheMenuStripShowsItsTitlesAsTheAreaSays) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 20, 300};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  Handle area = NewArea(0);
  const gfx::Surface* pixels = PortSurface(world);
  const VTRect strip{0, 0, 15, 300};
  VTRect boxes[5];
  ASSERT_EQ(VTMenuTitleBoxes(strip, true, boxes), 5);
  // Pixels of a title's colour inside its box.
  auto count = [&](const VTRect& box, uint32_t colour) {
    int32_t n = 0;
    for (int32_t h = box.left; h < box.right; ++h)
      for (int32_t v = box.top + 1; v < box.bottom - 1; ++v) n += (pixels->PixelAt(h, v) & gfx::kColorMask) == colour;
    return n;
  };
  const uint32_t black = gfx::MakeColor(0, 0, 0), grey = gfx::MakeColor(0x88, 0x88, 0x88);
  struct Case {
    const char* name;
    bool withArea, fourth, colour, disableSecond;
    bool fourthShown;
    int32_t secondBlack, secondGrey;  // -1: some
  };
  const Case cases[] = {
      {"form editor", false, true, true, false, true, -1, 0},
      {"fourth hidden", true, false, true, false, false, -1, 0},
      {"disabled in colour", true, true, true, true, true, 0, -1},
      {"disabled without colour", true, true, false, true, true, -1, 0},
  };
  for (const Case& k : cases) {
    EraseRectArea(&bounds);
    VTAreaContext* c = VTContext(area);
    c->showFourthMenu = k.fourth ? 1 : 0;
    VTFreeHandle(&c->commandTable);
    if (k.disableSecond) {
      // Five title entries of 80 bytes, title 2 (entry 2) disabled.
      Handle table = AllocZeroedHandle(4 + 5 * 80);
      const int32_t entries = 5;
      std::memcpy(*table, &entries, 4);
      for (int32_t i = 0; i < 5; ++i) {
        const int16_t enabled = i == 2 ? 0 : 1;
        std::memcpy(*table + 4 + 80 * i + 72, &enabled, 2);
      }
      VTContext(area)->commandTable = table;
    }
    VTDrawMenuStrip(package_, strip, k.colour, k.withArea ? area : nullptr);
    EXPECT_EQ(count(boxes[4], black) > 0, k.fourthShown) << k.name;
    if (k.secondBlack < 0) EXPECT_GT(count(boxes[2], black), 0) << k.name;
    else EXPECT_EQ(count(boxes[2], black), k.secondBlack) << k.name;
    if (k.secondGrey < 0) EXPECT_GT(count(boxes[2], grey), 0) << k.name;
    else EXPECT_EQ(count(boxes[2], grey), k.secondGrey) << k.name;
  }
  VTDisposeAreaContext(area);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// Section bars in the 3-D look draw grey lines and tabs; with area option
// 8 the flat look draws them in blue.
TEST_F(VTAreaEventTest, SectionBarsTakeTheFlatColoursWithOption8) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 400, 300};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  Handle area = NewArea(0);
  const gfx::Surface* pixels = PortSurface(world);
  VTReportDocument* d = VTDoc(VTContext(area)->document);
  d->layoutBounds = {0, 0, 400, 300};
  const VTSectionRecord& detail = VTSections(d->sectionTable)->records[kVTDetailSection];
  ASSERT_EQ(detail.sectionActive, 1);
  const int32_t v = detail.markerRect.top, h = 250;  // on the line, right of the tab
  struct Case {
    int32_t options;
    uint32_t line;
  };
  for (const Case& k : {Case{0, gfx::MakeColor(0xAA, 0xAA, 0xAA)}, Case{8, gfx::MakeColor(0, 0, 0xD4)}}) {
    EraseRectArea(&bounds);
    VTContext(area)->areaOptions = k.options;
    EXPECT_EQ(VTLook3D(area), k.options == 0);
    VTDrawSectionBars(area);
    EXPECT_EQ(pixels->PixelAt(h, v) & gfx::kColorMask, k.line) << k.options;
  }
  VTDisposeAreaContext(area);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// At actual size a paper narrower than the content ends in a double line
// (edge and shadow), with nothing of the page beyond it.
TEST_F(VTAreaEventTest, TheActualSizePreviewShowsANarrowPagesEdge) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 200, 300};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  rect_ = bounds;
  int32_t data = Create(reinterpret_cast<ConstStringPtr>("\x04" "Area"), 0);
  Send(&data, 0);
  Handle h = VTFindAreaContext(package_, uint32_t(data));
  VTAreaContext* c = VTContext(h);
  c->viewMode = kVTPreviewView;
  c->previewZoom = 2;
  // Paper {0, 0, 300, 100}: narrower than the content, taller than it.
  const VTRect paper{0, 0, 300, 100};
  std::memcpy(*VTDoc(c->document)->printRecord + 16, &paper, sizeof paper);
  VTMakeOffscreen(h);
  c = VTContext(h);
  ASSERT_NE(c->offscreen, nullptr);
  c->hScroll[1] = c->vScroll[1] = 0;
  EraseRectArea(&bounds);
  VTDrawActualSizePage(h);
  const gfx::Surface* pixels = PortSurface(world);
  const int32_t edge = c->contentRect.left + 100, v = c->contentRect.top + 20;
  EXPECT_EQ(pixels->PixelAt(edge, v) & gfx::kColorMask, gfx::MakeColor(0, 0, 0));
  EXPECT_EQ(pixels->PixelAt(edge + 1, v) & gfx::kColorMask, gfx::MakeColor(0, 0, 0));
  EXPECT_EQ(pixels->PixelAt(edge + 2, v) & gfx::kColorMask, gfx::MakeColor(255, 255, 255));
  EXPECT_EQ(pixels->PixelAt(edge - 1, v) & gfx::kColorMask, gfx::MakeColor(255, 255, 255));
  Send(&data, 17);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

// The mouse in the editor: clicks on objects select (shift toggles), a
// click beside them clears the selection, a control click on a selected
// object sends event 6, a double click event 8 for the object; a drag with
// the rectangle tool makes a rectangle and goes back to the arrow; the
// object method hears each event as name(area;event;number;kind).
class VTAreaMouseTest : public VTAreaEventTest {
 protected:
  void SetUp() override {
    VTAreaEventTest::SetUp();
    UseVirtualClock(true);
    rect_ = Rect{0, 0, 300, 400};
    data_ = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), 0);
    Send(&data_, 0);
    area_ = VTFindAreaContext(package_, uint32_t(data_));
    VTAreaContext* c = VTContext(area_);
    c->active = 1;
    std::memcpy(c->objectMethodName, "\x08" "ObjEvent", 9);
    c->objectMethodMark = 12345;
    VTDoc(c->document)->sectionBarsShown = 0;
    Handle list = VTDoc(c->document)->objectList;
    first_ = VTAppendObject(list, DrawnObject(kVTRectangle, {10, 10, 40, 60}));
    second_ = VTAppendObject(list, DrawnObject(kVTLine, {60, 10, 61, 110}));
    VTRenumberObjects(list);
  }
  void TearDown() override {
    Send(&data_, 17);
    UseVirtualClock(false);
    VTAreaEventTest::TearDown();
  }
  // The window point of a layout point.
  Point At(int16_t h, int16_t v) { return VTLayoutToWindow(*VTContext(area_), Point{v, h}); }
  void Click(Point p, uint16_t modifiers = 0) {
    EventRecord e{};
    e.kind = 1;
    e.point = p;
    e.modifiers = modifiers;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
  }
  bool Selected(int32_t index) { return VTObjectAt(VTDoc(VTContext(area_)->document)->objectList, index)->selected; }
  std::string Calls() {
    std::string out;
    for (const std::string& c : gAreaHost.calls) out += (out.empty() ? "" : " ") + c.substr(c.find(';') + 1);
    gAreaHost.calls.clear();
    return out;
  }
  int32_t data_ = 0, first_ = -1, second_ = -1;
  Handle area_ = nullptr;
};

TEST_F(VTAreaMouseTest, ClicksSelectToggleAndClearWithTheirObjectEvents) {
  struct Step {
    const char* name;
    Point at;
    uint16_t modifiers;
    bool first, second;
    const char* calls;
  };
  const Step steps[] = {
      {"click on the rectangle", At(30, 20), 0, true, false, "7;1;0)"},
      {"shift click on the line", At(50, 60), 512, true, true, "7;2;0)"},
      {"shift click on the rectangle again", At(30, 20), 512, false, true, "8;-1;0)"},
      {"control click on the selected line", At(50, 60), 4096, false, true, "6;2;0)"},
      {"click beside both", At(300, 200), 0, false, false, "8;-1;0) 8;-1;0)"},
  };
  for (const Step& k : steps) {
    AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);  // never a double click
    Click(k.at, k.modifiers);
    EXPECT_EQ(Selected(first_), k.first) << k.name;
    EXPECT_EQ(Selected(second_), k.second) << k.name;
    EXPECT_EQ(Calls(), k.calls) << k.name;
  }
  // A second click at once on the same point is a double click: the
  // object's options (event 2 asks first; the dialog cancels), then event 8
  // for it, instead of a move.
  Click(At(30, 20));
  Calls();
  Click(At(31, 21));
  EXPECT_EQ(Calls(), "2;1;5) 8;1;0)");
  // Clicks reach an inactive area's editor not at all.
  VTContext(area_)->active = 0;
  AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
  Click(At(300, 200));
  EXPECT_TRUE(Selected(first_));
  EXPECT_EQ(Calls(), "");
}

namespace {

win::LRESULT VTDragWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
  using namespace win;
  switch (message) {
    case WM_NCHITTEST: case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_MOUSEMOVE:
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP:
      return LayerMouseMessage(hwnd, message, wParam, lParam);
    case WM_PAINT: return LayerPaintMessage(hwnd) ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
    default: {
      bool runDefault = true;
      LRESULT r = LayerGeneralMessage(hwnd, message, wParam, lParam, &runDefault);
      return runDefault ? DefWindowProcA(hwnd, message, wParam, lParam) : r;
    }
  }
}

}  // namespace

// A drag in an area of a window on the layer's desk (the program's frame at
// screen (50, 40), the window at (100, 100) in it), the mouse scripted: the
// rectangle tool spans a new rectangle and the area goes back to the arrow.
class VTAreaDragTest : public VTAreaEventTest {
 protected:
  void SetUp() override {
    VTAreaEventTest::SetUp();
    win::ResetNativeWindows();
    ASSERT_EQ(StartToolboxEmulation(512000), 0);
    ASSERT_EQ(StartLayerFrame("VTFrame", "VTSub", &VTDragWindowProc), 0);
    const Rect bounds{100, 100, 400, 500};
    window_ = NewWindowRecord(nullptr, &bounds, reinterpret_cast<ConstStringPtr>("\x06" "Report"), true, 8,
                              reinterpret_cast<WindowPtr>(intptr_t(-1)), false, 0);
    ASSERT_NE(window_, nullptr);
    SetCurrentPort(&window_->port);
    rect_ = Rect{0, 0, 300, 400};
    data_ = Create(reinterpret_cast<ConstStringPtr>("\x06" "Report"), 0);
    Send(&data_, 0);
    area_ = VTFindAreaContext(package_, uint32_t(data_));
    VTContext(area_)->active = 1;
    std::memcpy(VTContext(area_)->objectMethodName, "\x08" "ObjEvent", 9);
    VTContext(area_)->objectMethodMark = 12345;
    VTDoc(VTContext(area_)->document)->sectionBarsShown = 0;  // no divider under the drag
  }
  void TearDown() override {
    if (data_) Send(&data_, 17);
    SetCurrentPort(screen_);
    if (window_) DisposeWindowRecord(window_);
    StopToolboxEmulation();
    win::ResetNativeWindows();
    VTAreaEventTest::TearDown();
  }
  // The area's mouse-down at a window point, never a double click.
  void PressAt(Point at, uint16_t modifiers) {
    VTContext(area_)->lastClickPoint = Point{-100, -100};
    EventRecord e{};
    e.kind = 1;
    e.point = at;
    e.modifiers = modifiers;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
  }
  static int32_t ScreenH(int32_t h) { return h + 100 + kLayerFrameH; }
  static int32_t ScreenV(int32_t v) { return v + 100 + kLayerFrameV; }
  WindowPtr window_ = nullptr;
  int32_t data_ = 0;
  Handle area_ = nullptr;
};

TEST_F(VTAreaDragTest, ADragWithTheRectangleToolMakesARectangle) {
  VTSetTool(area_, 5);
  const VTAreaContext& c = *VTContext(area_);
  const Point from = VTLayoutToWindow(c, Point{100, 150}), to = VTLayoutToWindow(c, Point{140, 230});
  {
    InputScript script;
    script.Press(ScreenH(from.h), ScreenV(from.v));
    script.MoveTo(ScreenH(from.h + 30), ScreenV(from.v + 10));
    script.MoveTo(ScreenH(to.h), ScreenV(to.v));
    script.Release(ScreenH(to.h), ScreenV(to.v));
    EventRecord e{};
    e.kind = 1;
    e.point = from;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
  }
  Handle list = VTDoc(VTContext(area_)->document)->objectList;
  const int32_t made = VTObjects(list)->lastObject;
  ASSERT_GE(made, 0);
  const VTObjectRecord& o = *VTObjectAt(list, made);
  EXPECT_EQ(o.kind, kVTRectangle);
  EXPECT_TRUE(o.bounds.top == 100 && o.bounds.left == 150 && o.bounds.bottom == 140 && o.bounds.right == 230)
      << o.bounds.top << " " << o.bounds.left << " " << o.bounds.bottom << " " << o.bounds.right;
  EXPECT_EQ(o.order, 1);
  EXPECT_EQ(VTContext(area_)->currentTool, 0);  // not sticky
  EXPECT_EQ(VTContext(area_)->modified, 1);
  // A rectangle is made without asking; the method hears of the change.
  ASSERT_EQ(gAreaHost.calls.size(), 1u);
  EXPECT_NE(gAreaHost.calls[0].find(";8;-1;0)"), std::string::npos) << gAreaHost.calls[0];
}

// A drag with each tool, the button scripted from one layout point to
// another: what is made, and what the object method's answer to a new
// text does (0 makes it at once, -1 cancels, anything else opens its
// properties, which answer cancel here).
TEST_F(VTAreaDragTest, EachToolMakesItsObjectFromTheDraggedRectangle) {
  struct Case {
    const char* name;
    int16_t tool;
    Point from, to;  // layout {v, h}
    int32_t methodAnswer;
    bool made;
    VTRect bounds;
    int32_t kind;
    bool shift = false;  // held through the drag
  };
  // Fonts here have 12-point lines: 9 + 2 + 1.
  SetFontMetricsTrapRoutine([](FontInfo* info) {
    info->ascent = 9;
    info->descent = 2;
    info->leading = 1;
  });
  const Case cases[] = {
      {"a line 50 x 5 is horizontal, one pixel thick", 4, {100, 100}, {105, 150}, 1, true, {100, 100, 101, 150}, kVTLine},
      {"a line 5 x 50 is vertical", 4, {150, 200}, {200, 205}, 1, true, {150, 200, 200, 201}, kVTLine},
      {"a text 30 high snaps to two lines", 1, {100, 100}, {130, 200}, 0, true, {100, 100, 124, 200}, kVTText},
      {"a text 5 high is one line", 1, {100, 100}, {105, 200}, 0, true, {100, 100, 112, 200}, kVTText},
      {"a text the method cancels", 1, {100, 100}, {130, 200}, -1, false, {}, 0},
      {"a text whose properties are cancelled", 1, {100, 100}, {130, 200}, 1, false, {}, 0},
      {"an oval", 6, {120, 140}, {100, 100}, 1, true, {100, 100, 120, 140}, kVTOval},
      {"shift makes a square", 5, {100, 100}, {130, 150}, 1, true, {100, 100, 150, 150}, kVTRectangle, true},
  };
  for (const Case& k : cases) {
    Handle list = VTDoc(VTContext(area_)->document)->objectList;
    const int32_t before = VTCountObjects(list);
    VTSetTool(area_, k.tool);
    VTContext(area_)->defaultLineWidth = 1;
    gAreaHost.methodAnswer = k.methodAnswer;
    const VTAreaContext& c = *VTContext(area_);
    const Point from = VTLayoutToWindow(c, k.from), to = VTLayoutToWindow(c, k.to);
    {
      InputScript script;
      if (k.shift) {
        script.KeyDown(win::VK_SHIFT);
        (void)PollModifiers();
      }
      script.Press(ScreenH(from.h), ScreenV(from.v));
      script.MoveTo(ScreenH(to.h), ScreenV(to.v));
      script.Release(ScreenH(to.h), ScreenV(to.v));
      EventRecord e{};
      e.kind = 1;
      e.point = from;
      e.ticks = CurrentTicks();
      VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
      if (k.shift) {
        script.KeyUp(win::VK_SHIFT);
        (void)PollModifiers();
      }
    }
    list = VTDoc(VTContext(area_)->document)->objectList;
    ASSERT_EQ(VTCountObjects(list), before + (k.made ? 1 : 0)) << k.name;
    if (!k.made) continue;
    // The new object is in front and the only one selected.
    const VTObjectRecord& o = *VTObjectAt(list, VTObjects(list)->firstObject);
    EXPECT_EQ(o.kind, k.kind) << k.name;
    EXPECT_EQ(VTCountSelected(list), 1) << k.name;
    EXPECT_TRUE(o.selected) << k.name;
    EXPECT_TRUE(o.bounds.top == k.bounds.top && o.bounds.left == k.bounds.left && o.bounds.bottom == k.bounds.bottom &&
                o.bounds.right == k.bounds.right)
        << k.name << ": " << o.bounds.top << " " << o.bounds.left << " " << o.bounds.bottom << " " << o.bounds.right;
  }
  SetFontMetricsTrapRoutine(nullptr);
}

// The cursor follows the part under the mouse: the hand with command and
// option, the resize cursor on a rectangle's corner, the crosshair on a
// line's end and with a drawing tool, the marker's over a section divider,
// the arrow elsewhere.
TEST_F(VTAreaMouseTest, TheCursorFollowsThePartUnderTheMouse) {
  VTDoc(VTContext(area_)->document)->sectionBarsShown = 1;
  const int16_t divider = VTSections(VTDoc(VTContext(area_)->document)->sectionTable)->records[0].markerRect.top;
  struct Case {
    const char* name;
    Point at;
    uint16_t modifiers;
    int16_t tool;
    int16_t cursor;  // 0 the arrow
  };
  const Case cases[] = {
      {"body", At(30, 20), 0, 0, 0},
      {"hand", At(30, 20), 256 | 2048, 0, 18001},
      {"rectangle corner", At(60, 40), 0, 0, 18003},
      {"line end", At(110, 60), 0, 0, 18009},
      {"drawing tool", At(300, 200), 0, 3, 18009},
      {"section divider", At(250, divider), 0, 0, 18002},
      {"outside the content", Point{int16_t(VTContext(area_)->innerRect.top + 2), 40}, 0, 0, 0},
  };
  for (const Case& k : cases) {
    VTContext(area_)->currentTool = k.tool;
    Cursor expected = ArrowCursor();
    if (k.cursor != 0) {
      VTSetPackageCursor(package_, k.cursor);
      GetCurrentCursor(&expected);
      ASSERT_NE(std::memcmp(&expected, &ArrowCursor(), sizeof expected), 0) << k.name;
    }
    SetArrowCursor();
    EventRecord e{};
    e.kind = 18;
    e.point = k.at;
    e.modifiers = k.modifiers;
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
    Cursor now;
    GetCurrentCursor(&now);
    EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0) << k.name;
  }
}

// A tool tip shows once the mouse has stayed more than 30 ticks in its
// zone, once per stay; another zone starts the count again; a host whose
// tip switch is off shows none.
TEST_F(VTAreaMouseTest, ToolTipsWaitForTheMouseToStay) {
  VTAreaContext* c = VTContext(area_);
  const VTRect band = VTPaletteBandRect(*c);
  const VTRect field = VTToolRectAt(band.top, band.left, 2);
  const Point overField{int16_t(field.top + 4), int16_t(field.left + 4)};
  const VTRect size = VTPaletteControlRect(*c, kVTSizePopUp);
  const Point overSize{int16_t(size.top + 2), int16_t(size.left + 2)};
  auto hover = [&](Point p, int ticks) {
    AdvanceClock(int64_t(ticks) * 16667);
    EventRecord e{};
    e.kind = 18;
    e.point = p;
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
  };
  hover(overField, 0);
  hover(overField, 20);
  EXPECT_TRUE(gAreaHost.tips.empty());
  hover(overField, 15);  // 35 ticks in the zone
  ASSERT_EQ(gAreaHost.tips.size(), 1u);
  EXPECT_EQ(gAreaHost.tips[0], "Field");
  hover(overField, 40);
  EXPECT_EQ(gAreaHost.tips.size(), 1u);  // once per stay
  hover(overSize, 0);
  hover(overSize, 31);
  ASSERT_EQ(gAreaHost.tips.size(), 2u);
  EXPECT_EQ(gAreaHost.tips[1], "Size");
  gAreaHost.tipSwitch = 0;
  hover(overField, 0);
  hover(overField, 60);
  EXPECT_EQ(gAreaHost.tips.size(), 2u);
}

// The palette shows the selection's attributes: common ones as they are,
// differing ones as mixed (size 0, pattern -1); without a selection the
// drawing defaults.
TEST_F(VTAreaMouseTest, ThePaletteShowsTheSelectionsAttributes) {
  Handle list = VTDoc(VTContext(area_)->document)->objectList;
  VTObjectRecord a = DrawnObject(kVTText, {100, 10, 120, 80});
  a.fontSize = 12;
  a.fillPattern = 2;
  VTObjectRecord b = DrawnObject(kVTField, {130, 10, 150, 80});
  b.fontSize = 14;
  b.fillPattern = 2;
  const int32_t ia = VTAppendObject(list, a), ib = VTAppendObject(list, b);
  struct Case {
    const char* name;
    bool a, b;
    int16_t size, fill, frame;
  };
  VTAreaContext* c = VTContext(area_);
  c->defaultFontSize = 9;
  c->defaultFillPattern = 4;
  c->defaultFramePattern = 3;
  const Case cases[] = {{"one", true, false, 12, 2, 1}, {"both", true, true, 0, 2, 1}, {"none", false, false, 9, 4, 3}};
  for (const Case& k : cases) {
    VTObjectAt(list, ia)->selected = k.a;
    VTObjectAt(list, ib)->selected = k.b;
    VTSyncPalette(area_, true);
    c = VTContext(area_);
    EXPECT_EQ(c->lastFontSize, k.size) << k.name;
    EXPECT_EQ(c->lastFillPattern, k.fill) << k.name;
    EXPECT_EQ(c->lastFramePattern, k.frame) << k.name;
  }
  // Backspace deletes the selection and tells the method; escape takes the
  // arrow back.
  auto used = [&] {
    int32_t n = 0;
    for (int32_t at = VTObjects(list)->firstObject; at >= 0; at = VTObjectAt(list, at)->next) ++n;
    return n;
  };
  const int32_t before = used();
  VTObjectAt(list, ib)->selected = 0;
  VTObjectAt(list, ia)->selected = 1;
  Calls();
  Send(&data_, 3, 8);
  EXPECT_EQ(used(), before - 1);
  EXPECT_EQ(Calls(), "8;-1;0)");
  VTSetTool(area_, 4);
  Send(&data_, 3, 27);
  EXPECT_EQ(VTContext(area_)->currentTool, 0);
}

// A click in the vertical bar: the up arrow at position 5 scrolls by 5 and
// stops at 0, the down arrow by 10 and no further than the end, the track
// below the thumb by a page (the view less 10).
TEST_F(VTAreaMouseTest, ClicksInTheScrollBarStepByArrowOrPage) {
  VTAreaContext* c = VTContext(area_);
  VTDoc(c->document)->layoutHeight = int16_t((c->contentRect.bottom - c->contentRect.top) + 200);
  VTUpdateScrollRanges(c);
  ASSERT_EQ(c->vScrollEnabled, 1);
  const int32_t end = c->vScroll[2], page = (c->contentRect.bottom - c->contentRect.top) - 10;
  const VTRect bar = c->vScrollRect;
  const Point up{int16_t(bar.top + 5), int16_t(bar.left + 5)};
  const Point down{int16_t(bar.bottom - 5), int16_t(bar.left + 5)};
  const Point below{int16_t(bar.bottom - 20), int16_t(bar.left + 5)};
  struct Case {
    const char* name;
    int32_t from;
    Point at;
    int32_t to;
  };
  const Case cases[] = {{"up from 5", 5, up, 0},
                        {"up at 0", 0, up, 0},
                        {"down", 0, down, 10},
                        {"page down", 0, below, std::min(page, end)},
                        {"down 3 before the end", end - 3, down, end}};
  for (const Case& k : cases) {
    c = VTContext(area_);
    c->vScroll[1] = k.from;
    VTUpdateScrollRanges(c);
    AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
    Click(k.at);
    EXPECT_EQ(VTContext(area_)->vScroll[1], k.to) << k.name;
  }
}

// With command and option held the view follows the hand: dragged 30 left
// and 20 up it scrolls by 30 and 20, within the ranges.
// Drags of what is already there: a corner, a line's end, the selection;
// Shift held where the case says. Each starts from the same two objects.
TEST_F(VTAreaDragTest, CornersEndsAndTheSelectionFollowTheMouse) {
  struct Case {
    const char* name;
    Point from, to;  // layout {v, h}
    int shift;           // 1: held (read from the keys; the click's own modifiers stay clear)
    VTRect rect, line;   // afterwards
  };
  UseVirtualClock(true);  // clicks on one point, far apart in time
  const VTRect rect{100, 100, 150, 200}, line{160, 100, 161, 150};
  const Case cases[] = {
      {"the rectangle's bottom-right corner", {150, 200}, {170, 230}, 0, {100, 100, 170, 230}, line},
      {"shift makes the top-left drag a square on the fixed corner", {100, 100}, {70, 90}, 1,
       {40, 90, 150, 200}, line},
      {"a corner dragged past its opposite leaves the rectangle", {100, 100}, {160, 210}, 0, rect, line},
      {"the line's right end stays level", {160, 150}, {180, 180}, 0, rect, {160, 100, 161, 180}},
      {"the line's left end dragged down makes it vertical", {160, 100}, {205, 120}, 0, rect,
       {160, 150, 205, 151}},
      {"the selection moves", {120, 150}, {130, 160}, 0, {110, 110, 160, 210}, line},
      {"shift keeps the move to the longer axis", {120, 150}, {140, 155}, 1, {120, 100, 170, 200}, line},
  };
  for (const Case& k : cases) {
    Handle list = VTDoc(VTContext(area_)->document)->objectList;
    while (VTObjects(list)->firstObject >= 0) VTDeleteObject(list, VTObjects(list)->firstObject);
    VTObjectRecord r = DrawnObject(kVTRectangle, rect);
    r.selected = 1;
    const int32_t ri = VTAppendObject(list, r);
    const int32_t li = VTAppendObject(list, DrawnObject(kVTLine, line));
    AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
    const VTAreaContext& c = *VTContext(area_);
    const Point from = VTLayoutToWindow(c, k.from), to = VTLayoutToWindow(c, k.to);
    {
      InputScript script;
      // Shift goes down before the click and up after it.
      if (k.shift == 1) {
        script.KeyDown(win::VK_SHIFT);
        (void)PollModifiers();
      }
      script.Press(ScreenH(from.h), ScreenV(from.v));
      script.MoveTo(ScreenH((from.h + to.h) / 2), ScreenV((from.v + to.v) / 2));
      script.MoveTo(ScreenH(to.h), ScreenV(to.v));
      script.Release(ScreenH(to.h), ScreenV(to.v));
      EventRecord e{};
      e.kind = 1;
      e.point = from;
      e.ticks = CurrentTicks();  // Shift is read from the keys: a shift click would toggle
      VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
      if (k.shift != 0) {
        script.KeyUp(win::VK_SHIFT);
        (void)PollModifiers();
      }
    }
    list = VTDoc(VTContext(area_)->document)->objectList;
    for (const auto& [index, want] : {std::pair{ri, k.rect}, std::pair{li, k.line}}) {
      const VTRect b = VTObjectAt(list, index)->bounds;
      EXPECT_TRUE(b.top == want.top && b.left == want.left && b.bottom == want.bottom && b.right == want.right)
          << k.name << ": " << b.top << " " << b.left << " " << b.bottom << " " << b.right;
    }
  }
  UseVirtualClock(false);
}

// The feedback is drawn in XOR: a drag that comes back to where it began
// leaves the window as it was; one that goes past the content's bottom
// scrolls the view by steps of 10 up to the end of the range.
TEST_F(VTAreaDragTest, FeedbackErasesItselfAndTheViewScrollsTowardsTheMouse) {
  Handle list = VTDoc(VTContext(area_)->document)->objectList;
  VTObjectRecord r = DrawnObject(kVTRectangle, {100, 100, 150, 200});
  r.selected = 1;
  VTAppendObject(list, r);
  VTAreaContext* c = VTContext(area_);
  VTDoc(c->document)->layoutHeight = int16_t((c->contentRect.bottom - c->contentRect.top) + 25);
  VTUpdateScrollRanges(c);
  ASSERT_TRUE(c->vScrollEnabled);
  SetCurrentPort(&window_->port);
  Send(&data_, 6);  // drawn once, as the window shows it
  const gfx::Surface* s = PortSurface(&window_->port);
  auto pixels = [&] {
    std::vector<uint32_t> out;
    for (int32_t v = 0; v < 300; v += 3)
      for (int32_t h = 0; h < 400; h += 3) out.push_back(s->PixelAt(h, v));
    return out;
  };
  const Point from = VTLayoutToWindow(*VTContext(area_), Point{120, 150});
  auto trackMove = [&](const std::vector<int16_t>& steps) {
    InputScript script;
    script.Press(ScreenH(from.h), ScreenV(from.v));
    for (int16_t step : steps) script.MoveTo(ScreenH(from.h + step), ScreenV(from.v + step));
    script.Release(ScreenH(from.h), ScreenV(from.v));
    EventRecord e{};
    e.kind = 1;
    e.point = from;
    e.ticks = CurrentTicks();
    VTTrackMove(e, area_);
  };
  trackMove({});  // the window's paints go through first
  const std::vector<uint32_t> before = pixels();
  trackMove({5, 12, 20, 7, 0});
  EXPECT_EQ(VTObjectAt(list, 0)->bounds.top, 100);
  const std::vector<uint32_t> after = pixels();
  int32_t differing = 0;
  for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);

  // Above the content's top: one pass scrolls up by 10, and further passes
  // no further than the range goes.
  c = VTContext(area_);
  c->vScroll[1] = c->vScroll[2];
  VTUpdateScrollRanges(c);
  const int32_t top = c->vScroll[0], bottom = c->vScroll[1];
  ASSERT_GT(bottom - top, 20);
  for (int passes : {1, 12}) {
    const int16_t above = int16_t(VTContext(area_)->contentRect.top - 5);
    const int32_t was = VTContext(area_)->vScroll[1];
    {
      InputScript script;
      script.Press(ScreenH(from.h), ScreenV(from.v));
      for (int i = 0; i < passes; ++i) script.MoveTo(ScreenH(from.h), ScreenV(above));
      script.Release(ScreenH(from.h), ScreenV(above));
      EventRecord e{};
      e.kind = 1;
      e.point = from;
      e.ticks = CurrentTicks();
      VTTrackMove(e, area_);
    }
    c = VTContext(area_);
    if (passes == 1) {
      EXPECT_LT(c->vScroll[1], was);
      EXPECT_GE(c->vScroll[1], was - 20);  // the move's pass, perhaps the release's
    } else {
      EXPECT_EQ(c->vScroll[1], top);
    }
  }
}

// The frame pattern chooser tracked on the desk: released on a cell past
// the plug-in's patterns nothing changes; on cell 5 the default frame
// pattern becomes 4.
TEST_F(VTAreaDragTest, APatternChoiceBeyondThePatternsIsIgnored) {
  VTAreaContext* c = VTContext(area_);
  c->defaultFramePattern = 1;
  const VTRect chooser = VTPaletteControlRect(*c, kVTFramePattern);
  const Point click{int16_t(chooser.top + 2), int16_t(chooser.left + 2)};
  auto cellPoint = [&](int16_t row, int16_t column) {
    return Point{int16_t(chooser.top + 1 + row * 17 + 8), int16_t(chooser.left + 1 + column * 17 + 8)};
  };
  struct Case {
    const char* name;
    Point release;
    int16_t pattern;
  };
  const Case cases[] = {
      {"cell 36 is past the patterns", cellPoint(3, 8), 1},
      {"cell 5 is pattern 4", cellPoint(0, 4), 4},
      {"outside the box", Point{int16_t(chooser.top + 100), int16_t(chooser.left + 300)}, 4},
  };
  ASSERT_LT(VTPatternCount(), 36);
  for (const Case& k : cases) {
    InputScript script;
    script.Press(ScreenH(click.h), ScreenV(click.v));
    script.MoveTo(ScreenH(k.release.h), ScreenV(k.release.v));
    script.Release(ScreenH(k.release.h), ScreenV(k.release.v));
    EventRecord e{};
    e.kind = 1;
    e.point = click;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
    EXPECT_EQ(VTContext(area_)->defaultFramePattern, k.pattern) << k.name;
  }
  // The chooser gives back the pixels it covered.
  SetCurrentPort(&window_->port);
  Send(&data_, 6);
  const gfx::Surface* s = PortSurface(&window_->port);
  auto track = [&](bool record) {
    std::vector<uint32_t> before;
    for (int32_t v = 0; v < 300; v += 2)
      for (int32_t h = 0; h < 400; h += 2) before.push_back(s->PixelAt(h, v));
    InputScript script;
    script.Press(ScreenH(click.h), ScreenV(click.v));
    script.MoveTo(ScreenH(cellPoint(1, 1).h), ScreenV(cellPoint(1, 1).v));
    script.MoveTo(ScreenH(click.h + 300), ScreenV(click.v + 100));
    script.Release(ScreenH(click.h + 300), ScreenV(click.v + 100));
    EXPECT_EQ(VTPatternChooser(area_, chooser.top, chooser.left), 0);
    int32_t differing = 0;
    size_t i = 0;
    for (int32_t v = 0; v < 300; v += 2)
      for (int32_t h = 0; h < 400; h += 2) differing += s->PixelAt(h, v) != before[i++] ? 1 : 0;
    if (record) {
      EXPECT_EQ(differing, 0);
    }
  };
  track(false);  // the window's paints go through first
  track(true);
}

// The preview's tool bar: a button acts only when released inside and
// only when enabled; the last one goes back to the design view.
TEST_F(VTAreaDragTest, APreviewButtonActsWhenReleasedInside) {
  VTAreaContext* c = VTContext(area_);
  int16_t* const flags[7] = {&c->showMenuStrip, &c->menuKeysEnabled, &c->showPalette, &c->showPreviewButton,
                             &c->showVScroll, &c->showHScroll, &c->showRulers};
  for (int i = 0; i < 7; ++i) c->previewState[4 + i] = *flags[i];  // the design view's parts, as entering keeps them
  c->viewMode = kVTPreviewView;
  c->showMenuStrip = 0;  // the preview's band holds its buttons at the top
  VTLayoutArea(c, true);
  for (int16_t& b : c->previewButtons) b = 1;
  c->previewButtons[4] = 0;
  struct Case {
    const char* name;
    int16_t button;
    bool releasedInside;
    int16_t viewMode;
  };
  const Case cases[] = {
      {"released outside", 5, false, kVTPreviewView},
      {"a disabled button", 4, true, kVTPreviewView},
      {"released inside", 5, true, kVTDesignView},
  };
  for (const Case& k : cases) {
    const VTRect r = VTPreviewToolButtonRect(*VTContext(area_), k.button);
    const Point at{int16_t(r.top + 5), int16_t(r.left + 5)};
    const Point up = k.releasedInside ? at : Point{int16_t(r.top + 5), int16_t(r.right + 40)};
    InputScript script;
    script.Press(ScreenH(at.h), ScreenV(at.v));
    script.MoveTo(ScreenH(up.h), ScreenV(up.v));
    script.Release(ScreenH(up.h), ScreenV(up.v));
    EventRecord e{};
    e.kind = 1;
    e.point = at;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
    // A disabled button tracks nothing: the rest of the click goes by.
    while (IsButtonDown()) {
    }
    EXPECT_EQ(VTContext(area_)->viewMode, k.viewMode) << k.name;
  }
}

// With Option held, editing a field or variable object edits its script
// when the area allows it: event 4 asks first; a method answering 0 ends
// it there (the report marked changed). Other kinds, or an area that does
// not allow it, do nothing.
TEST_F(VTAreaDragTest, OptionEditsTheScriptOfAFieldWhenTheAreaAllowsIt) {
  Handle list = VTDoc(VTContext(area_)->document)->objectList;
  const int32_t field = VTAppendObject(list, DrawnObject(kVTField, {10, 10, 24, 100}));
  const int32_t box = VTAppendObject(list, DrawnObject(kVTRectangle, {40, 10, 60, 100}));
  struct Case {
    const char* name;
    int32_t index;
    int16_t allowed;
    bool asked;
  };
  const Case cases[] = {
      {"a field where the area allows it", field, 1, true},
      {"a field where it does not", field, 0, false},
      {"a rectangle", box, 1, false},
  };
  gAreaHost.methodAnswer = 0;
  InputScript script;
  script.KeyDown(win::VK_MENU);
  (void)PollModifiers();
  for (const Case& k : cases) {
    gAreaHost.calls.clear();
    VTContext(area_)->optionScriptEdit = k.allowed;
    VTContext(area_)->modified = 0;
    VTEditObject(area_, k.index);
    EXPECT_EQ(gAreaHost.calls.size(), k.asked ? 1u : 0u) << k.name;
    if (k.asked) {
      EXPECT_NE(gAreaHost.calls[0].find(";4;1;2)"), std::string::npos) << gAreaHost.calls[0];
    }
    EXPECT_EQ(VTContext(area_)->modified, k.asked ? 1 : 0) << k.name;
  }
  script.KeyUp(win::VK_MENU);
  (void)PollModifiers();
}

TEST_F(VTAreaDragTest, CommandAndOptionDragTheViewByHand) {
  VTAreaContext* c = VTContext(area_);
  VTDoc(c->document)->layoutWidth = int16_t((c->contentRect.right - c->contentRect.left) + 100);
  VTDoc(c->document)->layoutHeight = int16_t((c->contentRect.bottom - c->contentRect.top) + 100);
  VTUpdateScrollRanges(c);
  ASSERT_TRUE(c->hScrollEnabled && c->vScrollEnabled);
  const Point from{int16_t(c->contentRect.top + 100), int16_t(c->contentRect.left + 100)};
  {
    InputScript script;
    script.Press(ScreenH(from.h), ScreenV(from.v));
    script.MoveTo(ScreenH(from.h - 10), ScreenV(from.v - 5));
    script.MoveTo(ScreenH(from.h - 30), ScreenV(from.v - 20));
    script.Release(ScreenH(from.h - 30), ScreenV(from.v - 20));
    EventRecord e{};
    e.kind = 1;
    e.point = from;
    e.modifiers = 256 | 2048;
    e.ticks = CurrentTicks();
    VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data_, package_, false);
  }
  EXPECT_EQ(VTContext(area_)->hScroll[1], 30);
  EXPECT_EQ(VTContext(area_)->vScroll[1], 20);
  EXPECT_TRUE(gAreaHost.calls.empty());  // nothing changed in the report
}

// An area made in a window of its own (selector 83, time -1) keeps the
// window's title; at its set-up the title becomes that title and the
// package's suffix.
TEST_F(VTAreaEventTest, AnAreaInItsOwnWindowTitlesItWithTheSuffix) {
  WindowPtr window = GiveWindow(nullptr, "Orders");
  SetCurrentPort(&window->port);
  EventRecord e{};
  e.kind = 16;
  e.modifiers = 1;
  e.ticks = uint32_t(-1);
  int32_t data = 0;
  VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data, package_, true);
  ASSERT_NE(data, 0);
  EXPECT_EQ(Area(data)->ownWindow, 2);
  EXPECT_EQ(AreaText(Area(data)->windowTitle), "Orders");
  EXPECT_EQ(gAreaHost.renamed, "");
  Send(&data, 0);
  EXPECT_EQ(Area(data)->ownWindow, 3);
  EXPECT_EQ(gAreaHost.renamed, "Orders - Report");
  Send(&data, 17);
  SetCurrentPort(screen_);
  DisposeWindowRecord(window);
}

// The plug-in's own loop over an area's window, as a modal report window
// runs it: a key before the window's activation only brings the window to
// the front; activated, the area opens its preview at the next idle turn
// and Escape there ends the loop; the host's scheduler had a turn each
// time round, and the window is closed and the area disposed of at once.
TEST_F(VTAreaEventTest, TheModalWindowLoopEndsWithEscapeInThePreviewAndClosesTheWindow) {
  WindowPtr window = GiveWindow(nullptr, "Report");
  SetCurrentPort(&window->port);
  EventRecord e{};
  e.kind = 16;
  e.modifiers = 1;
  e.ticks = uint32_t(-1);
  int32_t data = 0;
  VTAreaEvent(&e, &rect_, reinterpret_cast<ConstStringPtr>("\x06" "Report"), &data, package_, true);
  ASSERT_NE(data, 0);
  Handle area = VTFindAreaContext(package_, uint32_t(data));
  gAreaHost.windows[uint32_t(data)] = window;
  VTContext(area)->pendingPreview = 1;
  const auto event = [](int16_t kind, intptr_t message, uint16_t modifiers = 0) {
    EventRecord r{};
    r.kind = kind;
    r.message = message;
    r.modifiers = modifiers;
    return r;
  };
  gAreaHost.events = {event(kKeyDown, 27), event(kActivateEvent, reinterpret_cast<intptr_t>(window), kActiveFlag),
                      event(kNullEvent, 0), event(kKeyDown, 27), event(kNullEvent, 0)};
  gAreaHost.looping = area;
  SetCurrentPort(screen_);
  VTRunAreaWindow(area);
  EXPECT_FALSE(gAreaHost.forced) << "the loop ended by itself";
  EXPECT_EQ(gAreaHost.events.size(), 1u) << "it ended at the second Escape";
  EXPECT_GE(gAreaHost.schedules, 5);
  EXPECT_EQ(gAreaHost.previewAtClose, 1) << "Escape came in the preview";
  EXPECT_TRUE(gAreaHost.started.empty()) << "no helper: the loop's process closes its window";
  EXPECT_EQ(gAreaHost.closed, (std::vector<uint32_t>{uint32_t(data)}));
  EXPECT_EQ(VTFindAreaContext(package_, uint32_t(data)), nullptr);
}

// An area without a window of its own has no loop to run.
TEST_F(VTAreaEventTest, TheModalWindowLoopNeedsTheAreasOwnWindow) {
  Handle area = NewArea(0);
  VTContext(area)->port = screen_;
  gAreaHost.events = {EventRecord{}};
  VTRunAreaWindow(area);
  EXPECT_EQ(gAreaHost.events.size(), 1u);
  EXPECT_EQ(gAreaHost.schedules, 0);
  EXPECT_TRUE(gAreaHost.started.empty());
}

// A field object whose stored name fills all 31 characters shows the field
// reference of its table and field ("[Notes]" and the field's name, empty
// here); a shorter name is shown as it is.
TEST_F(VTAreaEventTest, AFieldWithAFullNameShowsItsFieldReference) {
  GrafPtr world = nullptr;
  const Rect bounds{0, 0, 40, 400};
  ASSERT_EQ(NewOffscreenWorld(&world, 32, &bounds, nullptr, nullptr, 0), 0);
  SetCurrentPort(world);
  Handle area = NewArea(0);
  VTContext(area)->showSourceNames = 0;
  const gfx::Surface* pixels = PortSurface(world);
  for (const int length : {30, 31}) {
    EraseRectArea(&bounds);
    VTObjectRecord o = DrawnObject(kVTField, {5, 5, 30, 395});
    o.framePattern = 0;
    o.tableNumber = 1;
    o.fieldNumber = 2;
    o.objectName[0] = uint8_t(length);
    std::memset(o.objectName + 1, 'W', size_t(length));
    VTDrawObject(area, o);
    int32_t far = 0;  // ink right of where "[Notes]" ends
    for (int32_t v = 5; v < 30; ++v) far += InkBetween(*pixels, 80, 395, v);
    EXPECT_EQ(far > 0, length == 30) << length;
  }
  VTDisposeAreaContext(area);
  SetCurrentPort(screen_);
  DisposeOffscreenWorld(world);
}

namespace {

// A host that runs dialogs by script: the context it gives (0 for none),
// whether the opening takes the form, the modal turns before the end and
// whether the user accepted; what the plug-in sent is kept.
struct DialogHost {
  intptr_t context = 0x5000;
  bool opens = true;
  int turns = 2;
  bool accept = true;
  std::vector<int16_t> codes;
  std::string form, version;
  intptr_t openWord = -1, openTag = 0, closed = 0;
  int16_t openShort = 0;
} gDialogHost;

void DialogHostEntry(int16_t code, EntryParamBlock* block) {
  DialogHost& h = gDialogHost;
  h.codes.push_back(code);
  switch (code) {
    case EX_DIALOG_NEW: block->long1 = h.context; break;
    case EX_DIALOG_TEXT_SET:
      if (std::string(reinterpret_cast<const char*>(block->text2)) == "dVT_sVersion") h.version = AreaText(block->text);
      break;
    case EX_DIALOG_OPEN:
      h.form = reinterpret_cast<const char*>(block->text);
      h.openWord = block->long3;
      h.openTag = block->objectValue;
      h.openShort = block->shortValue;
      block->long1 = h.opens ? block->long4 : 0;
      break;
    case EX_DIALOG_MODAL:
      if (--h.turns <= 0) {
        block->flag2 = 1;
        block->flag = h.accept ? 0 : 1;
      }
      break;
    case EX_DIALOG_CLOSE: h.closed = block->long1; break;
    default: break;
  }
}

}  // namespace

// The about box: its form ships in the plug-in's resources; the host's
// dialog context gets the version line, the form opens on it as the about
// box and runs until it ends; no context, or a form the host cannot open,
// shows nothing, and the context's record is closed either way. Command 32
// answers nothing.
TEST_F(VTAreaTest, TheAboutBoxShowsTheVersionAndRunsUntilItEnds) {
  EXPECT_NE(FetchNamedResource(FourCC("FOQZ"), reinterpret_cast<ConstStringPtr>("\x0a" "VT_ABOUT_d")), nullptr);
  gVTHostCallBack = DialogHostEntry;
  gDialogHost = DialogHost{};
  EXPECT_EQ(VTAboutDialog(package_), 1);
  EXPECT_EQ(gDialogHost.form, "VT_ABOUT_d");
  EXPECT_EQ(gDialogHost.version, "Vantor Pro, the report writer, v2.6");
  EXPECT_EQ(gDialogHost.openWord, 1);
  EXPECT_EQ(gDialogHost.openTag, 0x36353635);
  EXPECT_EQ(gDialogHost.openShort, 1);
  EXPECT_EQ(gDialogHost.closed, gDialogHost.context);
  EXPECT_EQ(std::count(gDialogHost.codes.begin(), gDialogHost.codes.end(), EX_DIALOG_MODAL), 2);
  EXPECT_EQ(CurrentResourceFile(), own_);

  gDialogHost = DialogHost{};
  gDialogHost.accept = false;
  EXPECT_EQ(VTAboutDialog(package_), 0);
  gDialogHost = DialogHost{};
  gDialogHost.opens = false;
  EXPECT_EQ(VTAboutDialog(package_), -1);
  EXPECT_EQ(gDialogHost.closed, gDialogHost.context);
  gDialogHost = DialogHost{};
  gDialogHost.context = 0;
  EXPECT_EQ(VTAboutDialog(package_), -1);
  EXPECT_EQ(gDialogHost.codes, std::vector<int16_t>{EX_DIALOG_NEW});

  gDialogHost = DialogHost{};
  void* none[1] = {nullptr};
  EXPECT_EQ(VTAboutCommand(VTCommandCall{none, package_, nullptr}), 0);
  EXPECT_EQ(gDialogHost.form, "VT_ABOUT_d");
  gVTHostCallBack = AreaHostEntry;
}

namespace {

// The guide list's entries as "v,h" pairs.
std::string GuidePairs(Handle list) {
  std::string out;
  for (int32_t i = 0; i < VTGuideCount(list); ++i) {
    int16_t v, h;
    VTGuideEntry(list, i, &v, &h);
    out += (out.empty() ? "" : " ") + std::to_string(v) + "," + std::to_string(h);
  }
  return out;
}

VTSectionTable* AreaSections(Handle context) { return VTSections(VTDoc(VTContext(context)->document)->sectionTable); }

// Sections 0, 7, 14 and 15 active with their dividers at the given tops;
// every other section inactive at (0, 0).
void SetSectionTops(Handle context, int16_t header, int16_t detail, int16_t summary, int16_t footer) {
  VTSectionTable* t = AreaSections(context);
  for (int16_t s = 0; s < kVTSectionCount; ++s) {
    VTSectionRecord& r = t->records[s];
    const int16_t top = s == 0 ? header : s == 7 ? detail : s == 14 ? summary : s == 15 ? footer : int16_t(-1);
    r.sectionActive = top >= 0;
    const int16_t w = int16_t(r.markerRect.right - r.markerRect.left), h = int16_t(r.markerRect.bottom - r.markerRect.top);
    r.markerRect = {std::max<int16_t>(top, 0), 0, int16_t(std::max<int16_t>(top, 0) + h), w};
  }
}

std::string Tops(Handle context) {
  const VTSectionTable* t = AreaSections(context);
  return std::to_string(t->records[0].markerRect.top) + " " + std::to_string(t->records[7].markerRect.top) + " " +
         std::to_string(t->records[14].markerRect.top) + " " + std::to_string(t->records[15].markerRect.top);
}

std::string BytesOfHandle(Handle h) { return h ? std::string(*h, size_t(HandleByteSize(h))) : std::string(); }

std::string StatementsRun() {
  std::string out;
  for (const std::string& s : gAreaHost.statements) out += (out.empty() ? "" : " | ") + s;
  gAreaHost.statements.clear();
  return out;
}

}  // namespace

// The guide list keeps each pair once and never (0, 0); the look-up wants
// the exact pair; removing past the end or from no list changes nothing.
TEST_F(VTAreaTest, GuidesAreUniqueAndFoundOnlyExactly) {
  Handle list = VTNewGuideList();
  const struct {
    int16_t v, h;
  } adds[] = {{50, 0}, {0, 120}, {50, 0}, {0, 0}, {0, 120}, {70, 0}};
  for (const auto& a : adds) VTAddGuide(list, a.v, a.h);
  EXPECT_EQ(GuidePairs(list), "50,0 0,120 70,0");
  int32_t index = -1;
  EXPECT_EQ(VTFindGuide(list, 70, 0, &index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(VTFindGuide(list, 51, 0, &index), 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(VTFindGuide(list, 0, 50, &index), 0);  // a horizontal guide is no vertical one
  VTRemoveGuide(list, 7);
  VTRemoveGuide(list, 0);
  EXPECT_EQ(GuidePairs(list), "0,120 70,0");
  Handle copy = VTCopyGuideList(list);
  VTFreeGuideList(list);
  EXPECT_EQ(GuidePairs(copy), "0,120 70,0");
  VTFreeGuideList(copy);
  EXPECT_EQ(VTCopyGuideList(nullptr), nullptr);
  VTFreeGuideList(nullptr);
  VTRemoveGuide(nullptr, 0);
}

// A guide is hit only at its exact position, only while guides are shown
// and unlocked and the rulers are shown; a section marker on its divider
// line (not only its tab), while markers are shown and unlocked.
TEST_F(VTAreaMouseTest, GuidesAndMarkersAreHitOnlyExactly) {
  VTReportDocument* d = VTDoc(VTContext(area_)->document);
  VTAddGuide(d->guideList, 80, 0);
  VTAddGuide(d->guideList, 0, 200);
  d->guidesShown = 1;
  SetSectionTops(area_, 20, 100, 150, 200);
  d->sectionBarsShown = 1;
  struct Case {
    const char* name;
    Point at;
    int16_t guide, marker, section;
  };
  const Case cases[] = {
      {"on the horizontal guide", At(300, 80), 1, 0, -1},
      {"a pixel above it", At(300, 79), 0, 0, -1},
      {"on the vertical guide", At(200, 250), 1, 0, -1},
      {"a pixel beside it", At(201, 250), 0, 0, -1},
      {"on the detail divider far from its tab", At(400, 100), 0, 1, 7},
      {"in the summary's tab", At(3, 153), 0, 1, 14},
      {"between dividers", At(400, 120), 0, 0, -1},
  };
  for (const Case& k : cases) {
    int16_t section = 99;
    EXPECT_EQ(VTGuideAt(area_, k.at), k.guide) << k.name;
    EXPECT_EQ(VTSectionMarkerAt(area_, k.at, &section), k.marker) << k.name;
    EXPECT_EQ(section, k.section) << k.name;
  }
  // Locked guides, hidden rulers and locked markers are not hit.
  d = VTDoc(VTContext(area_)->document);
  d->guidesLocked = 1;
  EXPECT_EQ(VTGuideAt(area_, At(300, 80)), 0);
  d->guidesLocked = 0;
  VTContext(area_)->showRulers = 0;
  EXPECT_EQ(VTGuideAt(area_, At(300, 80)), 0);
  d->sectionsLocked = 1;
  int16_t section;
  EXPECT_EQ(VTSectionMarkerAt(area_, At(400, 100), &section), 0);
}

// Activated breaks land beside their neighbour, inactive ones go to
// (0, 0); compaction moves active breaks outward, each record keeping its
// one text block.
TEST_F(VTAreaTest, BreakSectionsArePlacedAndCompacted) {
  Handle area = NewArea(0);
  VTSectionTable* t = AreaSections(area);
  for (VTSectionRecord& r : t->records) r.sectionActive = 0;
  t->records[1].sectionActive = 1;
  t->records[1].markerRect = {40, 5, 52, 65};
  t->records[2].sectionActive = 1;
  t->records[2].markerRect = {0, 0, 12, 70};
  t->records[3].markerRect = {90, 30, 102, 90};  // inactive
  t->records[14].sectionActive = 1;
  t->records[14].markerRect = {300, 0, 312, 50};
  t->records[13].sectionActive = 1;
  t->records[13].markerRect = {0, 0, 12, 40};
  VTPlaceActivatedBreakMarkers(t);
  EXPECT_EQ(t->records[2].markerRect.top, 40);
  EXPECT_EQ(t->records[2].markerRect.left, 75);  // 10 right of header 1's tab
  EXPECT_EQ(t->records[2].markerRect.right - t->records[2].markerRect.left, 70);
  EXPECT_EQ(t->records[3].markerRect.top, 0);
  EXPECT_EQ(t->records[3].markerRect.left, 0);
  EXPECT_EQ(t->records[13].markerRect.top, 300);
  EXPECT_EQ(t->records[13].markerRect.left, 60);

  // Header 1 of the two goes: header 2 moves into section 1 with its texts.
  t->records[2].sectionExtras = AllocHandle(3);
  Handle extras = t->records[2].sectionExtras;
  t->records[1].sectionActive = 0;
  t->records[1].sectionExtras = AllocHandle(5);
  VTFreeInactiveSectionExtras(t);
  EXPECT_EQ(t->records[1].sectionExtras, nullptr);
  VTCompactBreakSections(t);
  EXPECT_EQ(t->records[1].sectionActive, 1);
  EXPECT_EQ(t->records[1].sectionIndex, 1);
  EXPECT_EQ(t->records[1].sectionExtras, extras);
  EXPECT_EQ(t->records[1].markerRect.top, 40);
  EXPECT_EQ(t->records[2].sectionActive, 0);
  EXPECT_NE(t->records[2].sectionExtras, extras);
  VTDisposeAreaContext(area);
}

// The menus' Command keys: the letter without shift finds the item keyed
// with the capital, with shift the one keyed with the small letter; a
// dimmed item, or an item of a dimmed menu, is not found.
TEST_F(VTAreaMouseTest, CommandKeysFindTheirItemsByCaseAndState) {
  constexpr int32_t kSave = (18001 << 16) | 5, kSaveAs = (18001 << 16) | 6, kUndo = (18002 << 16) | 1;
  struct Case {
    const char* name;
    uint8_t character;
    uint16_t modifiers;
    int32_t command;
  };
  const Case cases[] = {
      {"command s", 's', 256, kSave},           {"command S", 'S', 256, kSave},
      {"command shift s", 's', 256 | 512, kSaveAs}, {"command right shift s", 's', 256 | 8192, kSaveAs},
      {"s without command", 's', 0, 0},          {"command z", 'z', 256, kUndo},
      {"command q, no such item", 'q', 256, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(VTFindMenuShortcut(k.character, k.modifiers, area_), k.command) << k.name;
  VTSetCommandEnabled(area_, 18001, 5, false);
  EXPECT_EQ(VTFindMenuShortcut('s', 256, area_), 0);
  EXPECT_EQ(VTFindMenuShortcut('s', 256 | 512, area_), kSaveAs);
  VTCommandAt(area_, VTFindCommandEntry(area_, 18002, 0))->enabled = 0;  // the edit menu's title
  EXPECT_EQ(VTFindMenuShortcut('z', 256, area_), 0);
}

// A command with bound statements, reached from a Command key or from the
// strip, runs only them: the event method hears 40 but not 41. Run direct,
// the built-in command runs, between 40 and 41.
TEST_F(VTAreaMouseTest, BoundStatementsReplaceTheCommandUnlessRunDirect) {
  VTAreaContext* c = VTContext(area_);
  std::memcpy(c->eventMethodName, "\x07" "OnEvent", 8);
  const std::string ref = std::to_string(c->reference);
  VTSetCommandMark(area_, 18003, 7, 0);
  // The grid item (18003, 7: command 305) with statements bound.
  VTCommandEntry* grid = VTCommandAt(area_, VTFindCommandEntry(area_, 18003, 7));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->commandNumber, 305);
  std::memcpy(grid->statements, "\x08" "vHit:=1;", 9);
  // The View menu keys nothing: the grid gets a key for this test.
  SetMenuItemKey(VTPackage(package_)->menus[3], 7, 'G');
  const int16_t grid0 = VTDoc(c->document)->showGrid;

  Send(&data_, 3, KeyMessage('g', 5), 256);
  EXPECT_EQ(StatementsRun(), "OnEvent(" + ref + ";40;305) | vHit:=1;");
  EXPECT_EQ(VTDoc(VTContext(area_)->document)->showGrid, grid0);

  {  // the strip: the View title, its seventh item
    MenuResponder responder;
    responder.ChoosePopUpItem(7);
    VTRect boxes[5];
    ASSERT_EQ(VTMenuTitleBoxes(VTMenuStripRect(*VTContext(area_)), true, boxes), 5);
    const Point title{int16_t(boxes[3].top + 3), int16_t(boxes[3].left + 3)};
    Click(title);
    ASSERT_EQ(responder.Questions().size(), 1u);
    const MenuQuestion& q = responder.Questions()[0].question;
    EXPECT_EQ(MenuRecordId(q.menu), 18003);
    EXPECT_EQ(q.size, -9);
    EXPECT_EQ(q.item, 1);
    Point expected{int16_t(boxes[3].bottom + 1), int16_t(boxes[3].left + 1)};
    LocalToGlobalPoint(&expected);
    EXPECT_EQ(q.where.h, expected.h);
    EXPECT_EQ(q.where.v, expected.v);
  }
  EXPECT_EQ(StatementsRun(), "OnEvent(" + ref + ";40;305) | vHit:=1;");
  EXPECT_EQ(VTDoc(VTContext(area_)->document)->showGrid, grid0);

  EXPECT_EQ(VTDoMenuCommand(area_, (18003 << 16) | 7, 1), 1);
  EXPECT_EQ(StatementsRun(), "OnEvent(" + ref + ";40;305) | OnEvent(" + ref + ";41;305)");
  EXPECT_NE(VTDoc(VTContext(area_)->document)->showGrid, grid0);
  bool found;
  int16_t enabled, mark;
  VTGetCommandState(area_, 18003, 7, &found, nullptr, &enabled, &mark);
  EXPECT_TRUE(found);
  EXPECT_EQ(mark, grid0 ? 0 : 18);

  // An unknown menu beeps and is not handled.
  const int32_t beeps = BeepCount();
  EXPECT_EQ(VTDoMenuCommand(area_, (17999 << 16) | 1, 0), 0);
  EXPECT_EQ(BeepCount(), beeps + 1);
}

// Choosing a unit marks exactly its item of the units submenu, in the
// table and, at the next refresh, in the package's menu; the origin items
// mark one of the two page areas.
TEST_F(VTAreaMouseTest, TheUnitAndOriginItemsCarryOneCheckMark) {
  const struct {
    int16_t unit;
    const char* marks;
  } cases[] = {{2, ".v."}, {3, "..v"}, {1, "v.."}};
  for (const auto& k : cases) {
    VTDoMenuCommand(area_, (222 << 16) | k.unit, 0);
    EXPECT_EQ(VTDoc(VTContext(area_)->document)->unitKind, k.unit);
    VTRefreshMenuItems(area_);
    std::string table, menu;
    for (int16_t item = 1; item <= 3; ++item) {
      bool found;
      int16_t enabled, mark;
      VTGetCommandState(area_, 222, item, &found, nullptr, &enabled, &mark);
      table += mark == 18 ? 'v' : '.';
      menu += GetMenuItemMark(VTPackage(package_)->menus[16], item) == 18 ? 'v' : '.';
    }
    EXPECT_EQ(table, k.marks) << k.unit;
    EXPECT_EQ(menu, k.marks) << k.unit;
  }
  VTDoMenuCommand(area_, (18003 << 16) | 2, 0);
  bool found;
  int16_t enabled, paper, page;
  VTGetCommandState(area_, 18003, 1, &found, nullptr, &enabled, &paper);
  VTGetCommandState(area_, 18003, 2, &found, nullptr, &enabled, &page);
  EXPECT_EQ(VTDoc(VTContext(area_)->document)->usePaperRect, 0);
  EXPECT_EQ(paper, 0);
  EXPECT_EQ(page, 18);
}

// Objects copied in one area and pasted into another equal the originals;
// the scrap holds their container in machine order. Copying nothing leaves
// the scrap alone; a picture pastes at (10, 10) and a text as a text object
// a whole number of lines high.
TEST_F(VTAreaMouseTest, TheClipboardCarriesObjectsPicturesAndText) {
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(3, FourCC("TEXT"), "abc"), 0);
  EXPECT_EQ(VTCopyObjects(area_), -8004);
  EXPECT_EQ(ReadClipboard(nullptr, FourCC("TEXT"), nullptr), 3);

  Handle from = VTDoc(VTContext(area_)->document)->objectList;
  VTObjectAt(from, first_)->selected = 1;
  VTObjectAt(from, second_)->selected = 1;
  std::memcpy(VTObjectAt(from, first_)->objectName, "\x03" "Box", 4);
  VTObjectAt(from, first_)->contentHandle = AllocHandle(4);
  std::memcpy(*VTObjectAt(from, first_)->contentHandle, "wxyz", 4);
  ASSERT_EQ(VTCopyObjects(area_), 0);
  EXPECT_LT(ReadClipboard(nullptr, FourCC("TEXT"), nullptr), 0);  // emptied first
  Handle scrap = AllocHandle(0);
  ASSERT_GT(ReadClipboard(scrap, FourCC("sVT2"), nullptr), 12);
  // The directory in machine order: a count of a few chunks (the stored
  // form would read it byte-swapped), one of them the object list.
  int32_t count;
  std::memcpy(&count, *scrap, 4);
  EXPECT_TRUE(count >= 1 && count <= 4) << count;
  bool listChunk = false;
  for (int32_t i = 0; i < count && 4 + 12 * (i + 1) <= HandleByteSize(scrap); ++i) {
    int16_t type;
    std::memcpy(&type, *scrap + 4 + 12 * i + 8, 2);
    listChunk = listChunk || type == 6;
  }
  EXPECT_TRUE(listChunk);
  FreeHandle(scrap);

  EventRecord creation{};
  creation.modifiers = 1;
  Handle other = VTNewAreaContext(creation, {0, 0, 300, 400}, reinterpret_cast<ConstStringPtr>("\x05" "Other"),
                                  package_, false);
  ASSERT_NE(other, nullptr);
  VTPasteObjects(other);
  Handle to = VTDoc(VTContext(other)->document)->objectList;
  int32_t pasted = 0;
  for (int32_t at = VTObjects(to)->firstObject, was = VTObjects(from)->firstObject; at >= 0 && was >= 0;
       at = VTObjectAt(to, at)->next, was = VTObjectAt(from, was)->next, ++pasted) {
    const VTObjectRecord& a = *VTObjectAt(to, at);
    const VTObjectRecord& b = *VTObjectAt(from, was);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(std::memcmp(&a.bounds, &b.bounds, sizeof a.bounds), 0);
    EXPECT_EQ(std::memcmp(a.objectName, b.objectName, 32), 0);
    EXPECT_EQ(a.lineWidth, b.lineWidth);
    EXPECT_EQ(a.selected, 1);
    EXPECT_EQ(BytesOfHandle(a.contentHandle), BytesOfHandle(b.contentHandle));
  }
  EXPECT_EQ(pasted, 2);
  EXPECT_EQ(VTObjects(to)->firstObject >= 0 && VTObjectAt(to, VTObjects(to)->firstObject)->next >= 0, true);
  EXPECT_EQ(VTContext(other)->modified, 1);

  // A picture recorded at (50, 60) pastes at (10, 10) with its size.
  const Rect frame{50, 60, 80, 100};
  PicHandle picture = OpenPictureRecording(&frame);
  PaintRectArea(&frame);
  ClosePictureRecording();
  ClearClipboard();
  ASSERT_EQ(WriteClipboard(HandleByteSize(picture), FourCC("PICT"), *picture), 0);
  FreeHandle(picture);
  ASSERT_EQ(WriteClipboard(2, FourCC("TEXT"), "hi"), 0);
  VTPasteObjects(other);
  const VTObjectRecord& pic = *VTObjectAt(to, VTObjects(to)->firstObject);  // new objects go in front
  EXPECT_EQ(pic.kind, kVTPicture);
  EXPECT_TRUE(pic.bounds.top == 10 && pic.bounds.left == 10 && pic.bounds.bottom == 40 && pic.bounds.right == 50);
  EXPECT_EQ(pic.selected, 1);
  for (int32_t at = pic.next; at >= 0; at = VTObjectAt(to, at)->next)
    EXPECT_EQ(VTObjectAt(to, at)->selected, 0);  // the only one selected

  ClearClipboard();
  ASSERT_EQ(WriteClipboard(2, FourCC("TEXT"), "hi"), 0);
  VTPasteObjects(other);
  const VTObjectRecord& text = *VTObjectAt(to, VTObjects(to)->firstObject);
  EXPECT_EQ(text.kind, kVTText);
  EXPECT_EQ(BytesOfHandle(text.contentHandle), "hi");
  EXPECT_EQ(text.bounds.top, 10);
  EXPECT_EQ(text.bounds.right - text.bounds.left, 100);
  EXPECT_GT(text.bounds.bottom - text.bounds.top, 2);
  VTDisposeAreaContext(other);
  ClearClipboard();
}

// Guides dragged on the layer's desk through the area's clicks: one moved
// inside the content follows the mouse, one dragged out of it is removed,
// a new one from a ruler is added where it was dropped, once, and not at
// all when dropped outside.
TEST_F(VTAreaDragTest, GuidesFollowTheMouseAndLeaveWhenDraggedOut) {
  struct Case {
    const char* name;
    bool vertical;
    int32_t index;
    int16_t fromH, fromV, toH, toV;  // window points
    const char* pairs;
  };
  VTAreaContext* c = VTContext(area_);
  const VTRect r = c->contentRect;
  const Point g80 = VTLayoutToWindow(*c, Point{80, 0}), g120 = VTLayoutToWindow(*c, Point{120, 150});
  const Point g200 = VTLayoutToWindow(*c, Point{0, 200});
  const int16_t hRuler = int16_t(c->hRulerRect.top + 5), vRuler = int16_t(c->vRulerRect.left + 5);
  const Case cases[] = {
      {"moved down", false, 0, int16_t(r.left + 40), g80.v, int16_t(r.left + 40), g120.v, "120,0 0,150"},
      {"dragged out above", false, 0, int16_t(r.left + 40), g120.v, int16_t(r.left + 40), int16_t(r.top - 20),
       "0,150"},
      {"new from the ruler", false, -1, int16_t(r.left + 40), hRuler, int16_t(r.left + 60), g80.v, "0,150 80,0"},
      {"new dropped outside", false, -1, int16_t(r.left + 40), hRuler, int16_t(r.left - 20), g120.v, "0,150 80,0"},
      {"new vertical", true, -1, vRuler, int16_t(r.top + 40), g200.h, int16_t(r.top + 60), "0,150 80,0 0,200"},
      {"new vertical onto an existing one", true, -1, vRuler, int16_t(r.top + 40), g120.h, int16_t(r.top + 60),
       "0,150 80,0 0,200"},
  };
  VTReportDocument* d = VTDoc(c->document);
  VTAddGuide(d->guideList, 80, 0);
  VTAddGuide(d->guideList, 0, 150);
  for (const Case& k : cases) {
    {
      InputScript script;
      script.Press(ScreenH(k.fromH), ScreenV(k.fromV));
      script.MoveTo(ScreenH(k.toH), ScreenV((k.fromV + k.toV) / 2));
      script.MoveTo(ScreenH(k.toH), ScreenV(k.toV));
      script.Release(ScreenH(k.toH), ScreenV(k.toV));
      PressAt(Point{k.fromV, k.fromH}, 0);
    }
    DiscardEvents(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp));  // the host's loop takes them
    EXPECT_EQ(GuidePairs(VTDoc(VTContext(area_)->document)->guideList), k.pairs) << k.name;
  }
}

// Markers dragged on the desk through the area's clicks stop at their
// neighbours; with Shift the sections below follow.
TEST_F(VTAreaDragTest, MarkersStopAtTheirNeighboursAndShiftTakesTheRest) {
  VTDoc(VTContext(area_)->document)->sectionBarsShown = 1;
  struct Case {
    const char* name;
    int16_t fromV, toV;  // layout heights
    uint16_t modifiers;
    const char* tops;
  };
  const Case cases[] = {
      {"detail above the header", 100, 5, 0, "20 20 150 200"},
      {"detail below the summary", 100, 190, 0, "20 150 150 200"},
      {"detail with shift", 100, 130, 512, "20 130 180 230"},
      {"detail a little up", 100, 90, 0, "20 90 150 200"},
  };
  for (const Case& k : cases) {
    SetSectionTops(area_, 20, 100, 150, 200);
    const VTAreaContext& c = *VTContext(area_);
    const Point from = VTLayoutToWindow(c, Point{k.fromV, 300}), to = VTLayoutToWindow(c, Point{k.toV, 300});
    {
      InputScript script;
      script.Press(ScreenH(from.h), ScreenV(from.v));
      script.MoveTo(ScreenH(to.h), ScreenV((from.v + to.v) / 2));
      script.MoveTo(ScreenH(to.h), ScreenV(to.v));
      script.Release(ScreenH(to.h), ScreenV(to.v));
      PressAt(from, k.modifiers);
    }
    DiscardEvents(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp));
    EXPECT_EQ(Tops(area_), k.tops) << k.name;
    EXPECT_EQ(VTDoc(VTContext(area_)->document)->sectionBarsShown, 1) << k.name;
  }
}

// The edit menu's keys: a copy pasted back adds the objects once more,
// undo takes the paste back and a second undo redoes it.
TEST_F(VTAreaMouseTest, PasteAndUndoThroughTheEditMenusKeys) {
  ClearClipboard();
  Handle list = VTDoc(VTContext(area_)->document)->objectList;
  VTObjectAt(list, first_)->selected = 1;
  Send(&data_, 3, KeyMessage('c', 8), 256);
  Send(&data_, 3, KeyMessage('v', 9), 256);
  list = VTDoc(VTContext(area_)->document)->objectList;
  EXPECT_EQ(VTCountObjects(list), 3);
  EXPECT_EQ(VTCountSelected(list), 1);  // the pasted copy alone
  Send(&data_, 3, KeyMessage('z', 6), 256);
  EXPECT_EQ(VTCountObjects(VTDoc(VTContext(area_)->document)->objectList), 2);
  Send(&data_, 3, KeyMessage('z', 6), 256);
  EXPECT_EQ(VTCountObjects(VTDoc(VTContext(area_)->document)->objectList), 3);
  ClearClipboard();
}

// The report's content shifts by the margins' change: active markers and
// guides along their own axis, every object; the tabs arrange across.
TEST_F(VTAreaMouseTest, TheContentShiftsAndTheTabsArrange) {
  SetSectionTops(area_, 20, 100, 150, 200);
  VTReportDocument* d = VTDoc(VTContext(area_)->document);
  VTAddGuide(d->guideList, 50, 0);
  VTAddGuide(d->guideList, 0, 70);
  const VTRect box = VTObjectAt(d->objectList, first_)->bounds;
  VTContext(area_)->modified = 0;
  VTShiftReport(area_, 5, 10, true, true, true);
  d = VTDoc(VTContext(area_)->document);
  EXPECT_EQ(Tops(area_), "30 110 160 210");
  EXPECT_EQ(AreaSections(area_)->records[3].markerRect.top, 0);  // inactive stays
  EXPECT_EQ(GuidePairs(d->guideList), "60,0 0,75");
  const VTRect moved = VTObjectAt(d->objectList, first_)->bounds;
  EXPECT_TRUE(moved.top == box.top + 10 && moved.left == box.left + 5) << moved.top << " " << moved.left;
  EXPECT_EQ(VTContext(area_)->modified, 1);

  const int16_t right = d->layoutBounds.right, left = d->layoutBounds.left;
  std::vector<int16_t> widths;
  for (int16_t s : {0, 7, 14, 15}) {
    const VTRect r = AreaSections(area_)->records[s].markerRect;
    widths.push_back(int16_t(r.right - r.left));
  }
  const std::string sideBySide = "0 " + std::to_string(widths[0] + 10) + " " +
                                 std::to_string(widths[0] + widths[1] + 20) + " " +
                                 std::to_string(widths[0] + widths[1] + widths[2] + 30);
  std::string onRight;
  for (size_t i = 0; i < widths.size(); ++i) onRight += (i ? " " : "") + std::to_string(right - widths[i]);
  const std::string onLeft = std::to_string(left) + " " + std::to_string(left) + " " + std::to_string(left) + " " +
                             std::to_string(left);
  const struct {
    int16_t mode;
    std::string lefts;
  } cases[] = {{2, "0 20 40 60"}, {3, sideBySide}, {4, onRight}, {1, onLeft}};
  for (const auto& k : cases) {
    VTArrangeSectionTabs(area_, k.mode);
    std::string lefts;
    for (int16_t s : {0, 7, 14, 15}) {
      const VTRect r = AreaSections(area_)->records[s].markerRect;
      lefts += (lefts.empty() ? "" : " ") + std::to_string(r.left);
    }
    EXPECT_EQ(lefts, k.lefts) << k.mode;
    EXPECT_EQ(Tops(area_), "30 110 160 210") << k.mode;
  }

  // The sections submenu follows the table: active sections enabled, each
  // label followed by the ellipsis.
  VTRefreshSectionMenu(area_);
  Str255 text;
  bool found;
  int16_t enabled, mark;
  VTGetCommandState(area_, 220, 8, &found, text, &enabled, &mark);
  const uint8_t* label = AreaSections(area_)->labels[7].text;
  ASSERT_TRUE(found);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(AreaText(text), AreaText(label) + "\xC9");
  VTGetCommandState(area_, 220, 2, &found, text, &enabled, &mark);
  EXPECT_EQ(enabled, 0);
}

// The vertical thumb dragged on the desk: the position follows the
// thumb's travel along the track, and the bar stays within its range when
// the mouse runs past the end.
TEST_F(VTAreaDragTest, TheThumbCarriesTheViewAlongTheTrack) {
  VTAreaContext* c = VTContext(area_);
  VTDoc(c->document)->layoutHeight = int16_t((c->contentRect.bottom - c->contentRect.top) + 300);
  VTUpdateScrollRanges(c);
  ASSERT_EQ(c->vScrollEnabled, 1);
  const VTRect bar = c->vScrollRect;
  const int32_t track = (bar.bottom - bar.top) - 33, range = c->vScroll[2] - c->vScroll[0];
  const Point grab{int16_t(bar.top + 12 + 4), int16_t(bar.left + 5)};
  const struct {
    int16_t by;
    int32_t position;
  } cases[] = {{20, int32_t(int64_t(range) * 20 / track)}, {2000, range}};
  for (const auto& k : cases) {
    VTContext(area_)->vScroll[1] = 0;
    VTUpdateScrollRanges(VTContext(area_));
    {
      InputScript script;
      script.Press(ScreenH(grab.h), ScreenV(grab.v));
      script.MoveTo(ScreenH(grab.h), ScreenV(grab.v + k.by / 2));
      script.MoveTo(ScreenH(grab.h), ScreenV(grab.v + k.by));
      script.Release(ScreenH(grab.h), ScreenV(grab.v + k.by));
      PressAt(grab, 0);
    }
    DiscardEvents(EventMaskOf(kMouseDown) | EventMaskOf(kMouseUp));
    EXPECT_EQ(VTContext(area_)->vScroll[1], k.position) << k.by;
  }
}

// Close from the file menu's key: the request waits for the end of the
// event, then a helper closes the window and disposes of the area.
TEST_F(VTAreaMouseTest, CloseFromTheMenuIsCarriedOutAfterTheEvent) {
  EXPECT_EQ(VTFindMenuShortcut('w', 256, area_), (18001 << 16) | 3);
  Send(&data_, 3, KeyMessage('w', 13), 256);
  ASSERT_EQ(VTFindAreaContext(package_, uint32_t(data_)), area_);  // still alive after the event
  EXPECT_EQ(VTContext(area_)->closeRequest, 0);
  ASSERT_EQ(gAreaHost.started.size(), 1u);
  RunHelpers();
  EXPECT_EQ(gAreaHost.closed.size(), 1u);
  EXPECT_EQ(VTFindAreaContext(package_, uint32_t(data_)), nullptr);
}

// After a strip menu closes, a waiting release and press on the strip are
// the click that closed it: both leave the queue. A press elsewhere stays.
TEST_F(VTAreaMouseTest, AStripMenuTakesTheClickThatClosedIt) {
  VTRect boxes[5];
  ASSERT_EQ(VTMenuTitleBoxes(VTMenuStripRect(*VTContext(area_)), true, boxes), 5);
  const Point title{int16_t(boxes[2].top + 3), int16_t(boxes[2].left + 3)};
  const struct {
    const char* name;
    Point press;
    bool taken;
  } cases[] = {{"press on the strip", title, true}, {"press in the content", At(300, 200), false}};
  for (const auto& k : cases) {
    ResetEventManager();
    MenuResponder responder;
    responder.ChoosePopUpItem(0);
    EventRecord up{}, down{};
    up.kind = kMouseUp;
    down.kind = kMouseDown;
    Point global = title, press = k.press;
    LocalToGlobalPoint(&global);
    LocalToGlobalPoint(&press);
    up.point = global;
    down.point = press;
    ASSERT_EQ(PostEventRecordFull(up), 0);
    ASSERT_EQ(PostEventRecordFull(down), 0);
    AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
    Click(title);
    EXPECT_EQ(responder.Questions().size(), 1u) << k.name;
    EventRecord e;
    EXPECT_EQ(EventAvailable(EventMaskOf(kMouseDown), &e), !k.taken) << k.name;
    EXPECT_EQ(EventAvailable(EventMaskOf(kMouseUp), &e), !k.taken) << k.name;
  }
  ResetEventManager();
}

// The tool bar's state boxes: each style bit highlights its own button,
// plain the first, mixed styles none; a size below 1 leaves the size box
// empty.
TEST_F(VTAreaMouseTest, StyleButtonsAndTheSizeBoxShowTheShownAttributes) {
  SetCurrentPort(screen_);
  const VTRect segment{400, 100, 416, 220};
  const Rect whole{398, 98, 418, 222};
  const struct {
    uint16_t style;
    const char* lit;  // buttons 0-5
  } cases[] = {{0, "x....."}, {1, ".x...."}, {4, "..x..."}, {2 | 0x10, "...x.x"}, {0xFFFF, "......"}};
  for (const auto& k : cases) {
    VTContext(area_)->lastFontStyle = int16_t(k.style);
    const RGBColor white{0xFFFF, 0xFFFF, 0xFFFF};
    SetBackRGB(&white);
    EraseRectArea(&whole);
    VTDrawStyleButtons(area_, segment);
    const gfx::Surface* s = PortSurface(screen_);
    std::string lit;
    for (int16_t n = 0; n < 6; ++n) {
      const VTRect b = VTStyleButtonRect(segment, n);
      lit += (s->PixelAt((b.left + b.right) / 2, (b.top + b.bottom) / 2) & 0xFFFFFF) == 0 ? 'x' : '.';
    }
    EXPECT_EQ(lit, k.lit) << k.style;
  }
  const VTRect fontBox{440, 100, 452, 180}, sizeBox{440, 190, 452, 230};
  for (const int16_t size : {0, 9}) {
    VTContext(area_)->lastFontSize = size;
    VTDrawFontBoxes(area_, fontBox, sizeBox, true);
    const gfx::Surface* s = PortSurface(screen_);
    int32_t ink = 0;
    for (int32_t v = sizeBox.top; v < sizeBox.bottom; ++v)
      for (int32_t h = sizeBox.left; h < sizeBox.right; ++h) ink += (s->PixelAt(h, v) & 0xFF) < 0x80;
    EXPECT_EQ(ink > 0, size > 0) << size;
  }
}

// A click on a marker's divider released at once leaves it in place and a
// double click asks the object method for the section's options (event
// 3); a click on a locked guide goes on to the object under it, an
// unlocked one keeps the click and stays where it was.
TEST_F(VTAreaMouseTest, MarkerOptionsAndLockedGuidesInTheClickOrder) {
  SetSectionTops(area_, 20, 100, 150, 200);
  VTReportDocument* d = VTDoc(VTContext(area_)->document);
  d->sectionBarsShown = 1;
  gAreaHost.methodAnswer = 0;  // the method handles the options itself
  Click(At(250, 100));
  Calls();
  Click(At(251, 100));
  EXPECT_EQ(Calls(), "3;7;0)");
  gAreaHost.methodAnswer = 1;

  d = VTDoc(VTContext(area_)->document);
  d->sectionBarsShown = 0;
  d->guidesShown = 1;
  d->guidesLocked = 1;
  VTAddGuide(d->guideList, 20, 0);
  AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
  Click(At(30, 20));
  EXPECT_TRUE(Selected(first_));
  EXPECT_EQ(GuidePairs(VTDoc(VTContext(area_)->document)->guideList), "20,0");
  // Unlocked, the guide takes the click; released at once it stays put.
  VTDeselectAll(area_, false);
  VTDoc(VTContext(area_)->document)->guidesLocked = 0;
  AdvanceClock(int64_t(DoubleClickTicks() + 5) * 16667);
  Click(At(30, 20));
  EXPECT_FALSE(Selected(first_));
  EXPECT_EQ(GuidePairs(VTDoc(VTContext(area_)->document)->guideList), "20,0");
}
