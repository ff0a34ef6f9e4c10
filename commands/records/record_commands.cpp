/*
 * Fills the command table with the record family in one call, entering the statistics and
 * selection array routines directly and the rest through their own registrars, and drops the
 * current block's record state on the way.
 */
#include "commands/records/record_commands.h"

#include "commands/dispatch/command_table.h"
#include "commands/records/client_commands.h"
#include "commands/records/current_record_commands.h"
#include "commands/records/field_statistics.h"
#include "commands/records/named_set_commands.h"
#include "commands/records/query_commands.h"
#include "commands/records/record_command_state.h"
#include "commands/records/relation_index_commands.h"
#include "commands/records/selection_arrays.h"
#include "commands/records/subrecord_commands.h"
#include "commands/records/table_information_commands.h"
#include "commands/records/trigger_title_commands.h"

void RegisterRecordCommands() {
  for (int16_t n = 1; n <= 4; ++n) SetCommandImplementation(n, CmdFieldStatistic);
  for (int16_t n = 26; n <= 28; ++n) SetCommandImplementation(n, CmdSubtableDistribution);
  SetCommandImplementation(260, CMD_SELECTION_TO_ARRAY);
  SetCommandImplementation(261, CMD_ARRAY_TO_SELECTION);
  SetCommandImplementation(368, CMD_SELECTION_RANGE_TO_ARRAY);
  // Discards query lines, lock settings and trigger entries left from earlier use; the next access
  // makes a new state with default values.
  ReleaseRecordCommandState();
  RegisterCurrentRecordCommands();
  RegisterTableInformationCommands();
  RegisterQueryCommands();
  RegisterNamedSetCommands();
  RegisterTriggerTitleCommands();
  RegisterSubrecordCommands();
  RegisterRelationIndexCommands();
  RegisterClientCommands();
}
