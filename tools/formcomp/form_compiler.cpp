/*
 * Compiles the text description of a form into the bytes of its stored form. CompileFormText reads
 * line by line: Split cuts a line into words, the first word chooses a builder, and the builder
 * takes the remaining words through Word, Number, Text and Name. The finished element joins the
 * current page or the innermost open group. One error string is shared by all lines, and its first
 * message stops the run. Without an error, WriteFormElements turns the whole tree into a handle,
 * which is copied out.
 */
#include "tools/formcomp/form_compiler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "forms/forms.h"
#include "framework/root/vmem_pool.h"
#include "platform/mem/handles.h"
#include "platform/qd/text_drawing.h"

namespace {

// One line of the source. The first failure is kept in *error and ends
// the line: every later read of it answers nothing.
struct Line {
  int number = 0;
  std::vector<std::string> words;
  // Index of the next unread word; equal to the word count when the line is used up or has failed.
  size_t at = 0;
  // Borrowed from the caller and shared by all lines; Fail dereferences it, so it must be set.
  std::string* error = nullptr;

  bool More() const { return at < words.size(); }
  // Needs More() to be true.
  const std::string& Peek() const { return words[at]; }
};

// Moving to the end of the words makes More() false, which ends the builders' option loops. Reads
// that follow fail again, but the first message stays.
void Fail(Line& line, const std::string& message) {
  if (line.error->empty()) *line.error = "line " + std::to_string(line.number) + ": " + message;
  line.at = line.words.size();
}

// Words separated by blanks; "quoted text" with \" and \\ is one word.
Line Split(const std::string& text, int number, std::string* error) {
  Line line;
  line.number = number;
  line.error = error;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
    } else if (text[i] == '#') {
      // A comment starts only where a word could start: in a#b the sign belongs to the word.
      break;
    } else if (text[i] == '"') {
      // The opening quote stays in the word as a mark and the closing one is dropped, so "a b" is
      // stored as four characters. This lets Text tell quoted text from a bare word, and keeps a
      // quoted keyword from matching.
      std::string word = "\"";
      ++i;
      while (i < text.size() && text[i] != '"') {
        // The character after a backslash is taken as it stands, so \" does not end the text and
        // \n gives a plain n.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        word += text[i++];
      }
      if (i >= text.size()) {
        Fail(line, "unterminated text");
        return line;
      }
      ++i;
      line.words.push_back(word);
    } else {
      size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r') ++end;
      line.words.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return line;
}

std::string Word(Line& line, const char* what) {
  if (!line.More()) {
    Fail(line, std::string("missing ") + what);
    return std::string();
  }
  return line.words[line.at++];
}

// Base 0 accepts decimal, 0x and octal: 0x10 is 16 and 010 is 8. The whole word must be used up,
// so 12x fails, as does the empty word left by a missing one. The range is checked in 64 bits,
// before the value is narrowed.
int32_t Number(Line& line, const char* what, int64_t low, int64_t high) {
  const std::string w = Word(line, what);
  char* end = nullptr;
  const int64_t value = std::strtoll(w.c_str(), &end, 0);
  if (end == w.c_str() || *end != 0 || value < low || value > high) {
    Fail(line, std::string("bad ") + what + " " + w);
    return 0;
  }
  return int32_t(value);
}

int16_t N16(Line& line, const char* what) { return int16_t(Number(line, what, -32768, 32767)); }

// Stores a length byte followed by the characters, with no ending zero. max leaves out the length
// byte, so out needs max + 1 bytes: a limit of 31 takes a 32-byte field.
void Text(Line& line, const char* what, uint8_t* out, size_t max) {
  const std::string w = Word(line, what);
  if (w.empty() || w[0] != '"') {
    Fail(line, std::string(what) + " must be quoted");
    return;
  }
  const std::string text = w.substr(1);
  if (text.size() > max) {
    Fail(line, std::string(what) + " longer than " + std::to_string(max));
    return;
  }
  out[0] = uint8_t(text.size());
  std::memcpy(out + 1, text.data(), text.size());
}

// A name: quoted, a bare word that begins with a letter, or "-" for none.
void Name(Line& line, uint8_t* out) {
  // A quoted "-" still carries its quote mark, so it does not match here and becomes a real name.
  if (line.More() && line.Peek() == "-") {
    ++line.at;
    out[0] = 0;
    return;
  }
  // The first character can be read because Split never stores an empty word: quoted ones have
  // their mark and bare ones at least one character.
  if (line.More() && std::isalpha(static_cast<unsigned char>(line.Peek()[0]))) {
    const std::string word = line.words[line.at++];
    if (word.size() > 31) return Fail(line, "name longer than 31");
    out[0] = uint8_t(word.size());
    std::memcpy(out + 1, word.data(), word.size());
    return;
  }
  Text(line, "name", out, 31);
}

// The source gives top and left before bottom and right: 10 20 50 200 is 40 high and 180 wide.
void Rectangle(Line& line, Rect* r) {
  r->top = N16(line, "top");
  r->left = N16(line, "left");
  r->bottom = N16(line, "bottom");
  r->right = N16(line, "right");
}

int16_t FontNumber(Line& line) {
  Str255 name;
  Text(line, "font name", name, 255);
  int16_t number = 0;
  FontNumberByName(name, &number);
  return number;
}

// Options every element takes; answers false for a word that is not one.
bool CommonOption(Line& line, const std::string& w, FormElement* e) {
  // The comma stores the value and then answers true. A bad number also answers true, since the
  // word was known; the failure is already recorded in the line.
  if (w == "fore") return e->foreColor = Number(line, "colour", -6, 0xFFFFFF), true;
  if (w == "back") return e->backColor = Number(line, "colour", -6, 0xFFFFFF), true;
  if (w == "look") return e->lookNumber = N16(line, "look"), true;
  if (w == "border") return e->borderStyle = N16(line, "border"), true;
  if (w == "flag") return e->objectFlag = uint8_t(Number(line, "flag", 0, 255)), true;
  return false;
}

// Like the other builders, returns the element even when a word was bad. CompileFormText sees the
// error and deletes it.
FormElement* Shape(Line& line, const std::string& kind) {
  std::unique_ptr<ShapeElement> e;
  if (kind == "rect") e.reset(new RectElement(nullptr));
  if (kind == "rrect") e.reset(new RoundRectElement(nullptr));
  if (kind == "oval") e.reset(new OvalElement(nullptr));
  if (kind == "line") e.reset(new LineElement(nullptr));
  if (kind == "grid") e.reset(new GridElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  // Defaults come before the options, so an option replaces them and a repeated option keeps its
  // last value.
  e->penWidth = e->penHeight = 1;
  e->hasFrame = 1;
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "pen") {
      e->penWidth = N16(line, "pen width");
      e->penHeight = N16(line, "pen height");
    } else if (w == "filled") {
      e->filled = 1;
    } else if (w == "noframe") {
      e->hasFrame = 0;
    } else if (w == "step" && kind == "grid") {
      // The cast holds because the kind "grid" made a GridElement above. For the other shapes
      // "step" falls through and is reported as unknown.
      auto* g = static_cast<GridElement*>(e.get());
      g->stepH = N16(line, "step");
      g->stepV = N16(line, "step");
    } else if (!CommonOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

Handle TextHandle(Line& line) {
  Str255 text;
  Text(line, "text", text, 255);
  // The handle gets the characters alone; its size stands for the length byte.
  Handle h = AllocHandle(text[0]);
  if (h == nullptr) return Fail(line, "no memory"), nullptr;
  std::memcpy(*h, text + 1, text[0]);
  return h;
}

FormElement* TextBox(Line& line, bool box) {
  std::unique_ptr<TextElement> e(box ? new GroupBoxElement(nullptr) : new TextElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  e->text = TextHandle(line);
  e->foreColor = 0;
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "font") {
      e->fontNumber = FontNumber(line);
      e->fontSize = N16(line, "font size");
    } else if (w == "just") {
      e->justification = N16(line, "justification");
    } else if (w == "style") {
      e->styleBits = N16(line, "style");
    } else if (w == "filled") {
      e->filled = 1;
    } else if (!CommonOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

// Options shared by fields, variables and plug-in areas. Those builders test their own words first
// and come here with the rest; what is not known here either goes on to CommonOption, whose false
// makes the builder report the word.
bool ActiveOption(Line& line, const std::string& w, ActiveElement* e) {
  if (w == "font") {
    e->fontNumber = FontNumber(line);
    e->fontSize = N16(line, "font size");
  } else if (w == "format") {
    Text(line, "format", e->displayFormat, 255);
  } else if (w == "just") {
    e->justification = N16(line, "justification");
  } else if (w == "style") {
    e->styleBits = N16(line, "style");
  } else if (w == "enterable") {
    e->enterable = uint8_t(Number(line, "flag", 0, 1));
  } else if (w == "modifiable") {
    e->modifiable = uint8_t(Number(line, "flag", 0, 1));
  } else if (w == "method") {
    e->methodId = N16(line, "method");
  } else if (w == "events") {
    // Number returns a signed value, so the mask 0xFFFFFFFF arrives as -1; the cast to unsigned
    // restores all 32 bits.
    e->eventMask = uint32_t(Number(line, "event mask", 0, 0xFFFFFFFFll));
  } else if (w == "scroll") {
    e->hasScrollBar = 1;
  } else if (w == "transparent") {
    e->transparent = 1;
  } else {
    return CommonOption(line, w, e);
  }
  return true;
}

FormElement* Field(Line& line) {
  std::unique_ptr<FieldElement> e(new FieldElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  e->foreColor = 0;
  // Set before the options are read, so "events" replaces the default mask instead of adding to
  // it.
  e->eventMask = kDefaultActiveEventMask;
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "table") {
      e->tableNumber = N16(line, "table");
    } else if (w == "field") {
      e->fieldNumber = N16(line, "field");
    } else if (!ActiveOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

FormElement* Variable(Line& line) {
  std::unique_ptr<VariableElement> e(new VariableElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  e->foreColor = 0;
  e->eventMask = kDefaultActiveEventMask;
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "var") {
      Text(line, "variable name", e->variableName, 31);
    } else if (w == "type") {
      e->displayType = Number(line, "display type", 0, 29);
    } else if (w == "action") {
      e->action = Number(line, "action", 0, 255);
    } else if (w == "interprocess") {
      e->interprocess = 1;
    } else if (!ActiveOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

// A plug-in area: an active object of display type 11 (10 the chart area)
// whose variable name is the area's name and whose format names the
// package's area command.
FormElement* PlugInArea(Line& line) {
  std::unique_ptr<VariableElement> e(new VariableElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  // Copies the length byte and the characters. Name allows at most 31, so this is never more than
  // 32 bytes.
  std::memcpy(e->variableName, e->name, size_t(e->name[0]) + 1);
  Rectangle(line, &e->rect);
  e->displayType = 11;
  e->foreColor = 0;
  e->eventMask = kDefaultActiveEventMask;
  bool named = false;
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "command") {
      // The command shares displayFormat with the "format" option, so the later of the two stays.
      // Only "command" satisfies the check after the loop.
      Text(line, "area command", e->displayFormat, 255);
      named = true;
    } else if (w == "kind") {
      e->displayType = Number(line, "area kind", 10, 11);
    } else if (!ActiveOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  // Checked after the loop because options come in any order. On a line that has already failed,
  // the earlier message is kept.
  if (!named) Fail(line, "area without command");
  if (e->name[0] == 0) Fail(line, "area without name");
  return e.release();
}

FormElement* Subform(Line& line) {
  std::unique_ptr<SubformElement> e(new SubformElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "list") {
      Text(line, "form name", e->listFormName, 31);
    } else if (w == "detail") {
      Text(line, "form name", e->detailFormName, 31);
    } else if (w == "table") {
      e->subformTable = N16(line, "table");
    } else if (!CommonOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

FormElement* LibraryPicture(Line& line) {
  std::unique_ptr<LibraryPictureElement> e(new LibraryPictureElement(nullptr));
  if (!e) return Fail(line, "no memory"), nullptr;
  Name(line, e->name);
  Rectangle(line, &e->rect);
  // The number and the name are both required and stand in this order before the options.
  e->pictureNumber = N16(line, "picture number");
  Text(line, "picture name", e->pictureName, 31);
  while (line.More()) {
    const std::string w = Word(line, "option");
    if (w == "display") {
      e->pictureDisplay = uint8_t(Number(line, "display", 0, 255));
    } else if (w == "transparent") {
      e->transparent = 1;
    } else if (!CommonOption(line, w, e.get())) {
      Fail(line, "unknown option " + w);
    }
  }
  return e.release();
}

// Reads the options after the title, in any order. Pairs are given width first.
void FormLine(Line& line, FormProperties* p) {
  while (line.More()) {
    const std::string w = Word(line, "form option");
    if (w == "events") {
      p->eventMask = uint32_t(Number(line, "event mask", 0, 0xFFFFFFFFll));
    } else if (w == "min") {
      p->minWidth = N16(line, "width");
      p->minHeight = N16(line, "height");
    } else if (w == "max") {
      p->maxWidth = N16(line, "width");
      p->maxHeight = N16(line, "height");
    } else if (w == "size") {
      p->width = N16(line, "width");
      p->height = N16(line, "height");
    } else if (w == "limits") {
      // A separate switch: "min" and "max" store their numbers without setting it.
      p->limitsOn = 1;
    } else if (w == "fixed-width") {
      p->fixedWidth = 1;
    } else if (w == "fixed-height") {
      p->fixedHeight = 1;
    } else if (w == "look") {
      p->lookNumber = N16(line, "look");
    } else if (w == "sizeobject") {
      Text(line, "object name", p->sizeObjectName, 31);
    } else if (w == "inherit") {
      p->inheritedTable = N16(line, "table");
      Text(line, "form name", p->inheritedFormName, 29);
    } else if (w == "entry-order") {
      p->entryOrder = 1;
    } else {
      Fail(line, "unknown form option " + w);
    }
  }
}

}  // namespace

// Answers true exactly when *error is empty at the end. *bytes is written only on that path, so a
// failed compile leaves the caller's vector as it was.
bool CompileFormText(const std::string& text, std::vector<uint8_t>* bytes, std::string* error) {
  error->clear();
  // Elements come from the framework's pool; a tool run brings its own.
  VMemPool pool;
  // Past this point there is no early return: failures leave the loop and run down to the end,
  // where the elements are cleared and the pool pointer is put back.
  VMemPool* previous = gMemPool;
  if (gMemPool == nullptr) gMemPool = &pool;
  FormElementPages form;
  // A form without "max" gets the largest 16-bit size.
  form.properties.maxWidth = form.properties.maxHeight = 0x7FFF;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  bool seenForm = false;
  // No page yet. Starting at -1 makes 0 the first number that fits the page + 1 rule.
  int32_t page = -1;
  std::vector<GroupElement*> groups;
  while (error->empty() && std::getline(in, raw)) {
    // The number goes up before use and counts blank and comment lines, so messages match the
    // source's lines from 1.
    Line line = Split(raw, ++number, error);
    // Blank lines, comments and lines that Split rejected have nothing to read; for the last kind
    // the loop condition then sees the error.
    if (!line.More()) continue;
    const std::string head = Word(line, "keyword");
    if (head == "form") {
      if (seenForm) Fail(line, "a second form");
      seenForm = true;
      Text(line, "title", form.properties.title, 255);
      FormLine(line, &form.properties);
      continue;
    }
    if (!seenForm) {
      Fail(line, "the text must start with form");
    } else if (head == "page") {
      const int32_t n = Number(line, "page number", 0, 32767);
      if (error->empty() && (n != page + 1 || !groups.empty())) Fail(line, "pages go in order from 0, outside groups");
      // Without an error the number equals the new entry's index in form.pages. After an error the
      // loop ends before page is used as an index.
      page = n;
      form.pages.push_back(nullptr);
    } else if (page < 0) {
      Fail(line, "objects come after a page line");
    } else if (head == "endgroup") {
      if (groups.empty()) Fail(line, "endgroup without group");
      else groups.pop_back();
    } else {
      FormElement* e = nullptr;
      if (head == "rect" || head == "rrect" || head == "oval" || head == "line" || head == "grid") {
        e = Shape(line, head);
      } else if (head == "text" || head == "groupbox") {
        e = TextBox(line, head == "groupbox");
      } else if (head == "field") {
        e = Field(line);
      } else if (head == "variable") {
        e = Variable(line);
      } else if (head == "subform") {
        e = Subform(line);
      } else if (head == "area") {
        e = PlugInArea(line);
      } else if (head == "picture") {
        e = LibraryPicture(line);
      } else if (head == "group") {
        auto* g = new GroupElement(nullptr);
        if (g == nullptr) {
          Fail(line, "no memory");
        } else {
          Name(line, g->name);
          Rectangle(line, &g->rect);
          // Groups take no options, so anything after the rectangle is an error.
          if (line.More()) Fail(line, "unknown option " + line.Peek());
        }
        e = g;
      } else {
        Fail(line, "unknown object " + head);
      }
      // One check for all builders. The element is not in a chain yet, so it must be deleted here;
      // form.Clear would not reach it.
      if (!error->empty()) {
        delete e;
        break;
      }
      // Points into the pages vector or into the open group. It is used at once, because a later
      // push_back may move the vector's entries.
      FormElement** chain = groups.empty() ? &form.pages[size_t(page)] : &groups.back()->firstMember;
      AppendElement(chain, e, groups.empty() ? nullptr : groups.back());
      // The group is already linked to its own parent, so the objects that follow become its
      // members until endgroup. The stack only borrows the pointers; form holds the elements.
      if (e->IsGroup()) groups.push_back(static_cast<GroupElement*>(e));
    }
  }
  // Pages come in unbroken order from 0, so a count of two proves that both are there.
  if (error->empty() && form.pages.size() < 2) *error = "a form needs its page 0 and page 1";
  if (error->empty() && !groups.empty()) *error = "a group is not closed";
  if (error->empty()) {
    Handle h = nullptr;
    const OSErr err = WriteFormElements(form, &h);
    if (err != 0) {
      *error = "the form could not be written: " + std::to_string(err);
    } else {
      // The bytes are copied out before the handle is freed.
      bytes->assign(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + HandleByteSize(h));
      FreeHandle(h);
    }
  }
  form.Clear();  // while the pool still stands
  // The local pool ends with this function, so the global pointer must not keep its address.
  gMemPool = previous;
  return error->empty();
}
