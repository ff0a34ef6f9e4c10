#include "language/interpreter/command_parameter_block.h"
#include "platform/base/install_slots.h"

namespace {

int32_t NoNumber(CommandParameterBlock*, int16_t) { return 0; }
Handle NoBlob(CommandParameterBlock*, int16_t) { return nullptr; }
bool NoStore(CommandParameterBlock*, int16_t, Handle) { return false; }
int16_t NoCount(CommandParameterBlock*) { return 0; }

// Constant-initialised: the wiring may install a reader from another file's
// static initialisation, before this file's would run.
constexpr CommandParameterReader kNoReader{NoNumber, NoBlob, NoStore, NoCount};
CommandParameterReader installed = kNoReader;

}  // namespace

static InstallSlot commandParameterReaderSlot("InstallCommandParameterReader", SlotNeed::kRequired);
void InstallCommandParameterReader(const CommandParameterReader* reader) {
  commandParameterReaderSlot.Fill(reader != nullptr);
  installed = reader ? *reader : kNoReader;
}

const CommandParameterReader& CommandParameterReading() { return installed; }
