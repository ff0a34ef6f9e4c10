#include "commands/variables/variable_commands.h"
void RegisterVariableCommands() {  }
void CMD_CLEAR_VARIABLE(CommandFrame*) {  }
void CMD_COUNT_PARAMETERS(CommandFrame*) {  }
void CMD_SIZE_OF_ARRAY(CommandFrame*) {  }
void CMD_TYPE(CommandFrame*) {  }
void CMD_GET_POINTER(CommandFrame*) {  }
void CMD_SELF(CommandFrame*) {  }
void CMD_IS_NIL_POINTER(CommandFrame*) {  }
void CMD_RESOLVE_POINTER(CommandFrame*) {  }
