/*
 * Expands the tags in a page's text and replaces the page with the result, pass after pass. In
 * each pass the work goes from the outside in: loops are found first, the text around them goes to
 * the if step, and what that leaves goes to either the comment tags or the bracket references, as
 * WebVars selects. The steps share a read-only view of the page, addressed by offsets, and append
 * to one output stream in page order, so code run by an earlier tag takes effect before a later
 * one. A step returns 1 when its output may hold new tags, which asks for another pass. Faults in
 * a tag are written into the page as notices, not returned as errors.
 */
#include "web/pages/web_tags.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/engine.h"
#include "foundation/memory/mem_stream.h"
#include "foundation/memory/mem_wrappers.h"
#include "foundation/text/message_strings.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/mem/handles.h"
#include "web/http/web_text.h"
#include "web/http/web_text_search.h"
#include "web/pages/web_methods.h"
#include "web/pages/web_values.h"
#include "web/server/reply_sending.h"
#include "web/server/reply_writing.h"
#include "web/server/web_connection.h"
#include "web/server/web_page_cache.h"
#include "web/server/web_path.h"
#include "web/server/web_settings.h"

namespace {

// The messages of page notices (string list 880 of the web texts; 875 is
// the shell's documentation texts).
constexpr int16_t kTagMessageList = 880;
// Item numbers handed to GetIndexedString: each must keep matching its text's place in the list.
constexpr int16_t kMsgNotBoolean = 1;
constexpr int16_t kMsgLoopSubject = 2;
constexpr int16_t kMsgLoopTable = 3;
constexpr int16_t kMsgLoopArray = 4;
constexpr int16_t kMsgLoopMethod = 5;
constexpr int16_t kMsgLoopRefused = 6;
constexpr int16_t kMsgLoopError = 7;
constexpr int16_t kMsgInclude = 8;
constexpr int16_t kMsgUnclosed = 9;  // "... %s ...": the missing closing text
constexpr int16_t kMsgUnclosedTag = 10;
constexpr int16_t kMsgIncludeNested = 11;
constexpr int16_t kMsgLoopRecord = 12;

// A borrowed view of the page. The bytes point into a handle, so the view holds only while
// ExpandWebTags keeps that handle locked.
struct Text {
  const uint8_t* bytes;
  int32_t size;
};

// 0-based position of pattern in [from, end), case as the database compares
// it; -1 when absent.
int32_t Find(const Text& t, const char* pattern, int32_t from, int32_t end) {
  if (from < 0) from = 0;
  if (end > t.size) end = t.size;
  const int32_t n = int32_t(std::strlen(pattern));
  // Also catches an empty or reversed range, so callers may pass a start that lies past the end.
  if (end - from < n) return -1;
  // FindText answers with a 1-based position inside the window, and 0 for no match. With from 10
  // and an answer of 3, the result is 10 + 3 - 1 = 12.
  const int32_t at = FindText(pattern, t.bytes + from, n, end - from);
  return at > 0 ? from + at - 1 : -1;
}

// The window given to FindText is as long as the pattern, so only a match at its first byte
// counts. A pattern that would run past `end` does not match, which keeps a tag from being
// recognised across the edge of a block.
bool At(const Text& t, int32_t at, int32_t end, const char* pattern) {
  const int32_t n = int32_t(std::strlen(pattern));
  return at >= 0 && at + n <= end && FindText(pattern, t.bytes + at, n, n) == 1;
}

// The length of the opening of either spelling at `at`, 0 when neither.
int32_t Opening(const Text& t, int32_t at, int32_t end, const char* plain, const char* hashed) {
  if (At(t, at, end, plain)) return int32_t(std::strlen(plain));
  if (At(t, at, end, hashed)) return int32_t(std::strlen(hashed));
  return 0;
}

// The blank after the word is part of the opening, so the returned length leads straight to the
// condition.
int32_t IfOpening(const Text& t, int32_t at, int32_t end) { return Opening(t, at, end, "<!--QZIF ", "<!--#QZIF "); }
// No blank is required here, so "<!--QZELSE-->" matches. Callers look for "-->" from after the
// word, and whatever stands between is ignored.
int32_t ElseOpening(const Text& t, int32_t at, int32_t end) { return Opening(t, at, end, "<!--QZELSE", "<!--#QZELSE"); }
int32_t EndIfOpening(const Text& t, int32_t at, int32_t end) {
  return Opening(t, at, end, "<!--QZENDIF", "<!--#QZENDIF");
}
int32_t LoopOpening(const Text& t, int32_t at, int32_t end) {
  return Opening(t, at, end, "<!--QZLOOP ", "<!--#QZLOOP ");
}
int32_t EndLoopOpening(const Text& t, int32_t at, int32_t end) {
  return Opening(t, at, end, "<!--QZENDLOOP", "<!--#QZENDLOOP");
}

// Writes nothing for an empty or reversed range, so callers need not test for one.
void Append(MemStream* out, const Text& t, int32_t from, int32_t to) {
  if (to > from) MemStreamWrite(out, t.bytes + from, to - from);
}

void AppendHandle(MemStream* out, Handle h) {
  if (h && HandleByteSize(h) > 0) MemStreamWrite(out, *h, HandleByteSize(h));
}

// HTML-escaped text; square brackets too, so that no escaped text can
// become a bracket reference in the next pass.
void AppendEscaped(MemStream* out, const void* bytes, int32_t length) {
  Handle escaped = HtmlEncodeText(bytes, length);
  const int32_t size = escaped ? HandleByteSize(escaped) : 0;
  // `from` is the start of the run not yet written. Runs without brackets go out in one write:
  // "a[1]" gives "a", "&#91;", "1", "&#93;".
  int32_t from = 0;
  for (int32_t i = 0; i < size; ++i) {
    const char c = (*escaped)[i];
    if (c != '[' && c != ']') continue;
    if (i > from) MemStreamWrite(out, *escaped + from, i - from);
    MemStreamWriteCString(out, c == '[' ? "&#91;" : "&#93;");
    from = i + 1;
  }
  if (size > from) MemStreamWrite(out, *escaped + from, size - from);
  MemDisposeHandle(escaped);
}

// The message; with a placeholder, its "%" and the character after it
// replaced by it (with `cut`, the message ends there).
void AppendMessage(MemStream* out, int16_t item, const char* placeholder = nullptr, bool cut = false) {
  Str255 message;
  GetIndexedString(message, kTagMessageList, item);
  const char* chars = reinterpret_cast<const char*>(message + 1);
  const char* mark = placeholder ? static_cast<const char*>(std::memchr(chars, '%', message[0])) : nullptr;
  if (!mark) {
    MemStreamWrite(out, chars, message[0]);
    return;
  }
  const int32_t before = int32_t(mark - chars);
  // Skips the "%" and the letter after it, but stays within the message when "%" is its last
  // character. For "no %s here", before is 3 and after is 5.
  const int32_t after = before + 2 < message[0] ? before + 2 : message[0];
  MemStreamWrite(out, chars, before);
  MemStreamWriteCString(out, placeholder);
  if (!cut) MemStreamWrite(out, chars + after, message[0] - after);
}

// "&lt;!--WORD " text "--&gt; : "
void AppendTagNotice(MemStream* out, const char* word, const void* text, int32_t length) {
  // The "<" is written as an entity, so the next pass finds no "<!--" in the notice and does not
  // run the faulty tag again. `word` brings its own trailing blank.
  MemStreamWriteCString(out, "&lt;!--");
  MemStreamWriteCString(out, word);
  AppendEscaped(out, text, length);
  MemStreamWriteCString(out, "--&gt; : ");
}

// The text between `from` and the end, blanks before it removed.
int32_t TrimEnd(const Text& t, int32_t from, int32_t end) {
  while (end > from && (t.bytes[end - 1] == ' ' || t.bytes[end - 1] == '\t')) --end;
  // Only spaces and tabs are trimmed; line ends stay part of the text.
  return end;
}
int32_t TrimStart(const Text& t, int32_t from, int32_t end) {
  while (from < end && (t.bytes[from] == ' ' || t.bytes[from] == '\t')) ++from;
  return from;
}

// Gives a new handle that the caller must dispose of. An empty range gives an empty handle, so
// null means that memory ran out.
Handle Slice(const Text& t, int32_t from, int32_t to) {
  Handle h = MemNewHandleQuiet(to > from ? to - from : 0);
  if (h && to > from) std::memcpy(*h, t.bytes + from, size_t(to - from));
  return h;
}

// Holds no state between calls except the context, so its methods can call each other recursively
// on parts of the same text. The int16_t results are 1 when another pass is wanted and 0
// otherwise.
class TagExpander {
 public:
  // The context may be null. Only the pointer is kept, so the context must outlive the expander.
  explicit TagExpander(const IncludeContext* context) : context_(context) {}

  int16_t LoopBlocks(const Text& t, int32_t begin, int32_t end, MemStream* out);

 private:
  int16_t IfBlocks(const Text& t, int32_t begin, int32_t end, MemStream* out);
  int16_t InlineTags(const Text& t, int32_t begin, int32_t end, MemStream* out);
  int16_t BracketTags(const Text& t, int32_t begin, int32_t end, MemStream* out);
  // `kind` is a number from InlineTags' table, or 1 for a bracket reference. `from` and `to`
  // enclose the whole tag with its delimiters.
  void VarTag(int32_t kind, const Text& t, int32_t from, int32_t to, MemStream* out);
  void ScriptTag(const Text& t, int32_t from, int32_t to, MemStream* out);
  void IncludeTag(const Text& t, int32_t from, int32_t to, int32_t opening, MemStream* out);
  // 1 true, 0 false, -1 not boolean.
  int32_t Condition(const Text& t, int32_t from, int32_t to);
  // Index 0 only tests the subject; 1 and up make that element or record current. A false result
  // ends the loop, and `status` tells whether that was its normal end. `table` is 1 or more only
  // when a record was loaded that EndIteration must release.
  bool NextIteration(Handle subject, int32_t index, int32_t* status, int16_t* table, uint8_t* saved);
  void EndIteration(int16_t table, uint8_t saved);
  void RunLoop(const Text& t, int32_t subjectFrom, int32_t subjectTo, int32_t bodyFrom, int32_t bodyTo,
               MemStream* out);

  const IncludeContext* context_;
};

int16_t TagExpander::InlineTags(const Text& t, int32_t begin, int32_t end, MemStream* out) {
  // The two notations exclude each other: with WebVars set, brackets are plain text, and without
  // it, the inline comment tags are.
  if (!WebVars) return BracketTags(t, begin, end, out);
  // `c` marks the start of the text not yet copied and `s` the place to search from. They part
  // when something is passed over: `s` moves on, and the text from `c` is copied later in one
  // piece.
  int32_t c = begin;
  int32_t s = begin;
  int16_t replaced = 0;
  struct Kind {
    const char* opening;
    int32_t kind;
  };
  // The two spellings of a variable tag have separate numbers because VarTag derives the length of
  // the opening from the number. No opening is the start of another, so the order of the entries
  // does not matter.
  static const Kind kKinds[] = {{"<!--QZVAR ", 2},      {"<!--#QZVAR ", 13},     {"<!--QZHTMLVAR ", 3},
                                {"<!--#QZHTMLVAR ", 14}, {"<!--QZACTION/", 10},   {"<!--QZSCRIPT/", 11},
                                {"<!--#QZSCRIPT /", 15}, {"<!--#QZSCRIPT/", 15},  {"<!--QZINCLUDE ", 12},
                                {"<!--#QZINCLUDE ", 16}};
  while (s < end) {
    const int32_t o = Find(t, "<!--", s, end);
    if (o < 0) break;
    int32_t kind = 0;
    int32_t opening = 0;
    for (const Kind& k : kKinds) {
      if (At(t, o, end, k.opening)) {
        kind = k.kind;
        opening = int32_t(std::strlen(k.opening));
        break;
      }
    }
    // The end of this comment: searched from its own start, so that a stray
    // "-->" before it is plain text.
    const int32_t e = Find(t, "-->", o + 4, end);
    // Without an end, nothing after this point can be split into tags, so the rest is copied as it
    // stands behind a notice. The result is 0 even if earlier tags were replaced: another pass
    // would meet the same opening and add the notice again.
    if (e < 0) {
      Append(out, t, c, o);
      const char* word = nullptr;
      switch (kind) {
        case 2: case 13: word = "&lt;!--QZVAR "; break;
        case 3: case 14: word = "&lt;!--QZHTMLVAR "; break;
        case 10: word = "&lt;!--QZACTION "; break;
        case 11: case 15: word = "&lt;!--QZSCRIPT "; break;
        case 12: case 16: word = "&lt;!--QZINCLUDE "; break;
        default: break;
      }
      if (word) MemStreamWriteCString(out, word);
      MemStreamWriteCString(out, "... : ");
      AppendMessage(out, kMsgUnclosedTag, "--&gt;", true);
      Append(out, t, o, end);
      return 0;
    }
    if (kind == 0) {
      // An ordinary comment, or a tag that another step handles: `c` stays behind, so it is copied
      // unchanged.
      s = e + 3;
      continue;
    }
    Append(out, t, c, o);
    if (kind == 10 || kind == 11 || kind == 15) ScriptTag(t, o, e + 3, out);
    else if (kind == 12 || kind == 16) IncludeTag(t, o, e + 3, opening, out);
    else VarTag(kind, t, o, e + 3, out);
    replaced = 1;
    // Output just written is not searched in this pass. Tags that a value or an included file
    // brings in wait for the next one, which `replaced` asks for.
    c = s = e + 3;
  }
  Append(out, t, c, end);
  return replaced;
}

int16_t TagExpander::BracketTags(const Text& t, int32_t begin, int32_t end, MemStream* out) {
  int32_t c = begin;
  int32_t s = begin;
  int16_t replaced = 0;
  while (s < end) {
    const int32_t o = Find(t, "[", s, end);
    if (o < 0) break;
    const int32_t e = Find(t, "]", o + 1, end);
    // References inside script and applet elements are the page's own code.
    bool skipped = false;
    for (const auto& pair : {std::pair<const char*, const char*>{"<script>", "</script>"}, {"<applet>", "</applet>"}}) {
      const int32_t open = Find(t, pair.first, s, end);
      const int32_t close = open >= 0 ? Find(t, pair.second, open, end) : -1;
      // The "]" is tested too: a "[" before the element whose first "]" lies inside it is no
      // reference either.
      if (open >= 0 && close >= 0 && ((o > open && o < close) || (e > open && e < close))) {
        // Only the search moves past the element; `c` stays, so the element is copied as it is.
        s = close + int32_t(std::strlen(pair.second));
        skipped = true;
        break;
      }
    }
    if (skipped) continue;
    if (e < 0) {
      Append(out, t, c, o);
      MemStreamWriteCString(out, "... : ");
      AppendMessage(out, kMsgUnclosedTag, "]", true);
      Append(out, t, o, end);
      return 0;
    }
    Append(out, t, c, o);
    VarTag(1, t, o, e + 1, out);
    replaced = 1;
    c = s = e + 1;
  }
  Append(out, t, c, end);
  return replaced;
}

// Cuts the tag into expression and optional format, evaluates the expression, and writes the value
// or a notice with the error text.
void TagExpander::VarTag(int32_t kind, const Text& t, int32_t from, int32_t to, MemStream* out) {
  const bool bracket = kind == 1;
  const bool html = kind == 3 || kind == 14;
  const int32_t length = to - from;
  // The shortest tags with content are "[a]" with 3 bytes and "<!--QZVAR a-->" with 10 + 1 + 3 =
  // 14. Anything shorter disappears from the page without a notice.
  if ((bracket && length < 3) || (!bracket && length < 14)) return;
  int32_t opening = 1;
  if (!bracket) opening = kind == 2 ? 10 : kind == 13 ? 11 : kind == 3 ? 14 : 15;
  const int32_t exprFrom = from + opening;
  int32_t exprTo = TrimEnd(t, exprFrom, to - (bracket ? 1 : 3));
  // A display format after ";" once a parenthesised part has closed.
  int32_t formatFrom = -1;
  const int32_t open = Find(t, "(", exprFrom, exprTo);
  const int32_t close = Find(t, ")", exprFrom, exprTo);
  const int32_t semi = Find(t, ";", exprFrom, exprTo);
  // In "f(x);##0" the offsets are open 1, close 3 and semi 4, so the format is "##0" and the
  // expression "f(x)". In "f(a;b)" the semicolon comes before the ")" and stays an argument
  // separator. The size limit lets the format fit its length byte and the 256-byte buffer.
  if (open >= 0 && close > open && semi > close && exprTo - (semi + 1) <= 254) formatFrom = semi + 1;
  uint8_t format[256] = {};
  if (formatFrom >= 0) {
    format[0] = uint8_t(exprTo - formatFrom);
    std::memcpy(format + 1, t.bytes + formatFrom, format[0]);
    exprTo = semi;
  }
  Handle expression = Slice(t, exprFrom, exprTo);
  if (!expression) {
    Append(out, t, from, to);
    return;
  }
  TaggedValue value;
  Handle tokens = nullptr;
  Str255 errorText;
  const int32_t expressionKind = EvaluateWebExpression(expression, &value, &tokens, errorText);
  // An undefined value is how a failed evaluation shows; errorText then holds the reason. It is
  // escaped like the expression, since both can contain text from the page.
  if (value.tag == kTagUndefined) {
    if (bracket) {
      // Escaped brackets: the notice must not be read as a reference again.
      MemStreamWriteCString(out, "&#91;");
      AppendEscaped(out, *expression, HandleByteSize(expression));
      MemStreamWriteCString(out, "&#93; : ");
    } else {
      AppendTagNotice(out, html ? "QZHTMLVAR " : "QZVAR ", *expression, HandleByteSize(expression));
    }
    AppendEscaped(out, errorText + 1, errorText[0]);
  } else {
    Handle text = nullptr;
    if ((expressionKind == kExpressionVariable || expressionKind == kExpressionInterprocess) && IsArrayValue(&value)) {
      // An array named alone shows its selected element's number.
      int32_t count = 0;
      int16_t current = 0;
      GetArrayInfo(&value, &count, &current);
      char number[16];
      const int n = std::snprintf(number, sizeof number, "%d", int(current));
      text = MemNewHandleQuiet(n);
      if (text) std::memcpy(*text, number, size_t(n));
    } else if (value.tag == kTagPicture) {
      text = MemNewHandleQuiet(0);  // pictures are shown by form pages only
    } else {
      text = WebValueToText(&value, formatFrom >= 0 ? 1 : 0, format);
    }
    const int32_t size = text ? HandleByteSize(text) : 0;
    if (html) {
      AppendHandle(out, text);
    } else if (size > 0 && uint8_t((*text)[0]) == 1) {
      // A leading byte 1 marks the text as HTML: the mark is dropped and the rest goes out
      // unescaped. This is why posted values must lose their leading bytes 1 before they are
      // assigned.
      MemStreamWrite(out, *text + 1, size - 1);
    } else if (size > 0) {
      AppendEscaped(out, *text, size);
    }
    MemDisposeHandle(text);
  }
  // Values read from variables share their handles: only what the
  // evaluation made for us is ours to free.
  ClearValue(&value);
  if (tokens) DisposeTokenStream(tokens);
  MemDisposeHandle(expression);
}

void TagExpander::ScriptTag(const Text& t, int32_t from, int32_t to, MemStream* out) {
  // "<!--QZACTION/-->" and "<!--QZSCRIPT/-->" are 16 bytes long and name no method, so they
  // produce nothing.
  if (to - from <= 16) return;
  const int32_t inner = TrimEnd(t, from + 4, to - 3);
  // The tag's word stays in the text as the first path element, which RunWebMethod skips.
  // "<!--QZSCRIPT/m/x-->" gives "QZSCRIPT/m/x": the method is "m" and $1 is "/x".
  Handle url = Slice(t, from + 4, inner);
  if (!url) {
    Append(out, t, from, to);
    return;
  }
  Handle result = nullptr;
  uint8_t tag = 0;
  // The outcome needs no test, because the notice for a missing or refused method also arrives in
  // `result`.
  RunWebMethod(url, &result, &tag);
  const int32_t size = result ? HandleByteSize(result) : 0;
  if (size > 0 && uint8_t((*result)[0]) == 1) MemStreamWrite(out, *result + 1, size - 1);
  else if (size > 0) AppendEscaped(out, *result, size);
  MemDisposeHandle(result);
  MemDisposeHandle(url);
}

// Inserts another page's output. Every failure ends in a notice in place of the tag, and the page
// goes on after it.
void TagExpander::IncludeTag(const Text& t, int32_t from, int32_t to, int32_t opening, MemStream* out) {
  const int32_t pathFrom = TrimStart(t, from + opening, to - 3);
  int32_t pathTo = TrimEnd(t, pathFrom, to - 3);
  if (pathTo - pathFrom > 255) pathTo = pathFrom + 255;
  auto notice = [&](int16_t message, bool withPath) {
    AppendTagNotice(out, "QZINCLUDE ", t.bytes + pathFrom, withPath ? pathTo - pathFrom : 0);
    AppendMessage(out, message);
  };
  // Inclusion goes one level deep: a page that is itself being included may not include another,
  // which also rules out endless chains.
  if (context_ && context_->isInclude) return notice(kMsgIncludeNested, false);
  Handle path = Slice(t, pathFrom, pathTo);
  if (!path) return notice(kMsgInclude, true);
  PageCacheKey key = {};
  int fd = -1;
  if (ResolveWebPath(path, &fd, &key, nullptr) != 0) {
    MemDisposeHandle(path);
    return notice(kMsgInclude, true);
  }
  // Only the key is wanted here, to recognise the page; SendHtmlFile is given the path, so the
  // descriptor is closed at once.
  if (fd >= 0) close(fd);
  // The page must not include itself. Volume, folder and name must all agree; the names have equal
  // lengths, so a match at position 1 covers the whole name, with case treated as the database
  // does.
  const bool self = context_ && context_->name[0] && key.volume == context_->volume &&
                    key.folder == context_->folder && key.name[0] == context_->name[0] &&
                    FindText(key.name + 1, context_->name + 1, key.name[0], context_->name[0]) == 1;
  if (self) {
    MemDisposeHandle(path);
    return notice(kMsgInclude, true);
  }
  // The file goes to a stream of its own first, so one that fails halfway leaves only the notice
  // in the page and no partial text.
  MemStream included;
  MemStreamOpen(&included, 0, 0);
  const int16_t error = SendHtmlFile(&included, path, 0, nullptr);
  MemDisposeHandle(path);
  if (error != 0 || included.firstError) {
    MemStreamDispose(&included);
    return notice(kMsgInclude, true);
  }
  MemStreamWrite(out, MemStreamLock(&included), MemStreamLength(&included));
  MemStreamDispose(&included);
}

// An expression that fails, one of another type and a lack of memory all give -1. No value is
// converted to a boolean.
int32_t TagExpander::Condition(const Text& t, int32_t from, int32_t to) {
  Handle text = Slice(t, from, to);
  if (!text) return -1;
  TaggedValue value;
  Handle tokens = nullptr;
  Str255 errorText;
  EvaluateWebExpression(text, &value, &tokens, errorText);
  int32_t answer = -1;
  if (value.tag == kTagBoolean) answer = ValueBoolean(&value) ? 1 : 0;
  ClearValue(&value);
  if (tokens) DisposeTokenStream(tokens);
  MemDisposeHandle(text);
  return answer;
}

// Handles one outermost block per turn. In "A<!--QZIF c-->B<!--QZELSE-->C<!--QZENDIF-->D", ifStart
// is 1, the condition is at 10, ifClose is 11, and the first branch runs from 14 to elseAt, 15.
// Nested blocks are only counted here and are resolved when the chosen branch is expanded.
int16_t TagExpander::IfBlocks(const Text& t, int32_t begin, int32_t end, MemStream* out) {
  int16_t replaced = 0;
  int32_t r = begin;
  while (r < end) {
    int32_t depth = 0;
    int32_t ifStart = -1, ifLength = 0, elseAt = -1, elseLength = 0, endAt = -1, endLength = 0;
    for (int32_t at = Find(t, "<!--", r, end); at >= 0; at = Find(t, "<!--", at + 4, end)) {
      if (int32_t n = IfOpening(t, at, end)) {
        if (depth == 0) {
          ifStart = at;
          ifLength = n;
        }
        ++depth;
      } else if (int32_t n2 = ElseOpening(t, at, end); n2 && depth == 1 && elseAt < 0) {
        // Only the first QZELSE at depth 1 belongs to this block; those of nested blocks are met
        // at depth 2 or more.
        elseAt = at;
        elseLength = n2;
      } else if (int32_t n3 = EndIfOpening(t, at, end); n3 && depth > 0) {
        if (--depth == 0) {
          endAt = at;
          endLength = n3;
          break;
        }
      }
    }
    if (ifStart < 0) break;
    const int32_t ifClose = Find(t, "-->", ifStart + ifLength, end);
    const int32_t condTo = ifClose >= 0 ? TrimEnd(t, ifStart + ifLength, ifClose) : ifStart + ifLength;
    if (endAt < 0) {
      // No QZENDIF: the rest is plain text with inline tags.
      Append(out, t, r, ifStart);
      AppendTagNotice(out, "QZIF ", t.bytes + ifStart + ifLength, condTo - (ifStart + ifLength));
      AppendMessage(out, kMsgUnclosed, "QZENDIF");
      r = ifClose >= 0 ? ifClose + 3 : end;
      break;
    }
    const int32_t elseClose = elseAt >= 0 ? Find(t, "-->", elseAt + elseLength, endAt) : -1;
    const int32_t endClose = Find(t, "-->", endAt + endLength, end);
    if (ifClose < 0 || ifClose > endAt || (elseAt >= 0 && elseClose < 0) || endClose < 0) {
      if (InlineTags(t, r, ifStart, out)) replaced = 1;
      // The notice is given the whole text, not the current range, because `faulty` is an offset
      // from the start of the page.
      Handle whole = Slice(t, 0, t.size);
      const int32_t faulty = ifClose < 0 || ifClose > endAt ? ifStart : (elseAt >= 0 && elseClose < 0) ? elseAt : endAt;
      WriteUnclosedTagNotice(whole, faulty, out);
      MemDisposeHandle(whole);
      Append(out, t, faulty, end);
      return replaced;
    }
    // The text before the block must be expanded before the condition is evaluated: a method
    // called from there can change the variables that the condition reads.
    if (InlineTags(t, r, ifStart, out)) replaced = 1;
    const int32_t condition = Condition(t, ifStart + ifLength, condTo);
    if (condition < 0) {
      AppendTagNotice(out, "QZIF ", t.bytes + ifStart + ifLength, condTo - (ifStart + ifLength));
      AppendMessage(out, kMsgNotBoolean);
    } else if (condition == 1) {
      // Only the chosen branch is expanded, so tags in the other one have no effects. Removing the
      // block's own tags does not set `replaced`; only something replaced inside or around it
      // does.
      if (IfBlocks(t, ifClose + 3, elseAt >= 0 ? elseAt : endAt, out)) replaced = 1;
    } else if (elseAt >= 0) {
      if (IfBlocks(t, elseClose + 3, endAt, out)) replaced = 1;
    }
    r = endClose + 3;
  }
  if (r < end && InlineTags(t, r, end, out)) replaced = 1;
  return replaced;
}

bool TagExpander::NextIteration(Handle subject, int32_t index, int32_t* status, int16_t* table, uint8_t* saved) {
  *status = kLoopDone;
  *table = -1;
  // A method keeps its own position, driven by the index. `table` stays -1, so EndIteration has
  // nothing to undo.
  if (IsProjectMethodName(subject)) return CallLoopMethod(subject, index, status);
  TokenStream tokens = ParseTextToTokens(nullptr, reinterpret_cast<const uint8_t*>(*subject), HandleByteSize(subject));
  if (!tokens) {
    *status = kLoopNotSubject;
    return false;
  }
  std::shared_ptr<const DecodedBlock> block = DecodeBlock(tokens);
  Token first;
  // The subject must be exactly one token. It is examined and not evaluated, so an expression such
  // as a sum is no subject.
  const bool single = block && block->readable && block->lineEnd == 1;
  if (single) first = block->tokens[0];
  DisposeTokenStream(tokens);
  if (!single) {
    *status = kLoopNotSubject;
    return false;
  }
  // A table token without field or path, which means the table itself. The loop then runs over its
  // current selection.
  if (first.kind == kTokenField && TokenField(first) == 0 && TokenPathLength(first) == 0) {
    const int16_t number = int16_t(TokenTable(first));
    if (number < 1 || number > TableCount()) {
      *status = kLoopBadTable;
      return false;
    }
    if (StructureHeader && number <= HeaderTableCount(StructureHeader)) {
      const uint8_t* entry = reinterpret_cast<const uint8_t*>(*StructureHeader) + HeaderEntryOffset(number);
      // The user must be in the table's access group, or no record is loaded and the loop ends
      // with the refusal notice.
      if (!Host().UserInGroup(int16_t(LoadLE16(entry + kEntryAccessGroups)))) {
        *status = kLoopRefused;
        return false;
      }
    }
    TableState* state = CurrentTableState(number);
    if (!state) {
      *status = kLoopBadTable;
      return false;
    }
    // An empty selection returns false with kLoopDone, so the loop leaves nothing in the page, not
    // even a notice.
    if (index == 0) return state->recordCount > 0;
    if (state->recordCount < index) return false;
    // Selection positions start at 0 and iterations at 1, so iteration 1 takes position 0.
    const int32_t record = GetSelectedRecord(index - 1, number);
    if (record < 0) return false;
    *saved = state->readOnly;
    // Set before GotoRecord so that the record is loaded in the read-only state. The former state
    // goes to the caller through `saved`.
    SetTableReadOnly(number, true);
    UnloadRecord(number);
    SetSelectionPosition(number, index - 1);
    if (OSErr err = GotoRecord(record, number)) {
      // On failure `table` is still -1 and the caller will not call EndIteration, so the state
      // must be restored here.
      SetTableReadOnly(number, *saved != 0);
      // A record that fails its checks ends the loop with a notice, never
      // as if the selection ended there.
      if (err != kRecordNotFound) *status = kLoopRecordError;
      return false;
    }
    *table = number;
    return true;
  }
  const bool process = first.kind == kTokenVariable;
  if (!process && first.kind != kTokenInterprocess) {
    *status = kLoopNotSubject;
    return false;
  }
  const uint8_t* name = TokenName(first);
  TaggedValue array;
  MakeUndefinedValue(&array);
  if (process) GetProcessVariable(name, &array);
  else GetInterprocessVariable(name, &array);
  if (!IsArrayTag(array.tag)) {
    *status = kLoopNotArray;
    return false;
  }
  // The array is fetched anew for each index, so a body that resizes it changes the number of
  // iterations. With 3 elements, index 4 stops here before the selection is touched. Index 0
  // passes even for an empty array and selects element 0.
  if (index > 0 && ValueArrayCount(&array) < index) return false;
  // The same handles go back: only the selected element changes.
  SetValueArrayCurrent(&array, int16_t(index));
  if (process) SetProcessVariable(name, &array);
  else SetInterprocessVariable(name, &array);
  return true;
}

// Undoes what NextIteration did to a table. For arrays and methods `table` is -1 and nothing
// happens.
void TagExpander::EndIteration(int16_t table, uint8_t saved) {
  if (table < 1) return;
  UnloadRecord(table);
  SetTableReadOnly(table, saved != 0);
}

void TagExpander::RunLoop(const Text& t, int32_t subjectFrom, int32_t subjectTo, int32_t bodyFrom, int32_t bodyTo,
                          MemStream* out) {
  Handle subject = Slice(t, subjectFrom, subjectTo);
  if (!subject) return;
  int32_t status = 0;
  int16_t table = -1;
  uint8_t saved = 0;
  // Index 0 settles whether the subject can be looped over at all before the body is expanded.
  if (NextIteration(subject, 0, &status, &table, &saved)) {
    EndIteration(table, saved);
    for (int32_t index = 1; NextIteration(subject, index, &status, &table, &saved); ++index) {
      // The body is expanded afresh for each index while its element or record is current. Going
      // through LoopBlocks allows loops and if blocks inside it.
      LoopBlocks(t, bodyFrom, bodyTo, out);
      EndIteration(table, saved);
    }
  }
  // Reached after a failure in any iteration, so the notice may follow output of earlier ones.
  if (status != kLoopDone) {
    AppendTagNotice(out, "QZLOOP ", *subject, HandleByteSize(subject));
    static const int16_t kMessages[] = {0, kMsgLoopSubject, kMsgLoopTable, kMsgLoopArray,
                                        kMsgLoopMethod, kMsgLoopRefused, kMsgLoopError, kMsgLoopRecord};
    // `status` is used as an index into the table, so the table's order must follow the kLoop
    // codes. A code outside 1 to 7 gets the subject notice.
    AppendMessage(out, kMessages[status >= 1 && status <= 7 ? status : 1]);
  }
  MemDisposeHandle(subject);
}

// Takes one outermost loop per turn and also looks for an if block around it. Such a block must be
// decided first: cutting the text at the loop would put its QZIF and QZENDIF into separate
// IfBlocks calls, and neither would find its partner.
int16_t TagExpander::LoopBlocks(const Text& t, int32_t begin, int32_t end, MemStream* out) {
  int16_t replaced = 0;
  int32_t r = begin;
  while (r < end) {
    int32_t loopDepth = 0, loopStart = -1, loopLength = 0, loopEnd = -1, loopEndLength = 0;
    int32_t ifDepth = 0, ifStart = -1, ifLength = 0, elseAt = -1, elseLength = 0, ifEnd = -1, ifEndLength = 0;
    for (int32_t at = Find(t, "<!--", r, end); at >= 0; at = Find(t, "<!--", at + 4, end)) {
      // Once the loop has closed, the scan goes on only to find the end of an if block still open,
      // and further loop tags are passed over.
      const bool loopDone = loopStart >= 0 && loopDepth == 0;
      if (!loopDone) {
        if (int32_t n = LoopOpening(t, at, end)) {
          if (loopDepth++ == 0) {
            loopStart = at;
            loopLength = n;
          }
          continue;
        }
        if (int32_t n = EndLoopOpening(t, at, end)) {
          if (loopDepth > 0 && --loopDepth == 0) {
            loopEnd = at;
            loopEndLength = n;
            // No if block is open around the loop, so its end is all that was needed.
            if (ifDepth == 0 || ifStart < 0) break;
          }
          continue;
        }
      }
      if (int32_t n = IfOpening(t, at, end)) {
        if (ifDepth++ == 0 && !loopDone) {
          ifStart = at;
          ifLength = n;
          elseAt = -1;
        }
      } else if (int32_t n2 = ElseOpening(t, at, end); n2 && ifDepth == 1 && elseAt < 0) {
        elseAt = at;
        elseLength = n2;
      } else if (int32_t n3 = EndIfOpening(t, at, end); n3 && ifDepth > 0) {
        if (--ifDepth == 0) {
          if (loopDone) {
            ifEnd = at;
            ifEndLength = n3;
            break;
          }
          // An if block closed before any loop: the if step handles it.
          if (loopStart < 0) ifStart = -1;
        }
      }
    }
    if (loopStart < 0) break;
    const int32_t loopClose = Find(t, "-->", loopStart + loopLength, end);
    const int32_t subjectFrom = loopStart + loopLength;
    const int32_t subjectTo = loopClose >= 0 ? TrimEnd(t, subjectFrom, loopClose) : subjectFrom;
    if (loopEnd < 0 || loopClose < 0 || loopClose > loopEnd) {
      Append(out, t, r, loopStart);
      AppendTagNotice(out, "QZLOOP ", t.bytes + subjectFrom, subjectTo - subjectFrom);
      AppendMessage(out, kMsgUnclosed, "QZENDLOOP");
      r = loopClose >= 0 ? loopClose + 3 : end;
      break;
    }
    const int32_t loopEndClose = Find(t, "-->", loopEnd + loopEndLength, end);
    // An if block inside the loop's body starts after loopStart and fails this test; it is
    // resolved when the body is expanded.
    const bool encloses = ifStart >= 0 && ifStart < loopStart && ifEnd > loopEnd;
    if (encloses) {
      const int32_t ifClose = Find(t, "-->", ifStart + ifLength, loopStart);
      const int32_t elseClose = elseAt >= 0 ? Find(t, "-->", elseAt + elseLength, ifEnd) : -1;
      const int32_t ifEndClose = Find(t, "-->", ifEnd + ifEndLength, end);
      if (ifClose >= 0 && ifEndClose >= 0 && (elseAt < 0 || elseClose >= 0)) {
        if (IfBlocks(t, r, ifStart, out)) replaced = 1;
        const int32_t condition = Condition(t, ifStart + ifLength, TrimEnd(t, ifStart + ifLength, ifClose));
        if (condition == 1) {
          // The branch goes back to LoopBlocks because it may hold the loop. A loop in a branch
          // not taken never runs, so its methods are not called and its records not loaded.
          if (LoopBlocks(t, ifClose + 3, elseAt >= 0 ? elseAt : ifEnd, out)) replaced = 1;
        } else if (condition == 0 && elseAt >= 0) {
          if (LoopBlocks(t, elseClose + 3, ifEnd, out)) replaced = 1;
        }
        r = ifEndClose + 3;
        continue;
      }
    }
    // What precedes the loop is expanded first, so that methods called there can prepare the array
    // or selection it runs over.
    if (IfBlocks(t, r, loopStart, out)) replaced = 1;
    RunLoop(t, subjectFrom, subjectTo, loopClose + 3, loopEnd, out);
    // A loop asks for another pass even if it ran no iteration.
    replaced = 1;
    r = loopEndClose >= 0 ? loopEndClose + 3 : end;
  }
  // Text after the last loop, or the whole range when there was none.
  if (r < end && IfBlocks(t, r, end, out)) replaced = 1;
  return replaced;
}

}  // namespace

// Rewrites `page` in place. The result is 0 in every case; a null page is left alone.
int16_t ExpandWebTags(Handle page, const IncludeContext* context) {
  if (!page) return 0;
  TagExpander expander(context);
  for (int32_t pass = 1;; ++pass) {
    MemStream out;
    MemStreamOpen(&out, 0, 0);
    if (out.firstError) return 0;
    // The view below points into the handle, and evaluating tags can allocate memory, so the block
    // must not move during the pass.
    MemLockHandle(page);
    const Text text{reinterpret_cast<const uint8_t*>(*page), HandleByteSize(page)};
    const int16_t replaced = expander.LoopBlocks(text, 0, text.size, &out);
    MemUnlockHandle(page);
    // The page is overwritten only from a stream without errors; otherwise it keeps the text of
    // the pass before.
    if (out.firstError == 0 && MemSetHandleSizeQuiet(page, MemStreamLength(&out)) == 0) {
      std::memcpy(*page, MemStreamLock(&out), size_t(MemStreamLength(&out)));
    }
    // Read before the stream is disposed of, since the loop test below still needs it.
    const bool failed = out.firstError != 0;
    MemStreamDispose(&out);
    // The limit stops pages whose values keep producing new tags. It is tested after the pass, so
    // a limit of 5 would allow 6 passes.
    if (failed || replaced != 1 || pass > kTagPassLimit) break;
  }
  return 0;
}
