// Installs the makers of the toolkit's own text, picture, shape, separator,
// placeholder, list-view and pixmap-button widgets in the item-kind registry
// ("sTxt", "Edit", "PICT", "ICON", "Line", "Rect", "PopM", "uItm", "List" the
// list box placeholder, "LsTV", "eSEP", "Pixb"), and the windows' hooks to
// the edit fields, pictures and icons. Start-up calls it once, beside
// ToolkitStart.
#pragma once

void InstallToolkitWidgetKinds();
