// VSystem: the type map.
#include "framework/core/io/vsystem.h"

void VSystem::CreateLists() {}
void VSystem::DeleteLists() {}
