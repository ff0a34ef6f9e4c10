// For the editing tools' tests: a document of three short paragraphs in the
// frames' test window, the site of an area that records what it is asked
// and can take keys for its event methods, and scripted keys turned into
// the framework's key events as a window would deliver them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/io/vsystem.h"
#include "framework/core/views/vkey_event.h"
#include "platform/tbx/cursors.h"
#include "platform/tbx/events.h"
#include "plugins/qzwrite/editing/qzwrite_editing_site.h"
#include "plugins/qzwrite/model/qzwrite_document.h"
#include "plugins/qzwrite/model/qzwrite_engine.h"
// The views' fixture names the views' reference images: those of the
// editing tools' folder, as the frame's and rulers' tests name them.
#ifndef QZ_VIEWS_GOLDEN
#define QZ_VIEWS_GOLDEN QZ_QZWRITE_EDITING_GOLDEN
#define QZ_VIEWS_IMAGES QZ_PLUGINS_IMAGES
#endif
#include "tests/framework/views/frames/frames_fixture.h"

// The area's side of the editing, recording each call.
class RecordingEditingSite : public QZWriteEditingSite {
 public:
  bool CallEventMethod(int16_t event, int32_t code) override {
    offered.push_back(code);
    return event == 0 && code == consume;
  }
  bool IsNoEntry() const override { return noEntry; }
  bool HasView() const override { return hasView; }
  void ScrollPage(bool down) override { log.push_back(down ? "page down" : "page up"); }
  void DrawCaretNow() override { log.push_back("caret"); }
  int32_t CountStyleSheets(const QZWriteDocument* document) const override {
    return ownSheets ? QZWriteEditingSite::CountStyleSheets(document) : int32_t(shortcuts.size());
  }
  int32_t GetStyleSheetId(const QZWriteDocument* document, int32_t index) const override {
    return ownSheets ? QZWriteEditingSite::GetStyleSheetId(document, index) : 10 + index;
  }
  char16_t GetStyleSheetShortcut(QZWriteDocument* document, int32_t index) const override {
    return ownSheets ? QZWriteEditingSite::GetStyleSheetShortcut(document, index) : shortcuts[size_t(index)];
  }
  int16_t ApplyStyleSheet(QZWriteDocument* document, int32_t id) override {
    log.push_back("sheet " + std::to_string(id));
    return ownSheets ? QZWriteEditingSite::ApplyStyleSheet(document, id) : 0;
  }

  int32_t consume = -1;  // the code an event method takes
  bool noEntry = false, hasView = false;
  // The document's own style sheets, as a site without an area has them.
  bool ownSheets = false;
  std::u16string shortcuts;
  std::vector<int32_t> offered;
  std::vector<std::string> log;
};

class QZWriteEditingTest : public FramesTest {
 protected:
  // "hello big world", "abcdef", "abcdef": paragraphs at 0, 16 and 23; 29
  // positions.
  static constexpr const char16_t* kText = u"hello big world|abcdef|abcdef";

  void SetUp() override {
    FramesTest::SetUp();
    savedSystem_ = gSystem;
    gSystem = new VSystem();
    setup_.resolution = 96;
  }
  void TearDown() override {
    document_.reset();
    delete gSystem;
    gSystem = savedSystem_;
    FramesTest::TearDown();
  }
  // A new document holding the text ('|' ends a paragraph, '>' is a tab),
  // the site set.
  QZWriteDocument* Make(const std::u16string& text = kText) {
    document_ = std::make_unique<QZWriteDocument>(setup_);
    document_->LoadParts();
    document_->SetEditingSite(&site_);
    QZWriteEngine* engine = document_->GetCurrent();
    for (char16_t c : text) {
      document_->RelayoutBefore();
      if (c == u'|')
        engine->InsertParagraphEnd();
      else if (c == u'>')
        engine->InsertTab();
      else
        engine->InsertChar(c);
      document_->RelayoutAfter();
      int32_t s = 0, e = 0;
      engine->GetSelection(&s, &e);
      engine->SetSelection(e, e);
    }
    document_->GetUndo()->Reset(false);
    return document_.get();
  }
  QZWriteEngine* Engine() const { return document_->GetCurrent(); }
  std::pair<int32_t, int32_t> Selection() const {
    int32_t s = 0, e = 0;
    Engine()->GetSelection(&s, &e);
    return {s, e};
  }
  // The current text: '|' a paragraph end, '>' a tab, '#' a page break,
  // '%' a column break.
  std::u16string Text() const {
    std::u16string out;
    for (int32_t offset = 0;;) {
      const QZWriteEngine::Item item = Engine()->ItemAt(offset);
      if (item.kind == QZWriteEngine::Item::kEnd || item.kind == QZWriteEngine::Item::kBroken) break;
      offset += item.size;
      if (item.kind == QZWriteEngine::Item::kCharacter) out += item.unit == 13 ? u'|' : char16_t(item.unit);
      if (item.kind != QZWriteEngine::Item::kObject) continue;
      out += item.unit == qzobj::kTab         ? u'>'
             : item.unit == qzobj::kPageBreak ? u'#'
             : item.unit == qzobj::kColumnBreak ? u'%'
                                                : u'?';
    }
    return out;
  }
  // A scripted key (virtual key and the script's modifiers) delivered to
  // the document as the framework's key event; its answer.
  // What an earlier key left behind (a Ctrl+letter may come twice) is
  // dropped first.
  int16_t Press(int32_t virtualKey, uint32_t modifiers = InputScript::kNone) {
    EventRecord event{};
    for (int32_t i = 0; i < 20 && NextEvent(kEveryEvent, &event); ++i) {
    }
    InputScript script;
    script.Key(virtualKey, modifiers);
    for (int32_t tries = 0; tries < 50; ++tries) {
      if (!NextEvent(kEveryEvent, &event) || event.kind != kKeyDown) continue;
      VKeyEvent key(event);
      return document_->HandleKey(key);
    }
    ADD_FAILURE() << "no key came";
    return -1;
  }

  QZWriteDocument::Setup setup_;
  std::unique_ptr<QZWriteDocument> document_;
  RecordingEditingSite site_;
  VSystem* savedSystem_ = nullptr;
};
