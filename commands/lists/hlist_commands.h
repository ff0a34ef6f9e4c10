// The hierarchical list and choice list commands: lists that methods build,
// read, sort and show, moved to and from the structure's choice lists and
// text arrays.
#pragma once

void RegisterHListCommands();
