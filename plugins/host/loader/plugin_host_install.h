// Puts the plug-in host behind the language's registration points: the
// parser's plug-in name lookup, the interpreter's port to the command table
// and its plug-in command call; and behind the package and backup requests
// of the network; the OLE tools' entry routine for the built-in package;
// and the call-back's record guard on the shell's call-back bar and hold
// count.
// The program's main calls it once at start;
// tests call it in their set-up and RemovePluginHost in their tear-down.
#pragma once

void InstallPluginHost();
void RemovePluginHost();
