// Shortcuts (CREATE SHORTCUT 694, RESOLVE SHORTCUT 695): the layer's shell
// links, which are symbolic links. Both run with the database folder as the
// default folder, so a name without a folder is found there.
//
// A shortcut's name ends with ".lnk" in any letter case; either command adds
// the ending to a name without it, and never adds a folder. The target must
// exist when the shortcut is made. RESOLVE SHORTCUT empties its variable
// before it looks, so a shortcut that cannot be resolved leaves it empty.
// Each sets OK to 1 on success and to 0 otherwise.
#pragma once

void RegisterShortcutCommands();
