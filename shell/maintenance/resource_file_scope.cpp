#include "shell/maintenance/resource_file_scope.h"

#include "platform/rsrc/resource_files.h"

int16_t ResourceFileScopeBegin(ResourceFileScope* scope, const FileSpec* spec, int8_t permission) {
  scope->opened = 0;
  scope->previousFile = CurrentResourceFile();
  scope->file = spec ? OpenResourceFileNumber(spec) : -1;
  if (scope->file != -1) {
    SelectResourceFile(scope->file);
  } else if (spec) {
    scope->file = OpenResourceFileFromSpec(spec, permission);
    scope->opened = scope->file != -1 ? 1 : 0;
  }
  return scope->file;
}

void ResourceFileScopeEnd(ResourceFileScope* scope) {
  if (scope->opened && scope->file != -1) CloseResourceFile(scope->file);
  if (scope->previousFile != -1) SelectResourceFile(scope->previousFile);
  *scope = ResourceFileScope{0, -1, -1};
}

void UpdateScopeFile(ResourceFileScope* scope) {
  if (scope->file != -1) UpdateResFile(scope->file);
}
