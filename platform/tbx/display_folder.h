// A display for the program without a screen: a folder through which
// someone outside sees the layer's desktop and types on it. The program
// starts it when QZ_SCREEN names a folder.
//
// Lines appended to <folder>/input are taken in order while the event waits
// find nothing to do, one input line at a time:
//   key [shift] [ctrl] [alt] NAME   a key down and up with the modifiers held
//                                   (NAME: F1-F12, RETURN, TAB, ESCAPE,
//                                   SPACE, BACK, LEFT, RIGHT, UP, DOWN, or one
//                                   letter or digit)
//   click [shift] [ctrl] [alt] X Y  a left click at the screen point
//   shot NAME                       the desktop as <folder>/NAME.png (letters,
//                                   digits, '-' and '_'), taken once no
//                                   window waited for an update for half a
//                                   second since the last input
// A line not understood is reported on the standard error and skipped.
//
// A pop-up menu the program opens meanwhile is written to <folder>/menu.txt,
// one line an item: its position, a tab and its text ("-" a separator),
// "(off)" after a disabled item, "(checked)" after a checked one, and the
// items of a sub-menu indented by a tab under their item. The next input
// line answers it:
//   choose P [P2 ...]               the item at position P (1 the first);
//                                   further positions go down sub-menus
// Any other line closes the menu unchosen (and is then taken as usual), as
// does a disabled item or 30 seconds without input. menu.txt goes with the
// menu.
#pragma once

#include <string>

// False when the folder cannot be used (it is not a folder).
bool StartDisplayFolder(const std::string& posixFolder);
void StopDisplayFolder();
bool DisplayFolderRunning();
// One pass over the input file (what the event waits' idle does).
void PollDisplayFolder();
