/*
 * Turns a database described as text into a structure file and a data file, in two phases.
 * ParseDatabaseDescription splits the text into lines, and one Parser carries the read position,
 * the result and the problem through a function per statement; a block's function reads on to its
 * own `end`, so the main loop resumes behind it. The first failure fills the ModelProblem and ends
 * the parsing with false. WriteDescribedDatabase then gives BuildDatabase the model and a callback
 * that adds SOAP declarations, forms, menu bars and web settings to the structure's resources.
 * Those writers copy names and texts into fixed spaces without measuring them again, so they need
 * a description that parsed with success.
 */
#include "tools/qzdb/database_description.h"

#include <arpa/inet.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "engine/engine.h"
#include "forms/forms.h"
#include "foundation/foundation.h"
#include "framework/root/vmem_pool.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/file_locations.h"
#include "platform/fs/volumes.h"
#include "platform/mem/handles.h"
#include "platform/text/charsets.h"
#include "shell/shell.h"
#include "tools/formcomp/form_compiler.h"
#include "web/web.h"

namespace {

// --- lines and words ----------------------------------------------------------

struct Word {
  // For a quoted word, the text without its quotes and with its escapes resolved.
  std::string text;
  // Keeps a name apart from a keyword of the same spelling: "end" in quotes is never taken as the
  // end of a block.
  bool quoted = false;
};

// The three vectors run in parallel, one element per line, so `next` indexes any of them.
struct Parser {
  // The description's lines as written (UTF-8: the form compiler reads them
  // so) and in the database's own character set, with the lines that hold a
  // character it has no byte for.
  std::vector<std::string> source;
  std::vector<std::string> lines;
  std::vector<bool> lossy;
  // Advanced as a line is taken, before the line is examined, so it stands one past the line in
  // hand.
  size_t next = 0;  // index of the next line to read
  DatabaseDescription* out = nullptr;
  ModelProblem* problem = nullptr;
  // Set by the database statement; a second one is refused by it, and a text that ends without one
  // fails.
  bool named = false;

  // The index one past the last line is that line's number counted from 1: after reading lines[0],
  // next is 1.
  int32_t LineNumber() const { return int32_t(next); }  // of the line last read
  // Returns false in all cases, so a parser can report and leave in one statement.
  bool Fail(int32_t line, const std::string& message) {
    problem->error = -50;
    problem->line = line;
    problem->message = message;
    return false;
  }
  // False, with the problem, when the line last read cannot be held.
  bool Holdable() {
    // Needs a line already taken: with next at 0 the index would run below the vector. The whole
    // line counts, its comment included.
    if (!lossy[next - 1]) return true;
    return Fail(LineNumber(), "a character the database's character set cannot hold");
  }
};

// Lines are split at the line feed alone, so a text with CR LF ends leaves a '\r' on each line;
// counting it as blank drops it from the words.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A text of blanks alone gives an empty one: the first loop brings a up to b, and the second then
// has nothing to do.
std::string Trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// The words of a line up to its comment; false with a message for a text
// without its closing quote.
bool SplitWords(const std::string& line, std::vector<Word>* words, std::string* message) {
  // Callers pass the same vector for line after line, so the words of the line before have to go
  // first.
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word word;
    // A quote also ends an unquoted word, so ab"c d" gives two words, ab and the quoted c d.
    // Within quotes a # is text and starts no comment.
    if (line[i] == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) word.text += line[i++];
        else word.text += c;
      }
      if (!closed) {
        *message = "a text has no closing quote";
        return false;
      }
    } else {
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#' && line[i] != '"') word.text += line[i++];
    }
    // An empty pair of quotes is pushed as an empty word and counts in the number of words, so a
    // statement that needs a text must test for empty itself.
    words->push_back(word);
  }
  return true;
}

// Keywords match in either case, but only unquoted.
bool Is(const Word& word, const char* keyword) { return !word.quoted && strcasecmp(word.text.c_str(), keyword) == 0; }

// A block's end: a line that is `end` alone (a comment may follow).
bool IsEndLine(const std::string& line) {
  // Works on the raw line because method, form and record bodies are not split into words by
  // SplitWords. `End # done` and `end#` close a block; `end if` and `ending` leave a rest that is
  // neither empty nor a comment, so they belong to the body.
  const std::string t = Trim(line);
  if (t.size() < 3 || strncasecmp(t.c_str(), "end", 3) != 0) return false;
  const std::string rest = Trim(t.substr(3));
  return rest.empty() || rest[0] == '#';
}

// The raw lines of a block up to its `end` (as written, or in the
// database's character set); false when the text ends first.
bool ReadRawBlock(Parser* p, int32_t opening, const std::string& what, bool asWritten, std::vector<std::string>* body) {
  // Starts behind the opening line, which the caller has consumed. The `end` line is consumed too
  // but not put into the body.
  while (p->next < p->lines.size()) {
    const std::string& line = (asWritten ? p->source : p->lines)[p->next++];
    // The end is looked for before the character check, so a comment behind `end` may hold any
    // character. With asWritten the check is skipped altogether, as those lines were not
    // converted.
    if (IsEndLine(line)) return true;
    if (!asWritten && !p->Holdable()) return false;
    body->push_back(line);
  }
  // Reported at the opening line, since by now the position is at the end of the whole text and
  // says nothing about which block was left open.
  return p->Fail(opening, what + " has no end");
}

// The next line of a block that holds words: kWords with them, kEnd at its
// `end`, kStop at a problem (set) or at the end of the text.
enum class BlockLine { kWords, kEnd, kStop };
// Empty lines and lines with only a comment are passed over, so at kWords there is at least one
// word and callers may read words[0] without a test.
BlockLine NextBlockLine(Parser* p, const std::string& block, int32_t opening, std::vector<Word>* words, int32_t* line) {
  while (p->next < p->lines.size()) {
    const std::string& raw = p->lines[p->next++];
    *line = p->LineNumber();
    std::string message;
    if (!p->Holdable()) return BlockLine::kStop;
    if (!SplitWords(raw, words, &message)) {
      p->Fail(*line, message);
      return BlockLine::kStop;
    }
    if (words->empty()) continue;
    // `end` followed by more words is handed on as kWords, for the block's own parser to judge.
    return Is((*words)[0], "end") && words->size() == 1 ? BlockLine::kEnd : BlockLine::kWords;
  }
  p->Fail(opening, block + " has no end");
  return BlockLine::kStop;
}

// The key is the name in capitals, so "Total" and "TOTAL" clash, while the message shows the name
// as written. The caller's map sets the scope: one per table for fields, one for the whole text
// for groups.
bool UniqueName(Parser* p, std::map<std::string, int32_t>* seen, const std::string& kind, const std::string& name,
                int32_t line) {
  std::string key = name;
  for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
  // emplace leaves an existing entry alone and says so in its second result, which makes this both
  // the test and the entry.
  if (!seen->emplace(key, line).second) return p->Fail(line, "a second " + kind + " named \"" + name + "\"");
  return true;
}

// --- statements -------------------------------------------------------------------

struct FieldType {
  const char* name;
  uint8_t type;
};
const FieldType kFieldTypes[] = {
    {"alpha", kFieldAlpha},     {"text", kFieldText},       {"real", kFieldReal},   {"integer", kFieldInteger},
    {"longint", kFieldLongint}, {"date", kFieldDate},       {"time", kFieldTime},   {"boolean", kFieldBoolean},
    {"picture", kFieldPicture}, {"blob", kFieldBlob},
};

// Flag bits 10 and 11: the user may type into the field on forms, in new
// and in saved records.
constexpr uint16_t kDescribedFieldEntry = 0x0C00;

// The words are `field NAME TYPE`, then a length for alpha only, then options. In `field City
// alpha 20 indexed` the type is w[2], the length w[3], and the options start at w[4].
bool ParseField(Parser* p, const std::vector<Word>& w, int32_t line, FieldModel* field) {
  if (w.size() < 3) return p->Fail(line, "a field needs a name and a type");
  field->name = w[1].text;
  field->line = line;
  size_t at = 2;
  bool known = false;
  for (const FieldType& t : kFieldTypes) {
    if (Is(w[at], t.name)) {
      field->type = t.type;
      known = true;
    }
  }
  if (!known) return p->Fail(line, "unknown field type \"" + w[at].text + "\"");
  ++at;
  if (field->type == kFieldAlpha) {
    char* end = nullptr;
    const long n = at < w.size() ? std::strtol(w[at].text.c_str(), &end, 10) : 0;
    // The missing word is tested first, because end is still null then and must not be read. "20x"
    // stops at the x and is refused, as are 0 and 81; a number too large for long comes back as
    // the largest long and fails the upper bound.
    if (at >= w.size() || w[at].text.empty() || *end != '\0' || n < 1 || n > 80)
      return p->Fail(line, "an alpha field takes its length, 1 to 80");
    field->alphaLength = int16_t(n);
    ++at;
  }
  // Options may come in any order, and repeating a flag changes nothing since the bits are only
  // added.
  for (; at < w.size(); ++at) {
    if (Is(w[at], "indexed")) field->flags |= kFieldIndexed;
    else if (Is(w[at], "unique")) field->flags |= kFieldIndexed | kFieldUnique;
    else if (Is(w[at], "mandatory")) field->flags |= kFieldMandatory;
    else if (Is(w[at], "invisible")) field->flags |= kFieldInvisible;
    else if (Is(w[at], "enterable")) field->flags |= kDescribedFieldEntry;
    else if (Is(w[at], "related")) {
      // The first dot divides: ORDERS.ID gives ORDERS and ID, and A.B.C gives A and B.C. A missing
      // word counts as no dot, so w[at + 1] is not read past the end; an empty half on either side
      // is refused.
      const size_t dot = at + 1 < w.size() ? w[at + 1].text.find('.') : std::string::npos;
      if (dot == std::string::npos || dot == 0 || dot + 1 == w[at + 1].text.size())
        return p->Fail(line, "related takes TABLE.FIELD");
      field->relatedTable = w[at + 1].text.substr(0, dot);
      field->relatedField = w[at + 1].text.substr(dot + 1);
      // Steps over the TABLE.FIELD word, which the loop would otherwise read as an option.
      ++at;
    } else {
      return p->Fail(line, "unknown field option \"" + w[at].text + "\"");
    }
  }
  // Tested after all options, as the bit can come from `indexed` or from `unique`, which sets
  // both.
  if ((field->flags & kFieldIndexed) &&
      (field->type == kFieldText || field->type == kFieldPicture || field->type == kFieldBlob))
    return p->Fail(line, "a text, picture or BLOB field cannot be indexed");
  return true;
}

bool ParseTable(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 2) return p->Fail(opening, "table takes one name");
  // Built here and added to the model only at its `end`, so a table that fails halfway leaves no
  // part of itself in the model.
  TableModel table;
  table.name = w[1].text;
  table.line = opening;
  // New for each table, so two tables may have fields of the same name.
  std::map<std::string, int32_t> fields;
  std::vector<Word> words;
  int32_t line = 0;
  for (;;) {
    const BlockLine next = NextBlockLine(p, "table " + table.name, opening, &words, &line);
    if (next == BlockLine::kStop) return false;
    if (next == BlockLine::kEnd) {
      p->out->model.tables.push_back(table);
      return true;
    }
    if (!Is(words[0], "field")) return p->Fail(line, "a table holds fields, not \"" + words[0].text + "\"");
    FieldModel field;
    if (!ParseField(p, words, line, &field) || !UniqueName(p, &fields, "field", field.name, line)) return false;
    table.fields.push_back(field);
  }
}

// A name with bits of 0 changes no flag through the table; ParseMethod looks at those names
// itself.
struct MethodAttribute {
  const char* name;
  uint8_t bits;
};
// "web" lifts the bar on method URLs that every other method carries.
const MethodAttribute kMethodAttributes[] = {
    {"soap", kMethodWebService}, {"wsdl", kMethodInWsdl}, {"web", 0}, {"shared", 0}, {"invisible", 0},
};

// The attributes come from the opening line and the text from the raw block, whose lines are not
// split into words, so quotes and # in the method's code stay as they are.
bool ParseMethod(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() < 2) return p->Fail(opening, "method takes a name");
  MethodModel method;
  method.name = w[1].text;
  method.line = opening;
  // The structure stores the opposite: a method without `web` gets kMethodNoWebUrl, so this has to
  // be known once all attributes are read.
  bool web = false;
  for (size_t i = 2; i < w.size(); ++i) {
    std::string name = w[i].text;
    // Takes [soap] for soap. The size test leaves "[]" whole, to be refused as unknown rather than
    // become an empty name.
    if (!w[i].quoted && name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    const MethodAttribute* found = nullptr;
    for (const MethodAttribute& a : kMethodAttributes) {
      if (!w[i].quoted && strcasecmp(a.name, name.c_str()) == 0) found = &a;
    }
    if (!found) return p->Fail(opening, "unknown method attribute \"" + w[i].text + "\"");
    method.attributes |= found->bits;
    if (strcmp(found->name, "web") == 0) web = true;
    // These two are accepted with a warning instead of a failure, so a description that carries
    // them can still be built.
    if (strcmp(found->name, "shared") == 0 || strcmp(found->name, "invisible") == 0) {
      p->out->warnings.push_back("line " + std::to_string(opening) + ": the structure keeps no \"" + found->name +
                                 "\" attribute of a method; it is left out");
    }
  }
  // Waits for the end of the loop so that `wsdl soap` is as good as `soap wsdl`.
  if ((method.attributes & kMethodInWsdl) && !(method.attributes & kMethodWebService))
    return p->Fail(opening, "wsdl offers a soap method: give soap too");
  if (!web) method.attributes |= kMethodNoWebUrl;
  // Each body line, an empty one too, becomes one line of the method ended by a carriage return,
  // so line n of the method is n lines below its opening.
  std::vector<std::string> body;
  if (!ReadRawBlock(p, opening, "method " + method.name, false, &body)) return false;
  // Indentation is the description's, not the method's.
  for (const std::string& line : body) method.text += Trim(line) + "\r";
  p->out->model.methods.push_back(method);
  return true;
}

// formmethod TABLE "Name" (or - for a project form): the method of a form
// described before it, run for the events the form's mask lists.
bool ParseFormMethod(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 3) return p->Fail(opening, "formmethod takes a table (or -) and a form's name");
  // Only an unquoted - means a project form; its table is the empty text, which is how the rest of
  // the code tells the two kinds apart.
  const std::string table = Is(w[1], "-") ? std::string() : w[1].text;
  // Points into the vector of forms. It stays valid while the body is read, because that adds no
  // form.
  FormDescription* form = nullptr;
  for (FormDescription& f : p->out->forms) {
    if (strcasecmp(f.table.c_str(), table.c_str()) == 0 && strcasecmp(f.name.c_str(), w[2].text.c_str()) == 0) form = &f;
  }
  if (!form) return p->Fail(opening, "no form \"" + w[2].text + "\" described before its method");
  // A form without a method has methodLine 0, which no line number can be, so the field also
  // serves as the mark that a method was given.
  if (form->methodLine != 0) return p->Fail(opening, "a second method of the form \"" + form->name + "\"");
  form->methodLine = opening;
  std::vector<std::string> body;
  if (!ReadRawBlock(p, opening, "formmethod " + form->name, false, &body)) return false;
  for (const std::string& line : body) form->method += Trim(line) + "\r";
  return true;
}

// "line N: message" of the form compiler, N moved to the description's line.
std::string FormMessage(const std::string& error, int32_t bodyStart, int32_t* line) {
  *line = bodyStart;
  if (error.compare(0, 5, "line ") == 0) {
    const size_t colon = error.find(':');
    if (colon != std::string::npos) {
      *line = bodyStart + int32_t(std::strtol(error.c_str() + 5, nullptr, 10)) - 1;
      return Trim(error.substr(colon + 1));
    }
  }
  return error;
}

// The form is compiled while the description is parsed, so a mistake in it shows before any file
// is made or replaced.
bool ParseForm(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 3) return p->Fail(opening, "form takes a table (or -) and a name");
  FormDescription form;
  form.table = Is(w[1], "-") ? std::string() : w[1].text;
  form.name = w[2].text;
  form.line = opening;
  // AddTableForm puts the name at +5 of its entry and the id at +36, which leaves room for just 31
  // bytes; a longer name would run into the id.
  if (form.name.empty() || form.name.size() > 31) return p->Fail(opening, "a form's name has 1 to 31 characters");
  // A name may occur once per table and once among the project forms; case makes no difference.
  for (const FormDescription& other : p->out->forms) {
    if (strcasecmp(other.table.c_str(), form.table.c_str()) == 0 && strcasecmp(other.name.c_str(), form.name.c_str()) == 0)
      return p->Fail(opening, "a second form named \"" + form.name + "\"");
  }
  std::vector<std::string> body;
  // The body is taken as written, since the form compiler wants UTF-8 and not the database's
  // character set.
  if (!ReadRawBlock(p, opening, "form " + form.name, true, &body)) return false;
  std::string text;
  for (const std::string& line : body) text += line + "\n";
  std::string error;
  if (!CompileFormText(text, &form.bytes, &error)) {
    int32_t line = 0;
    // The body begins on the line after the opening one, hence + 1.
    const std::string message = FormMessage(error, opening + 1, &line);
    return p->Fail(line, message);
  }
  p->out->forms.push_back(form);
  return true;
}

// Gives 1 or 0 for the switch words, else a decimal number. *value is left alone when the word is
// refused.
bool SettingNumber(const Word& word, int32_t* value) {
  if (Is(word, "on") || Is(word, "true") || Is(word, "yes")) *value = 1;
  else if (Is(word, "off") || Is(word, "false") || Is(word, "no")) *value = 0;
  else {
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(word.text.c_str(), &end, 10);
    // A number in quotes is refused, as are trailing characters, so "80" and 80x both fail.
    // 3000000000 fits a long long but not the 32 bits of a setting, so the range is tested as
    // well.
    if (word.quoted || word.text.empty() || *end != '\0' || errno != 0 || n < INT32_MIN || n > INT32_MAX) return false;
    *value = int32_t(n);
  }
  return true;
}

// The structure header's own web fields, apart from the resources.
bool HeaderSetting(Parser* p, const std::vector<Word>& w, int32_t line, bool* taken) {
  *taken = true;
  // *taken says whether the name was one of these; true with *taken false means that the caller
  // should look further. w must hold two words, which ParseWeb has checked.
  int32_t value = 0;
  if (Is(w[0], "WebPort") || Is(w[0], "TCPport")) {
    if (!SettingNumber(w[1], &value) || value < 1 || value > 65535) return p->Fail(line, "a port is 1 to 65535");
    p->out->model.webPort = value;
  } else if (Is(w[0], "WebAutoStart") || Is(w[0], "bweb")) {
    if (!SettingNumber(w[1], &value) || value < 0 || value > 1) return p->Fail(line, w[0].text + " is on or off");
    p->out->model.webAutoStart = value;
  } else {
    *taken = false;
  }
  return true;
}

bool ParseWeb(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 1) return p->Fail(opening, "web takes no words");
  std::map<std::string, int32_t> seen;
  std::vector<Word> words;
  int32_t line = 0;
  for (;;) {
    const BlockLine next = NextBlockLine(p, "web", opening, &words, &line);
    if (next == BlockLine::kStop) return false;
    // An explicit `WebAutoStart off` has stored 0, which is not below zero, so it survives the
    // rule that follows.
    if (next == BlockLine::kEnd) {
      // Settings for the web server mean that it starts with the database.
      if (p->out->model.webAutoStart < 0) p->out->model.webAutoStart = 1;
      return true;
    }
    if (words.size() != 2) return p->Fail(line, "a web setting is a name and a value");
    if (!UniqueName(p, &seen, "setting", words[0].text, line)) return false;
    bool taken = false;
    if (!HeaderSetting(p, words, line, &taken)) return false;
    if (taken) continue;
    WebSettingPlace place;
    // The place found gives the form of the value, which decides how the second word is read.
    if (!FindWebSetting(words[0].text.c_str(), &place)) return p->Fail(line, "unknown web setting \"" + words[0].text + "\"");
    WebSettingDescription setting;
    setting.name = words[0].text;
    setting.line = line;
    if (place.form == WebSettingForm::kText) {
      // The text is later written behind a single length byte, which counts no further than 255.
      if (words[1].text.size() > 255) return p->Fail(line, "a setting's text has at most 255 characters");
      setting.text = words[1].text;
    } else if (place.form == WebSettingForm::kAddress) {
      in_addr address;
      if (inet_pton(AF_INET, words[1].text.c_str(), &address) != 1) return p->Fail(line, "an address is dotted, as 127.0.0.1");
      setting.value = int32_t(ntohl(address.s_addr));
    } else if (!SettingNumber(words[1], &setting.value)) {
      return p->Fail(line, words[0].text + " takes a number, on or off");
    }
    p->out->web.push_back(setting);
  }
}

// menubar / menu "Title" / item "Text" METHOD [new-process] / end: one bar
// of the structure, numbered in the order of the description.
bool ParseMenuBar(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 1) return p->Fail(opening, "menubar takes no words");
  MenuBarDescription bar;
  bar.line = opening;
  std::vector<Word> words;
  int32_t line = 0;
  for (;;) {
    const BlockLine next = NextBlockLine(p, "menubar", opening, &words, &line);
    if (next == BlockLine::kStop) return false;
    if (next == BlockLine::kEnd) break;
    if (Is(words[0], "menu")) {
      // The title is kept in 16 bytes with its length.
      if (words.size() != 2 || words[1].text.empty() || words[1].text.size() > 15)
        return p->Fail(line, "menu takes a title of 1 to 15 characters");
      bar.menus.push_back(MenuDescription{words[1].text, {}});
    } else if (Is(words[0], "item")) {
      // An item goes to the menu opened last, so without this test back() would be called on an
      // empty vector.
      if (bar.menus.empty()) return p->Fail(line, "an item before its menu");
      if (words.size() < 3 || words.size() > 4 || (words.size() == 4 && !Is(words[3], "new-process")))
        return p->Fail(line, "item takes a text, a method and maybe new-process");
      if (words[1].text.empty() || words[1].text.size() > 31 || words[2].text.size() > 31)
        return p->Fail(line, "an item's text and method have 1 to 31 characters");
      // The word count is enough for the flag, since a fourth word other than new-process was
      // refused above.
      bar.menus.back().items.push_back(MenuItemDescription{words[1].text, words[2].text, words.size() == 4});
    } else {
      return p->Fail(line, "a menu bar holds menu and item lines");
    }
  }
  // A menu without items is accepted, but a bar without menus is not.
  if (bar.menus.empty()) return p->Fail(opening, "a menu bar without a menu");
  p->out->menuBars.push_back(bar);
  return true;
}

bool ParseUser(Parser* p, const std::vector<Word>& w, int32_t line) {
  if (w.size() < 2) return p->Fail(line, "user takes a name");
  UserModel user;
  user.name = w[1].text;
  user.line = line;
  for (size_t i = 2; i < w.size(); ++i) {
    if (Is(w[i], "password")) {
      // The next word is the password whatever it spells, so a password of `groups` works.
      if (++i >= w.size()) return p->Fail(line, "password takes a text");
      user.password = w[i].text;
    } else if (Is(w[i], "groups")) {
      if (i + 1 >= w.size()) return p->Fail(line, "groups takes group names");
      // Takes words up to an unquoted `password` or the end of the line. `groups a,b c password x`
      // gives the groups a, b and c.
      while (i + 1 < w.size() && !Is(w[i + 1], "password")) {
        std::string names = w[++i].text;
        size_t start = 0;
        // start may equal the size: after the comma of "a," it is 2, the rest is empty and
        // skipped, and the missing comma ends the loop. Empty names between commas, as in "a,,b",
        // are skipped too.
        while (start <= names.size()) {
          const size_t comma = names.find(',', start);
          const std::string name = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          if (!name.empty()) user.groups.push_back(name);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    } else {
      return p->Fail(line, "unknown user option \"" + w[i].text + "\"");
    }
  }
  p->out->model.users.push_back(user);
  return true;
}

// One record line: tab-separated values, a value in double quotes taken as
// a text (so that it may hold a "#" or a tab).
bool SplitRecord(const std::string& line, std::vector<std::string>* values, std::string* message) {
  // Values are divided by tabs only, so an unquoted one may hold spaces. `1`, tab, `"a#b"`, tab,
  // `New York # note` gives 1, a#b and New York.
  values->clear();
  std::string value;
  // quoted is true between the quotes; wasQuoted stays true until the next tab, so that the value
  // is not trimmed and a second quote does not open again.
  bool quoted = false, wasQuoted = false;
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Blanks at the start were skipped, tabs among them, so a record whose first value is empty has
  // to write it as "".
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) value += line[++i];
      else if (c == '"') quoted = false;
      else value += c;
    } else if (c == '"' && value.empty() && !wasQuoted) {
      // A quote opens a text only as the very first character of a value; in 5" pipe, or after a
      // space, it is an ordinary character.
      quoted = wasQuoted = true;
    } else if (c == '\t') {
      values->push_back(wasQuoted ? value : Trim(value));
      value.clear();
      wasQuoted = false;
    } else if (c == '#') {
      break;
    } else {
      value += c;
    }
  }
  if (quoted) {
    *message = "a text has no closing quote";
    return false;
  }
  // The last value has no tab behind it and is added here. An empty line gives one empty value,
  // which the next loop takes off again, as it does all empty values at the end of a record.
  values->push_back(wasQuoted ? value : Trim(value));
  while (!values->empty() && values->back().empty()) values->pop_back();
  return true;
}

bool ParseRecords(Parser* p, const std::vector<Word>& w, int32_t opening) {
  if (w.size() != 2) return p->Fail(opening, "records takes one table name");
  RecordsModel records;
  records.table = w[1].text;
  records.line = opening;
  while (p->next < p->lines.size()) {
    const std::string& raw = p->lines[p->next++];
    const int32_t line = p->LineNumber();
    // A record with the single value end must have it in quotes, or it closes the block here.
    if (IsEndLine(raw)) {
      p->out->model.records.push_back(records);
      return true;
    }
    RecordRow row;
    row.line = line;
    if (!p->Holdable()) return false;
    std::string message;
    if (!SplitRecord(raw, &row.values, &message)) return p->Fail(line, message);
    // Empty lines and comments yield no values and make no record.
    if (!row.values.empty()) records.rows.push_back(row);
  }
  return p->Fail(opening, "records " + records.table + " has no end");
}

bool ParseDatabaseName(Parser* p, const std::vector<Word>& w, int32_t line) {
  if (p->named) return p->Fail(line, "a second database statement");
  if (w.size() != 2) return p->Fail(line, "database takes one name");
  const std::string& name = w[1].text;
  // The name becomes part of a path, so separators, "." and ".." are refused. With .QZB or .QZD
  // the longest name gives 31 characters; it is measured before the conversion to UTF-8, which can
  // lengthen it.
  if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\:") != std::string::npos ||
      name.size() > 27)
    return p->Fail(line, "a database's name is a file name of at most 27 characters");
  // The files' names are the file system's, in UTF-8.
  p->out->name = MacToUtf8(name);
  p->named = true;
  return true;
}

// Returns with p->next behind the statement, for a block behind its `end`. seen holds only the
// names of groups, which have no block of their own.
bool ParseStatement(Parser* p, const std::vector<Word>& w, int32_t line, std::map<std::string, int32_t>* seen) {
  if (Is(w[0], "database")) return ParseDatabaseName(p, w, line);
  if (Is(w[0], "table")) return ParseTable(p, w, line);
  if (Is(w[0], "method")) return ParseMethod(p, w, line);
  if (Is(w[0], "form")) return ParseForm(p, w, line);
  if (Is(w[0], "formmethod")) return ParseFormMethod(p, w, line);
  if (Is(w[0], "web")) return ParseWeb(p, w, line);
  if (Is(w[0], "menubar")) return ParseMenuBar(p, w, line);
  if (Is(w[0], "records")) return ParseRecords(p, w, line);
  if (Is(w[0], "user")) return ParseUser(p, w, line);
  if (Is(w[0], "group")) {
    if (w.size() != 2) return p->Fail(line, "group takes one name");
    if (!UniqueName(p, seen, "group", w[1].text, line)) return false;
    p->out->model.groups.push_back(GroupModel{w[1].text, line});
    return true;
  }
  // A stray `end` or `field` is mostly the trace of a block closed too early, so both get a
  // message of their own instead of "unknown statement".
  if (Is(w[0], "end")) return p->Fail(line, "end without a block");
  if (Is(w[0], "field")) return p->Fail(line, "a field outside a table");
  return p->Fail(line, "unknown statement \"" + w[0].text + "\"");
}

// What only the whole description tells: the forms' tables and the form
// compiler's table and field numbers.
bool CheckForms(Parser* p) {
  // Runs after the last statement, so a form may stand before its table and a menu bar before the
  // methods it names.
  for (const FormDescription& form : p->out->forms) {
    if (form.table.empty()) continue;
    bool found = false;
    for (const TableModel& table : p->out->model.tables) found = found || strcasecmp(table.name.c_str(), form.table.c_str()) == 0;
    if (!found) return p->Fail(form.line, "no table named \"" + form.table + "\"");
  }
  for (const MenuBarDescription& bar : p->out->menuBars) {
    for (const MenuDescription& menu : bar.menus) {
      for (const MenuItemDescription& item : menu.items) {
        bool found = false;
        for (const MethodModel& m : p->out->model.methods) found = found || strcasecmp(m.name.c_str(), item.method.c_str()) == 0;
        // Items keep no line of their own, so the bar's opening line is reported.
        if (!found) return p->Fail(bar.line, "the item \"" + item.text + "\" names no method \"" + item.method + "\"");
      }
    }
  }
  return true;
}

// --- writing ----------------------------------------------------------------------

bool Refuse(ModelProblem* problem, OSErr error, int32_t line, const std::string& message) {
  problem->error = error;
  problem->line = line;
  problem->message = message;
  return false;
}

// Tables are numbered from 1 in the order of the description, so 0 is free to mean that none has
// the name.
int16_t TableNumberOf(const DatabaseModel& model, const std::string& name) {
  for (size_t t = 0; t < model.tables.size(); ++t)
    if (strcasecmp(model.tables[t].name.c_str(), name.c_str()) == 0) return int16_t(t + 1);
  return 0;
}

// A table form: its resource and a new entry at the end of the table's form
// list, the first form of the table its default input and output form.
bool AddTableForm(const DatabaseModel& model, const FormDescription& form, int16_t id, ModelProblem* problem) {
  const int16_t table = TableNumberOf(model, form.table);
  Handle list = TableFormList(TableDescriptorOf(table));
  if (list == nullptr) return Refuse(problem, kStructureDamaged, form.line, "the table has no form list");
  const int16_t count = FormListCount(list);
  ResizeHandle(list, kFormListHeadSize + (count + 1) * kFormEntrySize);
  if (LastMemoryError() != 0) return Refuse(problem, -108, form.line, "no memory for the form list");
  // Taken from the handle only now, since resizing can move the block and leave an earlier pointer
  // stale.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(*list);
  uint8_t* entry = bytes + kFormListHeadSize + count * kFormEntrySize;
  std::memset(entry, 0, kFormEntrySize);
  // The name is stored with its length byte at +4 and its characters from +5; the bytes it does
  // not fill stay zero from the memset.
  entry[4] = uint8_t(form.name.size());
  std::memcpy(entry + 5, form.name.data(), form.name.size());
  StoreLE16(entry + 36, uint16_t(id));
  StoreLE16(bytes, uint16_t(count + 1));
  // Zero means that no default is set. The first form finds count 0 and stores 1 in both words; a
  // second makes the count 2 and leaves them at 1.
  if (LoadLE16(bytes + 2) == 0) StoreLE16(bytes + 2, uint16_t(count + 1));
  if (LoadLE16(bytes + 4) == 0) StoreLE16(bytes + 4, uint16_t(count + 1));
  if (OSErr err = RFChangedResource(list)) return Refuse(problem, err, form.line, "the form list cannot be written");
  return true;
}

// A form's method is the 'CCQZ' of the form's id, which the project
// methods' code shares: the id is one neither uses.
int16_t UnusedFormId() {
  // RFUniqueID answers for forms only, so the id may be taken by a method's code. Each step up is
  // tested against both types again, as the next id can be in use by either.
  int16_t id = RFUniqueID(kFormResourceType);
  while (RFGetResourceQuiet(kMethodCodeType, id) || RFGetResourceQuiet(kFormResourceType, id)) ++id;
  return id;
}

// Must follow AddTableForm for the same form with no other form added between, because it writes
// into the last entry of the table's list.
bool AddFormMethod(const FormDescription& form, int16_t id, ModelProblem* problem, const DatabaseModel& model) {
  Handle statements = nullptr;
  std::vector<LineProblem> problems;
  OSErr err = ParseMethodText(nullptr, reinterpret_cast<const uint8_t*>(form.method.data()),
                              int32_t(form.method.size()), &statements, &problems);
  // A text that does not parse can come back with err 0 and a list of problems, so both are
  // tested; the statements made so far are released before leaving.
  if (err == 0 && !problems.empty()) {
    DisposeStatementBlocks(statements);
    return Refuse(problem, -1, form.methodLine + problems.front().line,
                  "the method of the form " + form.name + " does not parse here (error " +
                      std::to_string(problems.front().code) + ")");
  }
  // The code goes under the form's own id: the resource is there first, as
  // the store fills only an id it finds.
  int16_t methodId = id;
  // Each step from here runs only while err is 0, so the first error is kept and the releases
  // below are reached on every path.
  Handle code = err == 0 ? AllocZeroedHandle(kMethodCodeHeadSize + 2) : nullptr;
  if (err == 0) err = code ? RFAddResource(code, kMethodCodeType, id) : OSErr(-108);
  // A handle that could not be added still belongs to this function; once added it is the resource
  // file's and must not be freed here.
  if (err != 0 && code) FreeHandle(code);
  if (err == 0) err = SaveFormCCQZ(StructureFileRefNum, &methodId, statements, int16_t(StatementCount(statements)), nullptr);
  if (statements) DisposeStatementBlocks(statements);
  if (err != 0) return Refuse(problem, err, form.methodLine, "the method of the form " + form.name + " cannot be stored");
  if (form.table.empty()) return true;
  // A table form names its method in its entry of the table's form list
  // (the last one added; its word at +44); a project form's is found by the
  // form's own id.
  Handle list = TableFormList(TableDescriptorOf(TableNumberOf(model, form.table)));
  const int16_t count = FormListCount(list);
  if (count < 1) return Refuse(problem, kStructureDamaged, form.methodLine, "the table has no form list");
  StoreLE16(reinterpret_cast<uint8_t*>(*list) + kFormListHeadSize + (count - 1) * kFormEntrySize + 44, uint16_t(id));
  if (OSErr changed = RFChangedResource(list)) return Refuse(problem, changed, form.methodLine, "the form list cannot be written");
  return true;
}

bool AddForms(const DatabaseDescription& d, ModelProblem* problem) {
  CurrentFile use(StructureFileRefNum);
  for (const FormDescription& form : d.forms) {
    // Asked for again for each form, after the one before has been added, so that its id is seen
    // as used.
    const int16_t id = UnusedFormId();
    Handle h = AllocHandle(int32_t(form.bytes.size()));
    if (h == nullptr) return Refuse(problem, -108, form.line, "no memory for the form");
    std::memcpy(*h, form.bytes.data(), form.bytes.size());
    if (OSErr err = RFAddResource(h, kFormResourceType, id)) {
      FreeHandle(h);
      return Refuse(problem, err, form.line, "the form cannot be written");
    }
    // Dialogs open a project form by its name.
    if (form.table.empty()) {
      // A counted string: the length in name[0] and the characters behind it, at most 31 as
      // ParseForm checked.
      Str255 name = {};
      name[0] = uint8_t(form.name.size());
      std::memcpy(name + 1, form.name.data(), form.name.size());
      RFSetResourceName(kFormResourceType, id, name, true);
      if (RFError != 0) return Refuse(problem, RFError, form.line, "the form's name cannot be written");
    } else if (!AddTableForm(d.model, form, id, problem)) {
      return false;
    }
    // Comes after the form's entry has been made, which the method's id is written into.
    if (form.methodLine != 0 && !AddFormMethod(form, id, problem, d.model)) return false;
  }
  // Once for all forms; the calls above change the open resource file, and this writes it out.
  if (OSErr err = RFUpdateFile(StructureFileRefNum)) return Refuse(problem, err, 0, "the forms cannot be written");
  return true;
}

// The bars in the layouts of shell/system/database_menus.h: 'MEN4' menus
// from the database's first menu id, 'BAQZ' bars from 128, and the 'LIBA' 0
// list of the bars in order.
bool AddMenuBars(const DatabaseDescription& d, ModelProblem* problem) {
  // Without a bar no list resource is made at all, rather than one with a count of 0.
  if (d.menuBars.empty()) return true;
  CurrentFile use(StructureFileRefNum);
  // Takes over the handle: it passes to the resource file on success and is freed on failure. A
  // null handle is reported here as lack of memory, so the code below need not test each
  // allocation.
  const auto add = [problem](Handle h, ResType type, int16_t id, int32_t line) {
    if (h == nullptr) return Refuse(problem, -108, line, "no memory for the menu bar");
    if (OSErr err = RFAddResource(h, type, id)) {
      FreeHandle(h);
      return Refuse(problem, err, line, "the menu bar cannot be written");
    }
    return true;
  };
  // Writes the length and the characters only; the rest of each fixed space is zero from the
  // allocation. Parsing held titles to 15 bytes and the other texts to 31.
  const auto pstring = [](uint8_t* at, const std::string& text) {
    at[0] = uint8_t(text.size());
    std::memcpy(at + 1, text.data(), text.size());
  };
  // Counts on through all bars: two menus in the first bar take the first two ids and the second
  // bar begins with the third.
  int16_t menuId = kFirstDatabaseMenuId;
  const int16_t bars = int16_t(d.menuBars.size());
  // A count word and one id word per bar: two bars take 6 bytes, holding 2, 128 and 129.
  Handle list = AllocZeroedHandle(2 + 2 * bars);
  if (list == nullptr) return Refuse(problem, -108, 0, "no memory for the menu bars");
  StoreLE16(*list, uint16_t(bars));
  for (int16_t b = 0; b < bars; ++b) {
    const MenuBarDescription& bar = d.menuBars[size_t(b)];
    const int16_t menus = int16_t(bar.menus.size());
    Handle barBytes = AllocZeroedHandle(kNewMenuBarBytes + kMenuBarEntryBytes * menus);
    // If there was no memory the menus are still built, and the null handle is reported when the
    // bar itself is added.
    if (barBytes) StoreLE16(*barBytes, uint16_t(menus));
    for (int16_t m = 0; m < menus; ++m) {
      const MenuDescription& menu = bar.menus[size_t(m)];
      const int16_t items = int16_t(menu.items.size());
      Handle menuBytes = AllocZeroedHandle(kMenuRecordHeadBytes + kMenuItemRecordBytes * items);
      if (menuBytes) {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(*menuBytes);
        StoreLE16(bytes, uint16_t(items));
        pstring(bytes + 2, menu.title);
        for (int16_t i = 0; i < items; ++i) {
          uint8_t* item = bytes + kMenuRecordHeadBytes + kMenuItemRecordBytes * i;
          pstring(item, menu.items[size_t(i)].text);
          pstring(item + kMenuItemMethodAt, menu.items[size_t(i)].method);
          StoreLE16(item + kMenuItemFlagsAt, uint16_t(kItemEnabled | (menu.items[size_t(i)].newProcess ? kItemNewProcess : 0)));
        }
      }
      // Has to come before the call below, which increments menuId, so that the bar names the id
      // its menu is stored under.
      if (barBytes) StoreLE16(*barBytes + kMenuBarHeadBytes + kMenuBarEntryBytes * m, uint16_t(menuId));
      if (!add(menuBytes, kMenuType, menuId++, bar.line)) {
        // The bar and the list are not in the file yet, so they are released here; add has dealt
        // with the menu's own handle.
        FreeHandle(barBytes);
        FreeHandle(list);
        return false;
      }
    }
    StoreLE16(*list + 2 + 2 * b, uint16_t(128 + b));
    if (!add(barBytes, kMenuBarType, int16_t(128 + b), bar.line)) {
      FreeHandle(list);
      return false;
    }
  }
  // Added last, so the list enters the file only when the bars and menus it leads to are there.
  if (!add(list, kMenuBarListType, 0, 0)) return false;
  if (OSErr err = RFUpdateFile(StructureFileRefNum)) return Refuse(problem, err, 0, "the menu bars cannot be written");
  return true;
}

// Looks the place up again by name, as the description keeps the name and value but not the place.
OSErr WriteWebSetting(const WebSettingDescription& setting) {
  WebSettingPlace place;
  if (!FindWebSetting(setting.name.c_str(), &place)) return -50;
  switch (place.form) {
    case WebSettingForm::kLong: return ResWriteLong(place.type, place.id, setting.value);
    case WebSettingForm::kText: {
      Str255 text = {};
      // Fits a byte because ParseWeb refused texts above 255 bytes.
      text[0] = uint8_t(setting.text.size());
      std::memcpy(text + 1, setting.text.data(), setting.text.size());
      // Writes the whole Str255 with its zero filling, so the resource has one size whatever the
      // length of the text.
      return ResWriteBytes(place.type, place.id, text, sizeof text, true);
    }
    case WebSettingForm::kAddress: {
      uint8_t bytes[4];
      // Stored in the order in which the address is read: 2130706433 becomes the bytes 7F 00 00
      // 01, for 127.0.0.1.
      StoreBE32(bytes, uint32_t(setting.value));
      return ResWriteBytes(place.type, place.id, bytes, 4, true);
    }
  }
  return -50;
}

bool AddWebSettings(const DatabaseDescription& d, ModelProblem* problem) {
  if (d.web.empty()) return true;
  // Lives on this function's stack, so it must be uninstalled before the return. That is why the
  // loop leaves with break and not with return.
  ResourceValueServices values{};
  values.structureFile = [] { return StructureFileRefNum; };
  InstallResourceValueServices(&values);
  bool ok = true;
  for (const WebSettingDescription& setting : d.web) {
    if (OSErr err = WriteWebSetting(setting)) {
      ok = Refuse(problem, err, setting.line, "the setting " + setting.name + " cannot be written");
      break;
    }
  }
  InstallResourceValueServices(nullptr);
  return ok;
}

// Provides a pool for as long as the object lives, and only when there is none. The object must
// outlive whatever takes memory from the pool.
class FrameworkPool {
 public:
  FrameworkPool() {
    // own_ is set only when the pool is made here. A failed allocation leaves gMemPool null
    // without an exception, which the user of the class has to test.
    if (gMemPool == nullptr) gMemPool = own_ = new (std::nothrow) VMemPool();
  }
  ~FrameworkPool() {
    // A pool that was there before belongs to someone else and stays in place.
    if (own_ == nullptr) return;
    // Cleared before the delete, so the global never points at a pool that is gone.
    gMemPool = nullptr;
    delete own_;
  }
  // A copy would hold the same own_ and delete the pool a second time.
  FrameworkPool(const FrameworkPool&) = delete;
  FrameworkPool& operator=(const FrameworkPool&) = delete;

 private:
  VMemPool* own_ = nullptr;
};

// Each published method's SOAP parameters as saving the method records
// them: read from the declarations of its stored text and kept as the
// 'PrTo' the server's table of published methods loads at open, so that
// the WSDL offers the method with them.
bool AddSoapDeclarations(const DatabaseDescription& d, ModelProblem* problem) {
  if (d.model.methods.empty()) return true;
  // The parameters are framework objects, which take their memory from the
  // framework's pool: a program that builds databases starts no framework,
  // so the reading has a pool of its own while none is there.
  const FrameworkPool pool;
  if (gMemPool == nullptr) return Refuse(problem, -108, 0, "no memory for the SOAP parameters");
  CurrentFile use(StructureFileRefNum);
  Handle list = RFGetResource(kMethodListType, 0, true);
  if (list == nullptr) return Refuse(problem, RFError, 0, "the method list cannot be read back");
  MethodEntry entry;
  // The list holds the model's methods in its order.
  for (int16_t n = 1; size_t(n) <= d.model.methods.size() && GetMethodEntry(list, n, &entry); ++n) {
    // Methods without `soap` have no parameters to publish and are passed over.
    if (!(entry.attributes & kMethodWebService)) continue;
    // Entries count from 1 and the vector from 0. The described method serves the message alone;
    // the id and name come from the stored entry.
    const MethodModel& described = d.model.methods[size_t(n - 1)];
    if (OSErr err = WritePublishedDeclarations(entry.id, entry.name))
      return Refuse(problem, err, described.line, "the SOAP parameters of " + described.name + " cannot be written");
  }
  if (OSErr err = RFUpdateFile(StructureFileRefNum))
    return Refuse(problem, err, 0, "the SOAP parameters cannot be written");
  return true;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Goes from the native path to its Windows form and from that to the file spec. False means that
// one of the steps has no answer for the path, which the caller reports as no drive holding it.
bool SpecOfPath(const std::string& posix, FileSpec* spec) {
  std::string windows;
  if (WindowsFromNativePath(posix, &windows) != 0) return false;
  const OSErr err = SpecFromNativePath(windows.c_str(), spec);
  return err == 0 || err == -43;
}

}  // namespace

// Both results are reset first, so nothing of an earlier call remains. After a failure
// *description holds what was read up to then and is not fit for writing.
bool ParseDatabaseDescription(const std::string& text, DatabaseDescription* description, ModelProblem* problem) {
  *description = DatabaseDescription{};
  *problem = ModelProblem{};
  Parser p;
  p.out = description;
  p.problem = problem;
  size_t start = 0;
  // A line feed at the very end starts no further line: "a\nb\n" and "a\nb" both give two lines.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    p.source.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    bool lossless = true;
    // Converted line by line, so the numbers agree with the text as written. A lossy line is only
    // marked here; it fails when a parser takes it, which spares the bodies of forms.
    p.lines.push_back(Utf8ToMac(p.source.back(), &lossless));
    p.lossy.push_back(!lossless);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  std::map<std::string, int32_t> groups;
  while (p.next < p.lines.size()) {
    const std::string& raw = p.lines[p.next++];
    const int32_t line = p.LineNumber();
    std::vector<Word> words;
    std::string message;
    if (!p.Holdable()) return false;
    if (!SplitWords(raw, &words, &message)) return p.Fail(line, message);
    if (words.empty()) continue;
    if (!ParseStatement(&p, words, line, &groups)) return false;
  }
  if (!p.named) return p.Fail(int32_t(p.lines.size() > 0 ? p.lines.size() : 1), "the description names no database");
  if (!CheckForms(&p)) return false;
  // The model's own check comes last and reports into the same problem.
  return CheckDatabaseModel(description->model, problem);
}

std::string DescribedStructurePath(const DatabaseDescription& description, const std::string& folder) {
  return folder + "/" + description.name + ".QZB";
}
std::string DescribedDataPath(const DatabaseDescription& description, const std::string& folder) {
  return folder + "/" + description.name + ".QZD";
}

bool WriteDescribedDatabase(const DatabaseDescription& description, const std::string& folder, bool replace,
                            ModelProblem* problem) {
  *problem = ModelProblem{};
  // Only a folder made by this call is removed after a failure, never one that was there before.
  bool madeFolder = false;
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    // Makes one level only, so the parent must exist; the folder is open to its owner alone.
    if (mkdir(folder.c_str(), 0700) != 0) return Refuse(problem, -120, 0, "the folder " + folder + " cannot be made");
    madeFolder = true;
  } else if (!S_ISDIR(info.st_mode)) {
    return Refuse(problem, -120, 0, folder + " is no folder");
  }
  // With a null second argument realpath allocates the result, which has to be freed after the
  // copy. It needs an existing folder, so it comes after the mkdir.
  char* real = realpath(folder.c_str(), nullptr);
  if (real == nullptr) return Refuse(problem, -120, 0, "the folder " + folder + " cannot be found");
  const std::string absolute(real);
  std::free(real);
  const std::string structurePath = DescribedStructurePath(description, absolute);
  const std::string dataPath = DescribedDataPath(description, absolute);
  const std::string journalPath = dataPath + ".QZW";
  // Both files are examined before anything is deleted. A journal alone is no reason to refuse.
  for (const std::string& path : {structurePath, dataPath}) {
    if (!Exists(path)) continue;
    if (!replace) return Refuse(problem, -48, 0, path + " exists (-f replaces it)");
  }
  if (replace) {
    // The journal goes with the data file it belonged to, so that it does not lie beside the new
    // one. Results are not looked at, since any of the three may be missing.
    for (const std::string& path : {structurePath, dataPath, journalPath}) unlink(path.c_str());
  }
  FileSpec structure, data;
  if (!SpecOfPath(structurePath, &structure) || !SpecOfPath(dataPath, &data)) {
    if (madeFolder) rmdir(absolute.c_str());
    return Refuse(problem, -120, 0, "no drive holds " + absolute);
  }
  // Holds the description by reference, which is good for the length of the BuildDatabase call it
  // is passed to. The steps run in this order, and the first that fails keeps the rest from
  // running.
  const StructureAdditions additions = [&description](ModelProblem* p) {
    return AddSoapDeclarations(description, p) && AddForms(description, p) && AddMenuBars(description, p) &&
           AddWebSettings(description, p);
  };
  const bool ok = BuildDatabase(description.model, structure, data, additions, problem);
  // rmdir removes an empty folder only, so if files are left in it the folder stays.
  if (!ok && madeFolder) rmdir(absolute.c_str());
  return ok;
}
