#include "language/interpreter/command_parameter_block.h"

namespace {

CommandParameterReader NoReader() {
  CommandParameterReader r{};
  r.number = [](CommandParameterBlock*, int16_t) -> int32_t { return 0; };
  r.blob = [](CommandParameterBlock*, int16_t) -> Handle { return nullptr; };
  r.storeBlob = [](CommandParameterBlock*, int16_t, Handle) { return false; };
  r.count = [](CommandParameterBlock*) -> int16_t { return 0; };
  return r;
}

CommandParameterReader installed = NoReader();

}  // namespace

void InstallCommandParameterReader(const CommandParameterReader* reader) {
  installed = reader ? *reader : NoReader();
}

const CommandParameterReader& CommandParameterReading() { return installed; }
