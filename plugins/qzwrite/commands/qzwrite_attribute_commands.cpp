// Character, paragraph and tab commands.
#include "plugins/qzwrite/commands/qzwrite_commands.h"

bool QZWriteAttributeCommand(QZWriteCommandCall& call) {
  (void)call;
  return false;
}
