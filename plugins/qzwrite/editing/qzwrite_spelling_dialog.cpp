/*
 * Shows the rejected words of a check one at a time and turns each button into a call of the
 * speller. PrepareDialog looks for the first word, LoadValues shows the current one, and Next goes
 * on to the following word or closes the dialog. The speller fills the suggestions through
 * ClearList and AppendToList, which keep the number of rows in items_.
 */
#include "plugins/qzwrite/editing/qzwrite_spelling_dialog.h"

#include <cstring>

namespace qzwrite_spelling_dialog {
constexpr const char* kWord = "vWrongWord";
constexpr const char* kReplacement = "vCorrectWord";
constexpr const char* kSuggestions = "ListSuggestions";

bool Is(const char* name, const char* other) { return std::strcmp(name, other) == 0; }

// The speller's text is one byte a character (ISO 8859-1); a character
// beyond it goes to the speller as '?'.
void SetSpellerText(VString* out, const std::string& text) {
  out->Empty(false);
  // The step through uint8_t keeps bytes above 127 positive: 0xE9 becomes 0x00E9, where a signed
  // char would give 0xFFE9.
  for (char c : text) out->AppendUniChar(char16_t(uint8_t(c)));
}
std::string SpellerText(const VString& text) {
  std::string out;
  // Character positions count from 1.
  for (int32_t i = 1; i <= text.GetLength(); ++i) {
    const char16_t c = text.GetUniChar(i);
    out.push_back(c < 256 ? char(uint8_t(c)) : '?');
  }
  return out;
}
}  // namespace qzwrite_spelling_dialog

QZWriteSpellingDialog::QZWriteSpellingDialog(VPlugIn*, QZWriteWinSpeller* speller)
    : VDialQZ(nullptr, "wrSpelling"), speller_(speller) {}

QZWriteSpellingWindow* QZWriteSpellingDialog::Make(QZWriteWinSpeller* speller) {
  return new QZWriteSpellingDialog(nullptr, speller);
}

void QZWriteSpellingDialog::RunModal() { (void)DoModal(0); }

void QZWriteSpellingDialog::ClearList(const char* name) {
  (void)ClearObjectText(name);
  items_ = 0;
}

void QZWriteSpellingDialog::AppendToList(const char* name, const std::string& text) {
  VStr<255> item;
  qzwrite_spelling_dialog::SetSpellerText(&item, text);
  // A row that could not be set is not counted, so the next text takes its number.
  if (SetObjectItemText(name, items_ + 1, &item) == 0) ++items_;
}

bool QZWriteSpellingDialog::PrepareDialog() {
  using namespace qzwrite_spelling_dialog;
  ClearList(kSuggestions);
  const VStr<255> empty;
  (void)SetObjectTextHandle(kWord, &empty);
  (void)SetObjectTextHandle(kReplacement, &empty);
  // A null speller ends here, so the later methods use speller_ without a test.
  return speller_ != nullptr && speller_->CheckNext();
}

bool QZWriteSpellingDialog::LoadValues() {
  using namespace qzwrite_spelling_dialog;
  std::string word;
  speller_->GetWord(&word);
  VStr<255> text;
  SetSpellerText(&text, word);
  (void)SetObjectTextHandle(kWord, &text);
  // This call fills the list and sets items_, so it must come before the first row is read.
  // Without suggestions the replacement is emptied.
  speller_->ListSuggestions(kSuggestions);
  text.Empty(false);
  if (items_ > 0) GetObjectItemText(kSuggestions, 1, &text);
  (void)SetObjectTextHandle(kReplacement, &text);
  return true;
}

void QZWriteSpellingDialog::Next() {
  if (speller_->CheckNext()) {
    (void)LoadValues();
  } else {
    CancelDialog();
  }
}

void QZWriteSpellingDialog::ObjectHit(const char* name, int16_t) {
  using namespace qzwrite_spelling_dialog;
  if (Is(name, kSuggestions)) {
    // Choosing a suggestion returns before Next, so the same word stays until a button is hit; 0
    // means no row is chosen.
    const int32_t item = GetObjectLong(kSuggestions);
    if (item == 0) return;
    VStr<255> text;
    GetObjectItemText(kSuggestions, item, &text);
    (void)SetObjectTextHandle(kReplacement, &text);
    return;
  }
  // Read when a button is hit, so a replacement typed by hand counts as well as a chosen one.
  auto replacement = [this] {
    VStr<255> text;
    GetObjectTextHandle(kReplacement, &text);
    return SpellerText(text);
  };
  if (Is(name, "butIgnore")) {
    speller_->SkipWord();
  } else if (Is(name, "butIgnoreAll")) {
    speller_->IgnoreAll();
  } else if (Is(name, "butChange")) {
    speller_->ReplaceWord(replacement());
  } else if (Is(name, "butChangeAll")) {
    speller_->ChangeAll(replacement());
  } else if (Is(name, "butAdd")) {
    speller_->AddWord();
  } else {
    return;
  }
  Next();
}
