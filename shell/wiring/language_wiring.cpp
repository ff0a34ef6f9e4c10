// The language: method names, statements run for the lower layers, and the
// comments of methods.
#include <cstring>

#include "language/interpreter/executor.h"
#include "language/parser/method_names.h"
#include "language/tokens/method_store.h"
#include "shell/ui/comment_text.h"
#include "web/soap/published_methods.h"
#include "shell/wiring/wiring_parts.h"

namespace {

bool MethodByName(ConstStringPtr name, Str255 spelled) {
  const int16_t number = FindMethodByName(ProjectMethods, ProjectMethodCount, name, 1);
  MethodEntry entry;
  if (number <= 0 || !GetMethodEntry(ProjectMethods, number, &entry)) return false;
  std::memcpy(spelled, entry.name, size_t(entry.name[0]) + 1);
  return true;
}

OSErr RunStatement(Handle statement, int16_t table, int16_t) {
  return Interpret(TableDescriptorOf(table), nullptr, nullptr, statement, 1, nullptr);
}

}  // namespace

void WireLanguage() {
  // A method's saved comment renews its published entry.
  static CommentTextServices comments = {};
  comments.refreshPublishedMethod = RefreshPublishedMethod;
  InstallCommentTextServices(&comments);
  InstallMethodNameLookup(MethodByName);
  InstallStatementRunner(RunStatement);
}
