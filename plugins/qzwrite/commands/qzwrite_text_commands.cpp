// Text, selection and search commands.
#include "plugins/qzwrite/commands/qzwrite_commands.h"

bool QZWriteTextCommand(QZWriteCommandCall& call) {
  (void)call;
  return false;
}
