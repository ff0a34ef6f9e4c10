// The test plug-in. Notices are logged; the initialisation writes version
// 0x650 and asks for memory notices; commands work on their parameters, one
// asks the host a code it does not serve and one makes, saves, finds and
// reads a record, reads and writes variables and evaluates a formula through
// the call-back alone; "PackArea" serves a plug-in area
// (and can have its form closed through the call-back). "TestPackSend"
// hands a block to the call-back from inside the plug-in, as its own calls
// go.
#include <cstdio>
#include <cstring>

#include "language/interpreter/plugin_calls.h"
#include "platform/tbx/events.h"
#include "framework/core/host/entry_codes.h"
#include "plugins/host/loader/pack_init_block.h"
#include "tests/plugins/host/testpack/testpack_log.h"

namespace {

TestPackLog gLog;
TestPackWindowScript gWindow;
TestPackBuild gBuild;
HostEntryProc gHost = nullptr;
char gMarker;  // what the package keeps in its data slot

void Echo(void** params, intptr_t* result) {
  const int32_t number = *static_cast<int32_t*>(params[0]);
  const uint8_t* string = static_cast<uint8_t*>(params[1]);
  const PluginTextRecord* text = static_cast<PluginTextRecord*>(params[2]);
  const int16_t* date = static_cast<int16_t*>(params[3]);
  const double real = *static_cast<double*>(params[4]);
  char out[256];
  const int n = std::snprintf(out, sizeof out, "%d|%.*s|%.*s|%d/%d/%d|%g", number, string[0],
                              reinterpret_cast<const char*>(string + 1), text->length,
                              text->text ? *text->text : "", date[0], date[1], date[2], real);
  uint8_t* buffer = reinterpret_cast<uint8_t*>(*result);
  buffer[0] = uint8_t(n > 255 ? 255 : n);
  std::memcpy(buffer + 1, out, buffer[0]);
}

// A block with room for two list items.
struct ListBlock {
  EntryParamBlock block;
  uint8_t room[2 * kEntryListItemSize];
};

int16_t Call(TestPackTrip& trip, int16_t code, EntryParamBlock* b) {
  gHost(code, b);
  if (trip.calls < 24) {
    trip.codes[trip.calls] = code;
    trip.errors[trip.calls] = b->error;
    ++trip.calls;
  }
  return b->error;
}

void PutText(uint8_t* field, const char* text) {
  field[0] = uint8_t(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

// A host handle holding the text (code 434), null when the host has none.
Handle HostText(TestPackTrip& trip, const uint8_t* text) {
  EntryParamBlock h{};
  h.long1 = 1;
  h.long2 = text[0];
  if (Call(trip, 434, &h) || !h.handle) return nullptr;
  Handle made = static_cast<Handle>(h.handle);
  std::memcpy(*made, text + 1, text[0]);
  return made;
}

void FreeHostHandle(TestPackTrip& trip, void* handle) {
  EntryParamBlock h{};
  h.long1 = 2;
  h.handle = handle;
  Call(trip, 434, &h);
}

// PackRoundTrip(table; formula): a record whose first field (alpha) is
// "Zed" and second (real) 12.5 is made and saved, found by a query and read
// back; the variable vFactor is read, the formula evaluated, and vFromPack
// set to the selection's size. The formula's value is the result.
double RoundTrip(int16_t table, const uint8_t* formula) {
  TestPackTrip& trip = gLog.trip;
  trip = TestPackTrip{};
  ListBlock list{};
  EntryParamBlock* b = &list.block;
  b->first = table;
  Call(trip, 1, b);
  b->second = 1;
  PutText(b->text2, "Zed");
  Call(trip, 18, b);
  b->second = 2;
  b->value.real = 12.5;
  Call(trip, 18, b);
  Call(trip, 2, b);

  b->itemCount = 1;
  uint8_t* item = b->items[0];
  const int16_t field = 1, itsTable = 0;
  std::memcpy(item + 2, &field, 2);
  std::memcpy(item + 4, &itsTable, 2);
  item[6] = 1;  // equal
  PutText(item + 8, "Zed");
  Call(trip, 14, b);
  Call(trip, 6, b);
  trip.selected = int32_t(b->long1);
  Call(trip, 8, b);
  b->second = 1;
  Call(trip, 17, b);
  std::memcpy(trip.name, b->text2, sizeof trip.name);
  b->second = 2;
  Call(trip, 17, b);
  trip.salary = b->value.real;

  Call(trip, 26, b);  // the record in stored form, a handle now the plug-in's
  if (b->handle) {
    EntryParamBlock h{};
    h.long1 = 4;
    h.handle = b->handle;
    Call(trip, 434, &h);
    trip.storedBytes = int32_t(h.long2);
    FreeHostHandle(trip, b->handle);
  }

  TaggedValue value{};
  EntryParamBlock v{};
  PutText(v.text, "vFactor");
  v.handle = &value;
  Call(trip, 125, &v);
  trip.factorTag = value.tag;
  std::memcpy(&trip.factor, value.payload, 4);

  TaggedValue result{};
  EntryParamBlock f{};
  f.handle = HostText(trip, formula);
  f.long1 = reinterpret_cast<intptr_t>(&result);
  if (f.handle) {
    Call(trip, 31, &f);
    FreeHostHandle(trip, f.handle);
  }
  trip.resultTag = result.tag;
  std::memcpy(&trip.result, result.payload, 8);

  TaggedValue size{};
  size.tag = kTagLongint;
  std::memcpy(size.payload, &trip.selected, 4);
  PutText(v.text, "vFromPack");
  v.handle = &size;
  Call(trip, 126, &v);
  return trip.result;
}

int16_t Build(int16_t code, EntryParamBlock* b) {
  gHost(code, b);
  if (gBuild.calls < 48) {
    gBuild.codes[gBuild.calls] = code;
    gBuild.errors[gBuild.calls] = b->error;
    gBuild.answers[gBuild.calls] = code == EX_STRUCTURE_FIELD_ADD ? b->second : b->first;
    ++gBuild.calls;
  }
  return b->error;
}

// PackDialog(form): a dialog of the form, driven through the call-back by
// variable name alone; answers the number of calls that failed.
int16_t DialogCall(int16_t code, EntryParamBlock* b) {
  TestPackDialog& d = gLog.dialog;
  gHost(code, b);
  if (d.calls < 48) {
    d.codes[d.calls] = code;
    d.errors[d.calls] = b->error;
    ++d.calls;
  }
  return b->error;
}

int16_t AddTable(int16_t file, const char* name, int16_t left, int16_t top) {
  EntryParamBlock b{};
  b.first = file;
  PutText(b.text, name);
  b.long1 = left;
  b.long2 = top;
  Build(EX_STRUCTURE_TABLE_ADD, &b);
  return b.first;
}

int16_t AddField(int16_t file, int16_t table, int16_t subtableField, const char* name, uint8_t type,
                 int16_t length) {
  EntryParamBlock b{};
  b.first = file;
  b.second = subtableField;
  PutText(b.text, name);
  b.long1 = table;
  b.long2 = type;
  b.long3 = length;
  Build(EX_STRUCTURE_FIELD_ADD, &b);
  return b.second;
}

int16_t Relate(int16_t file, int16_t table, int16_t field, int16_t related, int16_t relatedField) {
  EntryParamBlock b{};
  b.first = file;
  b.long1 = table;
  b.long2 = field;
  b.long3 = related;
  b.long4 = relatedField;
  return Build(EX_STRUCTURE_RELATION_SET, &b);
}

// PackBuildStructure(path; fill): a new structure at the path with three
// tables: Customers (Name, Number, Visits: a subtable of When and Note),
// Orders (Customer related to Customers' Number, Amount) and Products
// (Title, Notes); then two relations the host must refuse. With fill set,
// tables are added until the host refuses one. The result is the number
// of calls that failed where they should not have.
int32_t BuildStructure(const uint8_t* path, int32_t fill) {
  gBuild = TestPackBuild{};
  char text[256];
  std::memcpy(text, path + 1, path[0]);
  text[path[0]] = 0;
  EntryParamBlock b{};
  b.handle = text;
  Build(EX_STRUCTURE_FILE_CREATE, &b);
  gBuild.file = b.first;
  gBuild.toolbox = b.second;
  if (b.first <= 0) return 1;
  const int16_t file = b.first;
  const int16_t customers = AddTable(file, "Customers", 10, 10);
  const int16_t orders = AddTable(file, "Orders", 200, 10);
  const int16_t products = AddTable(file, "Products", 10, 200);
  AddField(file, customers, 0, "Name", 0, 20);
  const int16_t number = AddField(file, customers, 0, "Number", 9, 0);
  const int16_t visits = AddField(file, customers, 0, "Visits", 7, 0);
  AddField(file, customers, visits, "When", 4, 0);
  AddField(file, customers, visits, "Note", 0, 30);
  const int16_t customer = AddField(file, orders, 0, "Customer", 9, 0);
  AddField(file, orders, 0, "Amount", 1, 0);
  AddField(file, products, 0, "Title", 0, 40);
  const int16_t notes = AddField(file, products, 0, "Notes", 2, 0);
  Relate(file, orders, customer, customers, number);
  int32_t failed = 0;
  for (int32_t i = 0; i < gBuild.calls; ++i) failed += gBuild.errors[i] != 0;
  // Refused: a text field, a related field past the table's fields.
  Relate(file, products, notes, customers, number);
  Relate(file, orders, customer, customers, 9);
  if (fill) {
    // Until the host refuses: the refused call is the 256th table.
    EntryParamBlock more{};
    int16_t table = products;
    for (;;) {
      more = EntryParamBlock{};
      more.first = file;
      PutText(more.text, "More");
      gHost(EX_STRUCTURE_TABLE_ADD, &more);
      if (more.first == 0) break;
      table = more.first;
    }
    gBuild.lastTable = table;
    gBuild.fullError = more.error;
  }
  return failed;
}

EntryParamBlock Named(intptr_t dialog, const char* name) {
  EntryParamBlock b{};
  b.long1 = dialog;
  std::memcpy(b.text2, name, std::strlen(name) + 1);
  return b;
}

int32_t PackDialog(const uint8_t* form) {
  TestPackDialog& d = gLog.dialog;
  d = TestPackDialog{};
  EntryParamBlock b{};
  DialogCall(EX_DIALOG_NEW, &b);
  const intptr_t record = b.long1;
  b = EntryParamBlock{};
  b.long4 = record;
  std::memcpy(b.text, form + 1, form[0]);
  b.text[form[0]] = 0;
  DialogCall(EX_DIALOG_OPEN, &b);
  d.dialog = b.long1;
  if (!d.dialog) {
    b = EntryParamBlock{};
    b.long1 = record;
    DialogCall(EX_DIALOG_CLOSE, &b);
    return -1;
  }
  const intptr_t dialog = d.dialog;
  b = Named(dialog, "vLong");
  b.objectValue = -123456789;
  DialogCall(EX_DIALOG_LONG_SET, &b);
  b = Named(dialog, "vReal");
  b.value.real = 2.0 / 7.0;
  DialogCall(EX_DIALOG_REAL_SET, &b);
  b = Named(dialog, "vName");
  PutText(b.text, "Plug-in text");
  DialogCall(EX_DIALOG_TEXT_SET, &b);
  b = Named(dialog, "vDate");
  const int16_t date[3] = {31, 12, 1999};
  std::memcpy(b.date, date, sizeof date);
  DialogCall(EX_DIALOG_DATE_SET, &b);
  b = Named(dialog, "vTime");
  b.objectValue = 45296;
  DialogCall(EX_DIALOG_TIME_SET, &b);
  b = Named(dialog, "aTexts");
  DialogCall(EX_DIALOG_TEXT_ARRAY_NEW, &b);
  for (const char* t : {"alpha", "beta"}) {
    b = Named(dialog, "aTexts");
    b.long2 = -1;
    PutText(b.text, t);
    DialogCall(EX_DIALOG_ARRAY_TEXT_SET, &b);
  }
  b = Named(dialog, "aLongs");
  DialogCall(EX_DIALOG_LONG_ARRAY_NEW, &b);
  for (int32_t n : {3, 7}) {
    b = Named(dialog, "aLongs");
    b.long2 = -1;
    b.long3 = n;
    DialogCall(EX_DIALOG_ARRAY_NUMBER_SET, &b);
  }
  b = Named(dialog, "aReals");
  DialogCall(EX_DIALOG_REAL_ARRAY_NEW, &b);
  for (double x : {1.5, -0.125}) {
    b = Named(dialog, "aReals");
    b.long2 = -1;
    b.value.real = x;
    DialogCall(EX_DIALOG_ARRAY_REAL_SET, &b);
  }

  b = Named(dialog, "vLong");
  DialogCall(EX_DIALOG_LONG_GET, &b);
  d.longBack = int32_t(b.objectValue);
  b = Named(dialog, "vReal");
  DialogCall(EX_DIALOG_REAL_GET, &b);
  d.realBack = b.value.real;
  b = Named(dialog, "vName");
  DialogCall(EX_DIALOG_TEXT_GET, &b);
  std::memcpy(d.textBack, b.text, sizeof d.textBack);
  b = Named(dialog, "vDate");
  DialogCall(EX_DIALOG_DATE_GET, &b);
  std::memcpy(d.dateBack, b.date, sizeof d.dateBack);
  b = Named(dialog, "vTime");
  DialogCall(EX_DIALOG_TIME_GET, &b);
  d.timeBack = int32_t(b.objectValue);
  b = Named(dialog, "aTexts");
  DialogCall(EX_DIALOG_ARRAY_SIZE, &b);
  d.textCount = int32_t(b.long2);
  b = Named(dialog, "aTexts");
  b.long2 = 2;
  DialogCall(EX_DIALOG_ARRAY_TEXT_GET, &b);
  std::memcpy(d.secondText, b.text, sizeof d.secondText);
  b = Named(dialog, "aLongs");
  b.long2 = 2;
  DialogCall(EX_DIALOG_ARRAY_NUMBER_GET, &b);
  d.secondLong = int32_t(b.long3);
  b = Named(dialog, "aReals");
  b.long2 = 2;
  DialogCall(EX_DIALOG_ARRAY_REAL_GET, &b);
  d.secondReal = b.value.real;
  b = Named(dialog, "aTexts");
  b.long2 = 1;
  PutText(b.text, "beta");
  DialogCall(EX_DIALOG_ARRAY_FIND_TEXT, &b);
  d.foundText = int32_t(b.long2);
  b = Named(dialog, "aLongs");
  b.long2 = 1;
  b.objectValue = 7;
  DialogCall(EX_DIALOG_ARRAY_FIND_NUMBER, &b);
  d.foundLong = int32_t(b.long2);

  // The modal loop until the dialog ends (at most 20 rounds).
  while (d.rounds < 20) {
    b = EntryParamBlock{};
    b.long1 = dialog;
    ++d.rounds;
    if (DialogCall(EX_DIALOG_MODAL, &b) != 0) break;
    std::memcpy(d.hit, b.text2, sizeof d.hit);
    d.cancelled = b.flag;
    if ((d.ended = b.flag2) != 0) break;
  }
  b = EntryParamBlock{};
  b.long1 = dialog;
  DialogCall(EX_DIALOG_CLOSE, &b);
  int32_t failed = 0;
  for (int32_t i = 0; i < d.calls; ++i) failed += d.errors[i] != 0;
  return failed;
}

}  // namespace

extern "C" const TestPackBuild* TestPackBuilt() { return &gBuild; }

extern "C" const TestPackLog* TestPackSeen() { return &gLog; }

extern "C" TestPackWindowScript* TestPackWindow() { return &gWindow; }

extern "C" int16_t TestPackSend(int16_t code, EntryParamBlock* block) {
  if (!gHost) return -32768;
  gHost(code, block);
  return block->error;
}

extern "C" void QuzenPack(int16_t selector, void* block, Handle* data, intptr_t* result) {
  if (selector < 0) {
    if (gLog.selectorCount < 32) gLog.selectors[gLog.selectorCount++] = selector;
    if (selector == kPackInit) {
      PackInitBlock* init = static_cast<PackInitBlock*>(block);
      gLog.initWords[0] = init->hostVersion;
      gLog.initWords[1] = uint32_t(init->second);
      gLog.initWords[2] = uint32_t(init->third);
      gLog.hostEntry = reinterpret_cast<void*>(init->hostEntry);
      gHost = init->hostEntry;
      init->packageVersion = 0x650;
      *data = reinterpret_cast<Handle>(&gMarker);
      *result = kPackWantsMemoryNotices;
    } else if (selector == kPackTeardown) {
      gLog.dataSeen = *data == reinterpret_cast<Handle>(&gMarker);
      *data = nullptr;
    } else if (selector == kPackMemoryShort) {
      *result = 1;
    }
    return;
  }
  void** params = static_cast<void**>(block);
  switch (selector) {
    case 1: Echo(params, result); break;
    case 2: *result = 2 * *static_cast<int32_t*>(params[0]); break;
    case 3: {
      *static_cast<int32_t*>(params[0]) += 1;
      PluginTextRecord* text = static_cast<PluginTextRecord*>(params[1]);
      for (int16_t i = 0; i < text->length; ++i)
        if ((*text->text)[i] >= 'a' && (*text->text)[i] <= 'z') (*text->text)[i] -= 32;
      break;
    }
    case 4: {
      EntryParamBlock b{};
      b.error = 12345;
      if (gHost) gHost(9999, &b);
      *result = b.error;
      break;
    }
    case 7: *reinterpret_cast<double*>(*result) = *static_cast<double*>(params[0]) / 2; break;
    case 9: {
      const int16_t table = int16_t(*static_cast<int32_t*>(params[0]));
      *reinterpret_cast<double*>(*result) = RoundTrip(table, static_cast<const uint8_t*>(params[1]));
      break;
    }
    case 14:
      *result = BuildStructure(static_cast<const uint8_t*>(params[0]), *static_cast<int32_t*>(params[1]));
      break;
    case 8: {
      int16_t* date = reinterpret_cast<int16_t*>(*result);
      date[0] = 17;
      date[1] = 12;
      date[2] = 2026;
      break;
    }
    case 10: {
      // PackArea: the area event block. The package answers with 1000 +
      // the kind in the message and counts its calls in the private data.
      TestPackArea& a = gLog.area;
      EventRecord* event = static_cast<EventRecord*>(params[0]);
      const int16_t* rect = static_cast<const int16_t*>(params[1]);
      const uint8_t* name = static_cast<const uint8_t*>(params[2]);
      int32_t* data = static_cast<int32_t*>(params[3]);
      if (a.count < 16) {
        a.kinds[a.count] = event->kind;
        a.messages[a.count] = int64_t(event->message);
        a.data[a.count] = *data;
        ++a.count;
      }
      std::memcpy(a.rect, rect, sizeof a.rect);
      std::memcpy(a.name, name, size_t(name[0] > 31 ? 31 : name[0]) + 1);
      if (event->message == kTestPackCloseMessage && gHost) {
        EntryParamBlock close{};
        gHost(kTestPackCloseCode, &close);
      }
      event->message = 1000 + event->kind;
      *data += 1;
      break;
    }
    case 13: *result = PackDialog(static_cast<const uint8_t*>(params[0])); break;
    case 11:
    case 12: {
      // PackWindow: a package window's area, answering as scripted.
      EventRecord* event = static_cast<EventRecord*>(params[0]);
      int32_t* data = static_cast<int32_t*>(params[3]);
      if (gWindow.count < 64) {
        gWindow.kinds[gWindow.count] = event->kind;
        gWindow.messages[gWindow.count] = int64_t(event->message);
        ++gWindow.count;
      }
      if (gWindow.sendCode != 0 && event->kind == gWindow.sendOnKind && gHost) {
        EntryParamBlock send{};
        send.handle = reinterpret_cast<void*>(gWindow.sendHandle);
        send.long1 = gWindow.sendLong;
        const int16_t code = gWindow.sendCode;
        gWindow.sendCode = 0;
        gHost(code, &send);
        gWindow.sendError = send.error;
      }
      switch (event->kind) {
        case 16: *data = gWindow.reference; break;
        case 17: event->message = gWindow.closeAnswer; break;
        case 20: event->message = gWindow.loadedAnswer; break;
        case 50:
          event->modifiers = gWindow.sizeReply;
          event->message = gWindow.sizeMessage;
          break;
        default: break;
      }
      break;
    }
    default: break;
  }
}
