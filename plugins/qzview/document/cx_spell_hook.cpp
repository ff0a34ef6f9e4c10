/*
 * Runs a shared spelling routine over a range of a text view and lets the routine change that text
 * while it works. The constructors settle the routine and ask it once which protocol it speaks;
 * Check then hands over the whole range in one call or walks it word by word. Each call carries
 * Reply and a Session naming the view, so the routine's requests to select or replace reach the
 * view. As a replacement can alter the text's length, the walk reads the text afresh for each
 * word.
 */
#include "plugins/qzview/document/cx_spell_hook.h"

#include <algorithm>
#include <string>

#include "framework/framework.h"

namespace {

struct Session {
  CXSpellText* view;
};

void Reply(CXSpellCall* call, int32_t request, int32_t first, int32_t last, const char16_t* text, int32_t length) {
  auto* session = static_cast<Session*>(call ? call->context : nullptr);
  if (!session || !session->view) return;
  const int32_t size = session->view->TextLength();
  if (request == 0) {
    // A selection inside the text only.
    first = std::clamp(first, 0, size);
    last = std::clamp(last, first, size);
    session->view->Select(first, last);
  } else if (request == 1 && (text || length == 0) && length >= 0) {
    // A null text with length 0 gets here too and replaces the selection with nothing, which
    // deletes it.
    VUniString replacement;
    for (int32_t i = 0; i < length; ++i) replacement.AppendUniChar(text[i]);
    session->view->ReplaceSelection(&replacement);
  }
}

bool IsWordCharacter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'\'' || c >= 0xC0;
}

std::u16string Characters(CXSpellText* view, int32_t first, int32_t last) {
  VUniString text;
  view->GetText(first, last, &text);
  std::u16string out;
  for (int32_t i = 1; i <= text.GetLength(); ++i) out.push_back(text.GetUniChar(i));
  return out;
}

}  // namespace

CXSpellHook::CXSpellHook() {
  routine_ = reinterpret_cast<CXSpellRoutine>(SharedService());
  Ask();
}

CXSpellHook::CXSpellHook(CXSpellRoutine routine) : routine_(routine) { Ask(); }

void CXSpellHook::Ask() { newer_ = routine_ && routine_(kCXSpellProtocolQuery, nullptr) == kCXSpellNewerProtocol; }

int32_t CXSpellHook::Check(CXSpellText* view, int32_t first, int32_t last) {
  if (!routine_) return kCXSpellNoService;
  if (!view) return 0;
  const int32_t size = view->TextLength();
  first = std::clamp(first, 0, size);
  last = std::clamp(last, first, size);
  // Lives on the stack, so a call and its context hold good only until Check returns.
  Session session{view};
  if (newer_) {
    // Selecting the range first lets a replace request that comes without a select act on the
    // whole range.
    view->Select(first, last);
    const std::u16string block = Characters(view, first, last);
    CXSpellCall call{block.data(), int32_t(block.size()), first, Reply, &session};
    (void)routine_(kCXSpellCheckRange, &call);
    return 0;
  }
  // Word by word: each word's copy with its offset; a replacement may change
  // the length, so the walk goes on after the word's new end.
  int32_t at = first;
  while (at < last) {
    const std::u16string rest = Characters(view, at, last);
    size_t start = 0;
    while (start < rest.size() && !IsWordCharacter(rest[start])) ++start;
    if (start == rest.size()) break;
    size_t end = start;
    while (end < rest.size() && IsWordCharacter(rest[end])) ++end;
    const std::u16string word = rest.substr(start, end - start);
    const int32_t before = view->TextLength();
    CXSpellCall call{word.data(), int32_t(word.size()), at + int32_t(start), Reply, &session};
    (void)routine_(kCXSpellCheckWord, &call);
    const int32_t grown = view->TextLength() - before;
    last += grown;
    // With at 10, a word from 12 to 15 and two characters gained, end is 5 and the walk goes on at
    // 17, the word's new end.
    at += int32_t(end) + grown;
  }
  (void)routine_(kCXSpellDone, nullptr);
  view->Invalidate();
  return 0;
}
