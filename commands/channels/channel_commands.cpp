#include "commands/channels/channel_commands.h"

#include <cstring>

#include "commands/channels/serial_port.h"
#include "commands/dispatch/command_parameters.h"
#include "commands/dispatch/command_table.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/dispatch/shell_services.h"
#include "commands/documents/document_commands.h"
#include "commands/documents/document_list.h"
#include "commands/values/value_commands.h"
#include "engine/engine.h"
#include "foundation/resources/data_file.h"
#include "foundation/resources/program_identity.h"
#include "foundation/text/error_reporting.h"
#include "foundation/text/extended80.h"
#include "language/language.h"
#include "platform/base/endian.h"
#include "platform/fs/catalog.h"
#include "platform/fs/data_forks.h"
#include "platform/mem/handles.h"
#include "platform/time/clock.h"

namespace {

constexpr int16_t kChannelSerial = 1;
constexpr int16_t kCloseChannel = 11;
constexpr int16_t kDocumentExisting = 10;
constexpr int16_t kDocumentNew = 12;
constexpr int16_t kDocumentText = 13;
constexpr int16_t kErrBadChannel = 29;
constexpr int16_t kErrNoTable = 5;
constexpr int32_t kNewRecord = -3;
constexpr int16_t kMsgChannel = 52;
constexpr int16_t kMsgReadFile = 41;
constexpr int16_t kMsgWriteFile = 42;
constexpr int16_t kChannelMsgCreate = 26;
constexpr int16_t kChannelMsgOpen = 27;
constexpr OSErr kNoChannel = -28;
constexpr OSErr kTimedOut = -9990;
constexpr OSErr kTextTooLong = -108;
constexpr OSErr kChannelEndOfFile = -39;
constexpr OSErr kChannelDuplicate = -48;
constexpr int32_t kTextMax = 32000;
constexpr int32_t kWaitTicks = 10;
constexpr uint8_t kEncodeBase = 0x40;

CommandProcessBlock* Channel() { return CurrentCommandBlock(); }

int16_t ProcessKey() { return CommandShell().processNumber(); }

bool IsDocumentChannel(const CommandProcessBlock* c) { return c->channelDocument != 0; }

// Raises what the serial driver's record holds; false when it holds an error.
bool DriverOutcome() {
  int32_t message = 0, code = 0;
  if (!GetErreurPortSerieN(&message, &code, nullptr)) return true;
  RaiseError(int16_t(message), int16_t(code));
  return false;
}

bool Failed() { return LastRuntimeError != 0; }

// One transfer's channel: the process's, or for the time of one command a
// document given by reference.
struct ChannelView {
  int16_t output;
  int16_t input;
  bool document;
};

ChannelView ProcessChannel() {
  const CommandProcessBlock* c = Channel();
  return ChannelView{c->channelOutput, c->channelInput, IsDocumentChannel(c)};
}

bool SendChannelBytes(const ChannelView& ch, const std::string& bytes) {
  if (bytes.empty()) return true;
  if (ch.document) {
    const OSErr err = FileWrite(bytes.data(), int32_t(bytes.size()), ch.output);
    if (err != 0) RaiseError(kMsgWriteFile, err);
    return err == 0;
  }
  const int32_t timeout = Channel()->channelTimeout;
  SetSerialWriteTimeout(timeout);
  uint32_t count = uint32_t(bytes.size());
  std::string copy = bytes;
  const uint32_t start = CurrentTicks();
  SerWriteN(ProcessKey(), &count, copy.data());
  if (!DriverOutcome()) return false;
  CommandShell().yield();
  if (timeout > 0 && CurrentTicks() - start > uint32_t(timeout)) {
    RaiseError(kMsgChannel, kTimedOut);
    return false;
  }
  GetErreurPortSerieN(nullptr, nullptr, nullptr);
  return true;
}

void WaitForBytes() {
  if (const int16_t number = CommandShell().processNumber(); number > 0) {
    CommandShell().delayProcess(number, kWaitTicks);
    CommandShell().yield();
  } else {
    DelayTicks(1);
  }
}

// Receives count bytes; on a document fewer at its end (an end of file is
// no error). False after a raised error or when nothing came.
bool ReceiveChannelBytes(const ChannelView& ch, int32_t count, std::string* out, bool quietFileErrors) {
  out->clear();
  if (count <= 0) return true;
  if (ch.document) {
    // A length read from the document is trusted no further than the bytes
    // the document still holds.
    int32_t position = 0, length = 0;
    if (GetFilePosition(ch.input, &position) == 0 && GetEOF(ch.input, &length) == 0 && count > length - position)
      count = length - position > 0 ? length - position : 0;
    if (count == 0) return false;
    out->resize(size_t(count));
    int32_t got = count;
    const OSErr err = FSRead(ch.input, &got, out->data());
    out->resize(size_t(got < 0 ? 0 : got));
    if (err != 0 && err != kChannelEndOfFile && !quietFileErrors) RaiseError(kMsgReadFile, err);
    return !Failed() && got > 0;
  }
  uint32_t last = CurrentTicks();
  const int32_t timeout = Channel()->channelTimeout;
  while (int32_t(out->size()) < count) {
    if (timeout > 0 && CurrentTicks() - last > uint32_t(timeout)) {
      RaiseError(kMsgChannel, kTimedOut);
      return false;
    }
    uint32_t waiting = 0;
    SerGetBufN(ProcessKey(), &waiting);
    if (!DriverOutcome()) return false;
    if (waiting == 0) {
      WaitForBytes();
      continue;
    }
    uint32_t want = uint32_t(count) - uint32_t(out->size());
    if (waiting < want) want = waiting;
    std::string chunk(want, '\0');
    SerReadN(ProcessKey(), &want, chunk.data());
    if (!DriverOutcome()) return false;
    out->append(chunk, 0, want);
    if (want > 0) last = CurrentTicks();
  }
  return true;
}

std::string MapBytes(const std::string& bytes, const uint8_t* map, bool set) {
  if (!set) return bytes;
  std::string out = bytes;
  for (char& c : out) c = char(map[uint8_t(c)]);
  return out;
}

// A 16- or 32-bit length field, encoded on the line.
std::string LengthField(uint32_t length, bool wide, bool line) {
  uint8_t b[4];
  std::string field;
  if (wide) {
    StoreBE32(b, length);
    field.assign(reinterpret_cast<char*>(b), 4);
  } else {
    StoreBE16(b, uint16_t(length));
    field.assign(reinterpret_cast<char*>(b), 2);
  }
  return line ? EncodeChannelBytes(field) : field;
}

bool ReceiveLength(const ChannelView& ch, bool wide, uint32_t* length) {
  const int32_t size = (wide ? 4 : 2) * (ch.document ? 1 : 2);
  std::string field;
  if (!ReceiveChannelBytes(ch, size, &field, false) || int32_t(field.size()) < size) return false;
  if (!ch.document) field = DecodeChannelBytes(field);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(field.data());
  *length = wide ? LoadBE32(b) : LoadBE16(b);
  return true;
}

// A document reference given as parameter 1 (a time value) serves as the
// channel for one command; answers the index of the parameter after it.
int16_t ChannelOfCommand(CommandFrame* f, ChannelView* ch, int16_t minimum) {
  *ch = ProcessChannel();
  TaggedValue* first = CommandParamValue(f, 1);
  if (f->count > minimum && first && first->tag == kTagTime) {
    const int16_t file = int16_t(ValueTime(first));
    if (!IsListedDocument(file)) {
      RaiseError(kMsgWriteFile, kUnknownDocument);
      return 0;
    }
    *ch = ChannelView{file, file, true};
    return 2;
  }
  return 1;
}

void CloseCurrentChannel() {
  CommandProcessBlock* c = Channel();
  if (IsDocumentChannel(c)) {
    OSErr err = CloseListedDocument(c->channelOutput);
    OSErr flushed = FlushDatabaseFiles();
    c->channelDocument = 0;
    if (err || flushed) RaiseError(kMsgChannel, err ? err : flushed);
  } else if (c->channelOutput == kChannelSerial) {
    SerCloseN(ProcessKey());
  }
  c->channelOutput = 0;
  c->channelInput = 0;
}

bool IsSerialSelector(int16_t n) {
  return n == 0 || n == 1 || n == 20 || n == 21 || n == 30 || n == 31 || n == 40 || n == 41 ||
         (n >= 101 && n <= 499);
}

void OpenDocumentChannel(CommandFrame* f, int16_t n) {
  SetOKValue(1);
  Str255 name;
  FileSpec spec{};
  const OSType type = n == kDocumentExisting ? FourCC("@@@@") : FourCC("TEXT");
  if (!ChooseCommandDocument(f, 2, type, n == kDocumentNew, false, name, &spec)) return SetOKValue(0);
  OSErr err = CreateFileFromSpec(&spec, kServerCreator, FourCC("TEXT"), 0);
  if (err == kChannelDuplicate && n == kDocumentNew) {
    err = DeleteFileFromSpec(&spec);
    if (err == 0) err = CreateFileFromSpec(&spec, kServerCreator, FourCC("TEXT"), 0);
  } else if (err == kChannelDuplicate) {
    err = 0;  // an existing document is kept
  }
  if (err != 0) {
    RaiseErrorWithName(kChannelMsgCreate, err, name);
    return SetOKValue(0);
  }
  int16_t file = 0;
  err = OpenDataForkFromSpec(&spec, 3, &file);
  if (err != 0) {
    RaiseErrorWithName(kChannelMsgOpen, err, name);
    return SetOKValue(0);
  }
  ListDocument(file);
  // The mark of a document just opened is already at its start.
  (void)FileSetPos(0, file);
  CommandProcessBlock* c = Channel();
  c->channelOutput = file;
  c->channelInput = file;
  c->channelDocument = 1;
  SetOKValue(1);
}

void CMD_SET_CHANNEL(CommandFrame* f) {
  SetOKValue(0);
  const int16_t n = int16_t(CommandParamLong(f, 1));
  const bool document = n == kDocumentExisting || n == kDocumentNew || n == kDocumentText;
  // A number that names no channel is refused before anything changes.
  if (n != kCloseChannel && !IsSerialSelector(n) && !document) return RaiseCommandError(kErrBadChannel, f);
  CloseCurrentChannel();
  if (n == kCloseChannel) return SetOKValue(1);
  if (IsSerialSelector(n)) {
    if (f->count != 2) return;
    SerOpenN(ProcessKey(), n, int16_t(CommandParamLong(f, 2)));
    if (!DriverOutcome()) return;
    Channel()->channelOutput = kChannelSerial;
    Channel()->channelInput = 0;
    return SetOKValue(1);
  }
  OpenDocumentChannel(f, n);
}

void CMD_SET_CHANNEL_TIMEOUT(CommandFrame* f) {
  const int32_t seconds = CommandParamLong(f, 1);
  Channel()->channelTimeout = seconds > 0 ? seconds * kChannelTicksPerSecond : 0;
}

void CMD_CHANNEL_SEND_TEXT(CommandFrame* f) {
  SetOKValue(0);
  ChannelView ch;
  const int16_t at = ChannelOfCommand(f, &ch, 1);
  if (at == 0) return;
  const TextBytes t = CommandParamTextBytes(f, at);
  if (t.length > 0) {
    if (ch.output == 0) return RaiseError(kMsgChannel, kNoChannel);
    const CommandProcessBlock* c = Channel();
    const std::string bytes(reinterpret_cast<const char*>(t.bytes), size_t(t.length));
    if (!SendChannelBytes(ch, MapBytes(bytes, c->channelOutputMap, c->channelOutputMapSet))) return;
  }
  SetOKValue(1);
}

// The received text into the variable: a fixed-length string takes what
// fits, anything else becomes a text.
void AssignReceivedText(CommandFrame* f, int16_t n, const std::string& text) {
  TaggedValue v;
  MakeUndefinedValue(&v);
  SetValueTextBytes(&v, text.data(), int32_t(text.size()));
  AssignReceivedValue(f, n, &v);
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

void CMD_CHANNEL_RECEIVE_TEXT(CommandFrame* f) {
  SetOKValue(0);
  ChannelView ch;
  const int16_t at = ChannelOfCommand(f, &ch, 2);
  if (at == 0) return;
  const CommandProcessBlock* c = Channel();
  TaggedValue* how = CommandParamValue(f, int16_t(at + 1));
  std::string text;
  bool ok = true;
  if (how && (how->tag == kTagReal || how->tag == kTagLongint)) {
    const int32_t count = int16_t(CommandParamLong(f, int16_t(at + 1)));
    ok = ReceiveChannelBytes(ch, count, &text, false) || count <= 0;
    if (Failed()) ok = false;
    text = MapBytes(text, c->channelInputMap, c->channelInputMapSet);
  } else {
    Str255 delimiter;
    CommandParamText(f, int16_t(at + 1), delimiter);
    const std::string end(reinterpret_cast<const char*>(delimiter + 1), delimiter[0]);
    while (!end.empty()) {
      std::string one;
      if (!ReceiveChannelBytes(ch, 1, &one, true) || one.empty()) {
        ok = false;
        break;
      }
      text += char(c->channelInputMapSet ? c->channelInputMap[uint8_t(one[0])] : uint8_t(one[0]));
      if (EndsWith(text, end)) {
        text.resize(text.size() - end.size());
        break;
      }
      if (int32_t(text.size()) >= kTextMax) {
        RaiseError(kMsgChannel, kTextTooLong);
        ok = false;
        break;
      }
    }
  }
  // What was read so far is assigned in every case.
  AssignReceivedText(f, at, text);
  if (ok && !Failed()) SetOKValue(1);
}

void CMD_CHANNEL_RECEIVE_WAITING(CommandFrame* f) {
  std::string text;
  if (SerialPortOpen(ProcessKey())) {
    uint32_t waiting = 0;
    SerGetBufN(ProcessKey(), &waiting);
    if (waiting > 0 && DriverOutcome()) {
      text.resize(waiting);
      SerReadN(ProcessKey(), &waiting, text.data());
      text.resize(waiting);
      if (!DriverOutcome()) text.clear();
    }
  }
  const CommandProcessBlock* c = Channel();
  AssignReceivedText(f, 1, MapBytes(text, c->channelInputMap, c->channelInputMapSet));
}

// The typed value's type byte and data; false for a kind without a row.
bool TypedValueData(const TaggedValue* v, uint8_t* type, std::string* data) {
  // The variables document carries the same data after its two head bytes,
  // but for the fixed-length string, whose line form holds only its text.
  std::string stored;
  AppendVariableDocumentValue(v, &stored);
  switch (v->tag) {
    case kTagReal: *type = 2; break;
    case kTagDate: *type = 3; break;
    case kTagText: *type = 4; stored.erase(2, 2); break;
    case kTagBoolean: *type = 5; stored.resize(3); break;
    case kTagPicture: *type = 6; stored.erase(2, 4); break;
    case kTagLongint: *type = 7; break;
    case kTagTime: *type = 8; break;
    case kTagFixedString: {
      *type = 9;
      ConstStringPtr s = ValueString(v);
      uint8_t head[2];
      StoreBE16(head, ValueStringLength(v));
      stored = std::string(2, '\0') + std::string(reinterpret_cast<char*>(head), 2) + char(s[0]) +
               std::string(reinterpret_cast<const char*>(s + 1), s[0]);
      break;
    }
    case kTagBlob: *type = 16; stored.erase(2, 4); break;
    default: return false;
  }
  *data = stored.substr(2);
  return true;
}

void CMD_CHANNEL_SEND_VARIABLES(CommandFrame* f) {
  SetOKValue(0);
  const ChannelView ch = ProcessChannel();
  if (ch.output == 0) return RaiseError(kMsgChannel, kNoChannel);
  for (int16_t n = 1; n <= f->count && !Failed(); ++n) {
    VariableRef ref;
    if (!TokenVariableRef(CommandParamToken(f, n), &ref)) continue;
    TaggedValue value;
    const bool copy = ReadParamVariable(&ref, &value);
    uint8_t type = 0;
    std::string data;
    const bool known = TypedValueData(&value, &type, &data);
    DropParamRead(&value, copy);
    if (!known) continue;
    if (!ch.document) data = EncodeChannelBytes(data);
    const bool wide = type == 6 || type == 16;
    std::string message(1, char(type));
    message += LengthField(uint32_t(data.size()), wide, !ch.document);
    message += data;
    if (!SendChannelBytes(ch, message)) return;
  }
  if (!Failed()) SetOKValue(1);
}

// The value of a typed value's data; false for data that do not hold one.
bool ValueOfTypedData(uint8_t type, const std::string& data, TaggedValue* v) {
  MakeUndefinedValue(v);
  const uint8_t* b = reinterpret_cast<const uint8_t*>(data.data());
  const size_t n = data.size();
  switch (type) {
    case 2: {
      if (n < 10) return false;
      Extended80 e;
      std::memcpy(e.bytes, b, 10);
      double x = 0;
      Extended80ToDouble(&e, &x);
      MakeRealValue(v, x);
      return true;
    }
    case 3:
      if (n < 6) return false;
      MakeDateValue(v, DateRec{int16_t(LoadBE16(b)), int16_t(LoadBE16(b + 2)), int16_t(LoadBE16(b + 4))});
      return true;
    case 4: SetValueTextBytes(v, data.data(), int32_t(n)); return true;
    case 5:
      if (n < 1) return false;
      MakeBooleanValue(v, b[0] != 0);
      return true;
    case 7:
    case 8:
      if (n < 4) return false;
      if (type == 7) MakeLongintValue(v, int32_t(LoadBE32(b)));
      else MakeTimeValue(v, int32_t(LoadBE32(b)));
      return true;
    case 9: {
      if (n < 3) return false;
      const int32_t capacity = LoadBE16(b);
      Str255 text;
      text[0] = uint8_t(b[2] > n - 3 ? n - 3 : b[2]);
      std::memcpy(text + 1, b + 3, text[0]);
      MakeFixedStringValue(v, text, int16_t(capacity < 1 ? 1 : capacity > 255 ? 255 : capacity));
      return true;
    }
    case 6:
    case 16: {
      std::string bytes = data;
      if (type == 6)
        for (size_t i = 0; i + 1 < 10 && i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      Handle h = nullptr;
      if (!bytes.empty()) {
        h = AllocHandle(int32_t(bytes.size()));
        if (!h) return false;
        std::memcpy(*h, bytes.data(), bytes.size());
      }
      v->tag = type == 6 ? kTagPicture : kTagBlob;
      SetValueDataSize(v, uint32_t(bytes.size()));
      SetValueDataHandle(v, h);
      return true;
    }
    default: return false;
  }
}

bool IsTypeByte(uint8_t t) { return (t >= 2 && t <= 9) || t == 16; }

void CMD_CHANNEL_RECEIVE_VARIABLES(CommandFrame* f) {
  SetOKValue(0);
  const ChannelView ch = ProcessChannel();
  if (ch.output == 0 && ch.input == 0) return RaiseError(kMsgChannel, kNoChannel);
  for (int16_t n = 1; n <= f->count; ++n) {
    std::string head;
    if (!ReceiveChannelBytes(ch, 1, &head, false) || head.empty()) return;
    const uint8_t type = uint8_t(head[0]);
    if (!IsTypeByte(type)) continue;
    uint32_t length = 0;
    if (!ReceiveLength(ch, type == 6 || type == 16, &length)) return;
    std::string data;
    if (length > 0) {
      if (!ReceiveChannelBytes(ch, int32_t(length), &data, false) || data.size() < length) return;
    }
    if (!ch.document) data = DecodeChannelBytes(data);
    TaggedValue value;
    if (!ValueOfTypedData(type, data, &value)) return;
    if (!AssignReceivedValue(f, n, &value)) return;
  }
  if (!Failed()) SetOKValue(1);
}


// The table of parameter 1, else the process's default table; 0 (error 5
// reported, OK 1) with neither.
int16_t RecordTable(CommandFrame* f) {
  Token* t = CommandParamToken(f, 1);
  int16_t table = t && t->kind == kTokenField ? int16_t(TokenTable(*t)) : int16_t(0);
  if (table == 0) table = Channel()->defaultTable;
  if (table == 0 || !TableDescriptorOf(table) || !CurrentTableState(table)) {
    RaiseCommandError(kErrNoTable, f);
    SetOKValue(1);
    return 0;
  }
  return table;
}

void CMD_CHANNEL_SEND_RECORD(CommandFrame* f) {
  SetOKValue(0);
  const int16_t table = RecordTable(f);
  if (table == 0) return;
  const ChannelView ch = ProcessChannel();
  if (ch.output == 0) return RaiseError(kMsgChannel, kNoChannel);
  TableState* state = CurrentTableState(table);
  if (!state->loaded || !state->recordBuffer) return SetOKValue(1);
  std::vector<uint8_t> stored;
  const OSErr err = WriteStoredRecord(TableDescriptorOf(table), state->recordBuffer, &stored);
  if (err != 0) return RaiseError(kMsgWriteFile, err);
  if (stored.empty()) return;
  std::string data(stored.begin(), stored.end());
  if (!ch.document) data = EncodeChannelBytes(data);
  if (!SendChannelBytes(ch, LengthField(uint32_t(data.size()), true, !ch.document) + data)) return;
  SetOKValue(1);
}

// The record received becomes the table's current record, new and with
// every field changed; it is not saved. A form that is not sound leaves the
// record started for it as it was.
void CMD_CHANNEL_RECEIVE_RECORD(CommandFrame* f) {
  SetOKValue(0);
  const int16_t table = RecordTable(f);
  if (table == 0) return;
  const ChannelView ch = ProcessChannel();
  if (ch.output == 0 && ch.input == 0) return RaiseError(kMsgChannel, kNoChannel);
  Handle descriptor = TableDescriptorOf(table);
  UnloadRecord(table);
  TableState* state = CurrentTableState(table);
  if (!state->loaded) {
    if (OSErr err = GotoRecord(kNewRecord, table)) {
      EngineError = err;
      return;
    }
    if (state->recordBuffer) MakeRecordNew(descriptor, state->recordBuffer);
  }
  uint32_t length = 0;
  std::string data;
  bool ok = ReceiveLength(ch, true, &length) && length > 0;
  if (ok) ok = ReceiveChannelBytes(ch, int32_t(length), &data, false) && data.size() == length;
  if (ok && !ch.document) data = DecodeChannelBytes(data);
  ok = ok && !data.empty() && state->loaded && state->recordBuffer;
  if (ok) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(data.data());
    if (data.size() >= 2 && (bytes[0] | (bytes[1] << 8)) == kStoredMarkerSwapped)
      SwapStoredRecord(bytes, int32_t(data.size()), true);
    RecordBuffer* received = nullptr;
    ok = ReadStoredRecord(descriptor, &received, bytes, int32_t(data.size())) == 0 && received;
    if (ok) {
      ReplaceCurrentRecordBuffer(table, received);
      MakeRecordNew(descriptor, received);
    }
  }
  RefreshContextRecord();
  if (ok && !Failed()) SetOKValue(1);
}

struct ChannelEntry {
  int16_t number;
  CommandImplementation run;
};

const ChannelEntry kChannelCommands[] = {
    {77, CMD_SET_CHANNEL},           {78, CMD_CHANNEL_SEND_RECORD},    {79, CMD_CHANNEL_RECEIVE_RECORD},
    {80, CMD_CHANNEL_SEND_VARIABLES}, {81, CMD_CHANNEL_RECEIVE_VARIABLES},
    {103, CMD_CHANNEL_SEND_TEXT},     {104, CMD_CHANNEL_RECEIVE_TEXT},  {172, CMD_CHANNEL_RECEIVE_WAITING},
    {268, CMD_SET_CHANNEL_TIMEOUT},
};

}  // namespace

std::string EncodeChannelBytes(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const uint8_t b = uint8_t(c);
    out += char((b >> 4) + kEncodeBase);
    out += char((b & 0x0F) + kEncodeBase);
  }
  return out;
}

std::string DecodeChannelBytes(const std::string& characters) {
  std::string out;
  out.reserve(characters.size() / 2);
  for (size_t i = 0; i + 1 < characters.size(); i += 2)
    out += char(uint8_t((uint8_t(characters[i]) << 4) | uint8_t(uint8_t(characters[i + 1]) - kEncodeBase)));
  return out;
}

void RegisterChannelCommands() {
  for (const ChannelEntry& e : kChannelCommands) SetCommandImplementation(e.number, e.run);
}
