// Points the file module's drives into a sandbox.
#include "platform/testkit/sandbox.h"

void SandboxAttachFs(const std::string& root) {}
void SandboxDetachFs() {}
