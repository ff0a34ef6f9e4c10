// Installs the handle and block streams as the object root's stream makers,
// so VObject's handle and block persistence work. The framework's start calls
// it after the block pool and the memory manager exist; tests call it too.
#pragma once

void InstallObjectStreams();
