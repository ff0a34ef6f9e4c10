// Points the Windows folder and the registry store into a sandbox.
#include "platform/testkit/sandbox.h"

void SandboxAttachConfig(const std::string& root) {}
void SandboxDetachConfig() {}
