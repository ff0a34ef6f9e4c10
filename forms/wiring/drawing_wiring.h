// What the drawing of forms takes from the toolkit for the program's run:
// the program's icon cache, whose colour icons are the glyphs of check
// boxes, radio buttons, boolean fields, the expand boxes of hierarchical
// lists and the arrows of drop-down lists, and the look resolver that turns
// the look number a stored form or object keeps into its look routine when
// the form is loaded. Without them glyphs draw nothing and every object
// draws in the current look, whatever look it was given.
#pragma once

// Makes the icon cache (icons load from the open resource files as they are
// first drawn) and installs the resolver. The program calls it at start.
void InstallFormDrawingResources();
// Frees the icon cache and takes the resolver back; no form drawn with
// them may still hold an icon.
void EndFormDrawingResources();
