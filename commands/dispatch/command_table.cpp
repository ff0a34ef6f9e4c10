/*
 * Holds one routine pointer per command number and answers lookups from it. InstallCommandLibrary
 * hands DispatchCommand to the language and then calls the registration function of each family,
 * while DispatchCommand later fetches its routine through CommandImplementationOf. The array is
 * reached only through the two accessors, which share one range check.
 */
#include "commands/dispatch/command_table.h"

#include "commands/blobs/blob_commands.h"
#include "commands/channels/channel_commands.h"
#include "commands/clipboard/clipboard_commands.h"
#include "commands/system/charset_commands.h"
#include "commands/system/system_commands.h"
#include "commands/system/text_execution_commands.h"
#include "commands/files/folder_commands.h"
#include "commands/files/shortcut_commands.h"
#include "commands/forms/form_commands.h"
#include "commands/lists/hlist_commands.h"
#include "commands/events/event_commands.h"
#include "commands/charts/chart_commands.h"
#include "commands/resources/resource_commands.h"
#include "commands/pictures/picture_commands.h"
#include "commands/pictures/picture_export_formats.h"
#include "commands/printing/print_settings_commands.h"
#include "commands/dispatch/dispatch_command.h"
#include "commands/documents/document_commands.h"
#include "commands/dispatch/import_export_service.h"
#include "commands/messages/message_commands.h"
#include "commands/processes/maintenance_commands.h"
#include "commands/processes/process_commands.h"
#include "commands/records/record_commands.h"
#include "commands/users/user_commands.h"
#include "commands/values/value_commands.h"
#include "commands/variables/array_commands.h"
#include "commands/variables/declaration_commands.h"
#include "commands/variables/execution_phase_commands.h"
#include "commands/variables/process_variable_commands.h"
#include "commands/variables/variable_commands.h"
#include "commands/windows/window_commands.h"
#include "language/language.h"

namespace {
// The command number is the index itself, so the array has 805 slots and slot 0 stays unused. Zero
// initialisation makes an unregistered number read as null.
CommandImplementation gCommands[kLastCommandNumber + 1] = {};
}  // namespace

void RegisterInlineCommands();  // dispatch_inline.cpp

// A number outside the range is dropped without a report. A second registration of the same number
// replaces the first, so the order of registration decides which routine runs; passing null
// empties the slot.
void SetCommandImplementation(int16_t number, CommandImplementation implementation) {
  if (number < kFirstCommandNumber || number > kLastCommandNumber) return;
  gCommands[number] = implementation;
}

// The check must come before the indexing: 0, -5 and 805 would otherwise read the wrong slot or
// leave the array. Callers get the same null for these as for an empty slot.
CommandImplementation CommandImplementationOf(int16_t number) {
  if (number < kFirstCommandNumber || number > kLastCommandNumber) return nullptr;
  return gCommands[number];
}

void InstallCommandLibrary() {
  // From here on commands reach DispatchCommand, but a number not yet registered below is still
  // refused as unavailable.
  InstallBuiltInCommandDispatcher(DispatchCommand);
  // One line per command family.
  RegisterInlineCommands();
  RegisterVariableCommands();
  RegisterExecutionPhaseCommands();
  RegisterArrayCommands();
  RegisterDeclarationCommands();
  RegisterProcessVariableCommands();
  RegisterRecordCommands();
  RegisterUserCommands();
  RegisterProcessCommands();
  RegisterMaintenanceCommands();
  RegisterDateCommands();
  RegisterNumericCommands();
  RegisterTextCommands();
  RegisterDocumentCommands();
  RegisterChannelCommands();
  RegisterImportExportCommands();
  RegisterBlobCommands();
  RegisterFolderCommands();
  RegisterShortcutCommands();
  RegisterPictureCommands();
  RegisterClipboardCommands();
  RegisterResourceCommands();
  RegisterSystemCommands();
  RegisterTextExecutionCommands();
  RegisterCharsetCommands();
  RegisterPrintingCommands();
  RegisterWindowCommands();
  RegisterFormCommands();  // after the import and export commands: it runs 84 to 87, 167 and 168
  RegisterMessageCommands();
  RegisterHListCommands();
  RegisterEventCommands();
  RegisterChartCommands();
  RegisterPictureExportFormats();
}
