#include "commands/variables/execution_phase_commands.h"
void RegisterExecutionPhaseCommands() {  }
void CMD_PHASE_IN_FIRST_SET(CommandFrame*) {  }
void CMD_PHASE_IN_SECOND_SET(CommandFrame*) {  }
void CMD_PHASE_IS_3(CommandFrame*) {  }
void CMD_PHASE_IS_5(CommandFrame*) {  }
void CMD_PHASE_IS_6(CommandFrame*) {  }
void CMD_PHASE_IS_7(CommandFrame*) {  }
void CMD_PHASE_IS_10(CommandFrame*) {  }
void CMD_PHASE_IS_11(CommandFrame*) {  }
void CMD_PHASE_IS_12(CommandFrame*) {  }
void CMD_FIELD_MODIFIED(CommandFrame*) {  }
void CMD_SET_ERROR_METHOD(CommandFrame*) {  }
void CMD_ERROR_METHOD(CommandFrame*) {  }
void CMD_CURRENT_METHOD_NAME(CommandFrame*) {  }
void CMD_TRIGGER_KIND(CommandFrame*) {  }
