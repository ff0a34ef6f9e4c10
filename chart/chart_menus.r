# The chart area's menus (14501-14525): the strip of an area shows them,
# command 19 runs their items and commands 20-22 read and change their
# state. Menu 8 receives the installed fonts at start-up.

resource 'MENU' 14501 "Chart"
  be16 14501 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Chart"
  pstring "About Charts..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14502 "File"
  be16 14502 0 0 0 0
  be32 0xFFFFFFFF
  pstring "File"
  pstring "New"
  byte 0 0 0 0
  pstring "Open..."
  byte 0 0 0 0
  pstring "Insert..."
  byte 0 0 0 0
  pstring "Save"
  byte 0 0 0 0
  pstring "Save As..."
  byte 0 0 0 0
  pstring "Export Page..."
  byte 0 0 0 0
  pstring "Export Selection..."
  byte 0 0 0 0
  pstring "Save a Copy"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Page Setup..."
  byte 0 0 0 0
  pstring "Print One Copy"
  byte 0 0 0 0
  pstring "Print..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Quit"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14503 "Edit"
  be16 14503 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Edit"
  pstring "Undo"
  byte 0 90 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Cut"
  byte 0 88 0 0
  pstring "Copy"
  byte 0 67 0 0
  pstring "Paste"
  byte 0 86 0 0
  pstring "Clear"
  byte 0 0 0 0
  pstring "Duplicate"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Select All"
  byte 0 65 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Preferences..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14504 "Text"
  be16 14504 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Text"
  pstring "Font"
  byte 0 27 8 0
  pstring "Size"
  byte 0 27 9 0
  pstring "Style"
  byte 0 27 10 0
  pstring "Colour"
  byte 0 27 11 0
  pstring "Justification"
  byte 0 27 12 0
  byte 0
end

# Menu 5: the selected chart. Item 1 is New Chart, or with one chart
# selected its type, whose sub-menu (13 or 14 by the chart's dimension) the
# menu state hangs on it; items 2-4 lead to the Axis, Grid and Titles menus
# (15-17).
resource 'MENU' 14505 "Chart"
  be16 14505 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Chart"
  pstring "New Chart..."
  byte 0 0 0 0
  pstring "Axis"
  byte 0 27 15 0
  pstring "Grid Lines"
  byte 0 27 16 0
  pstring "Titles"
  byte 0 27 17 0
  pstring "Legend..."
  byte 0 0 0 0
  pstring "Depth..."
  byte 0 0 0 0
  pstring "Value Labels..."
  byte 0 0 0 0
  pstring "Tips..."
  byte 0 0 0 0
  pstring "Options..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Update Data"
  byte 0 0 0 0
  byte 0
end

# Menu 6: the drawing attributes; items 1, 2, 4, 5, 7 and 8 lead to menus
# 19-24, item 10 asks for the corner radius, item 12 leads to Arrange (25).
resource 'MENU' 14506 "Shape"
  be16 14506 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Shape"
  pstring "Fill Pattern"
  byte 0 27 19 0
  pstring "Fill Colour"
  byte 0 27 20 0
  pstring "-"
  byte 0 0 0 0
  pstring "Line Pattern"
  byte 0 27 21 0
  pstring "Line Colour"
  byte 0 27 22 0
  pstring "-"
  byte 0 0 0 0
  pstring "Line Width"
  byte 0 27 23 0
  pstring "Arrows"
  byte 0 27 24 0
  pstring "-"
  byte 0 0 0 0
  pstring "Corner Radius..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Arrange"
  byte 0 27 25 0
  byte 0
end

# Menu 7: references and hot links.
resource 'MENU' 14507 "Links"
  be16 14507 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Links"
  pstring "Insert Reference..."
  byte 0 0 0 0
  pstring "Reference Format..."
  byte 0 0 0 0
  pstring "Make Reference"
  byte 0 0 0 0
  pstring "Update"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Show Values"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Subscribe..."
  byte 0 0 0 0
  pstring "Publish..."
  byte 0 0 0 0
  pstring "Remove Subscribers..."
  byte 0 0 0 0
  pstring "Remove Link..."
  byte 0 0 0 0
  pstring "Add to Link..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14508 "Font"
  be16 14508 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Font"
  byte 0
end

resource 'MENU' 14509 "Size"
  be16 14509 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Size"
  pstring "9"
  byte 0 0 0 0
  pstring "10"
  byte 0 0 0 0
  pstring "12"
  byte 0 0 0 0
  pstring "14"
  byte 0 0 0 0
  pstring "18"
  byte 0 0 0 0
  pstring "24"
  byte 0 0 0 0
  pstring "36"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14510 "Style"
  be16 14510 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Style"
  pstring "Plain"
  byte 0 0 0 0
  pstring "Bold"
  byte 0 0 0 0
  pstring "Italic"
  byte 0 0 0 0
  pstring "Underline"
  byte 0 0 0 0
  pstring "Outline"
  byte 0 0 0 0
  pstring "Shadow"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14511 "Text Colour"
  be16 14511 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Text Colour"
  pstring "Black"
  byte 0 0 0 0
  pstring "Red"
  byte 0 0 0 0
  pstring "Green"
  byte 0 0 0 0
  pstring "Blue"
  byte 0 0 0 0
  pstring "Cyan"
  byte 0 0 0 0
  pstring "Magenta"
  byte 0 0 0 0
  pstring "Yellow"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14512 "Justification"
  be16 14512 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Justification"
  pstring "Left"
  byte 0 0 0 0
  pstring "Centre"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  byte 0
end

# The chart type sub-menus: 2-D items 1-7 are the types 1, 2, 4, 6, 3, 7,
# 8; 3-D items 1-6 the types 100-105.
resource 'MENU' 14513 "2-D Types"
  be16 14513 0 0 0 0
  be32 0xFFFFFFFF
  pstring "2-D Types"
  pstring "Area"
  byte 0 0 0 0
  pstring "Column"
  byte 0 0 0 0
  pstring "Line"
  byte 0 0 0 0
  pstring "Pie"
  byte 0 0 0 0
  pstring "Picture"
  byte 0 0 0 0
  pstring "Polar"
  byte 0 0 0 0
  pstring "XY"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14514 "3-D Types"
  be16 14514 0 0 0 0
  be32 0xFFFFFFFF
  pstring "3-D Types"
  pstring "3-D Column"
  byte 0 0 0 0
  pstring "3-D Line"
  byte 0 0 0 0
  pstring "3-D Area"
  byte 0 0 0 0
  pstring "3-D Surface"
  byte 0 0 0 0
  pstring "3-D Triangle"
  byte 0 0 0 0
  pstring "3-D Spike"
  byte 0 0 0 0
  byte 0
end

# The Axis, Grid and Titles menus of the selected chart (two items for a
# 2-D chart, three for a 3-D one; the menu state sets them up).
resource 'MENU' 14515 "Axis"
  be16 14515 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Axis"
  pstring "Categories..."
  byte 0 0 0 0
  pstring "Values..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14516 "Grid"
  be16 14516 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Grid"
  pstring "Categories..."
  byte 0 0 0 0
  pstring "Values..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14517 "Titles"
  be16 14517 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Titles"
  pstring "Categories..."
  byte 0 0 0 0
  pstring "Values..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14518 "View"
  be16 14518 0 0 0 0
  be32 0xFFFFFFFF
  pstring "View"
  pstring "Menu Bar"
  byte 0 0 0 0
  pstring "Tool Bar"
  byte 0 0 0 0
  pstring "Info Box"
  byte 0 0 0 0
  pstring "Scroll Bars"
  byte 0 0 0 0
  pstring "Rulers"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14519 "Custom Colours"
  be16 14519 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Custom Colours"
  pstring "Colour 1"
  byte 0 0 0 0
  pstring "Colour 2"
  byte 0 0 0 0
  pstring "Colour 3"
  byte 0 0 0 0
  pstring "Colour 4"
  byte 0 0 0 0
  pstring "Colour 5"
  byte 0 0 0 0
  pstring "Colour 6"
  byte 0 0 0 0
  pstring "Colour 7"
  byte 0 0 0 0
  pstring "Colour 8"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14520 "Fill Colour"
  be16 14520 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Fill Colour"
  pstring "Black"
  byte 0 0 0 0
  pstring "Red"
  byte 0 0 0 0
  pstring "Green"
  byte 0 0 0 0
  pstring "Blue"
  byte 0 0 0 0
  pstring "Cyan"
  byte 0 0 0 0
  pstring "Magenta"
  byte 0 0 0 0
  pstring "Yellow"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14521 "Pen Custom Colours"
  be16 14521 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Pen Custom Colours"
  pstring "Colour 1"
  byte 0 0 0 0
  pstring "Colour 2"
  byte 0 0 0 0
  pstring "Colour 3"
  byte 0 0 0 0
  pstring "Colour 4"
  byte 0 0 0 0
  pstring "Colour 5"
  byte 0 0 0 0
  pstring "Colour 6"
  byte 0 0 0 0
  pstring "Colour 7"
  byte 0 0 0 0
  pstring "Colour 8"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14522 "Pen Colour"
  be16 14522 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Pen Colour"
  pstring "Black"
  byte 0 0 0 0
  pstring "Red"
  byte 0 0 0 0
  pstring "Green"
  byte 0 0 0 0
  pstring "Blue"
  byte 0 0 0 0
  pstring "Cyan"
  byte 0 0 0 0
  pstring "Magenta"
  byte 0 0 0 0
  pstring "Yellow"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14523 "Line Width"
  be16 14523 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Line Width"
  pstring "Hairline"
  byte 0 0 0 0
  pstring "1 Point"
  byte 0 0 0 0
  pstring "2 Points"
  byte 0 0 0 0
  pstring "4 Points"
  byte 0 0 0 0
  pstring "6 Points"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14524 "Arrows"
  be16 14524 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Arrows"
  pstring "None"
  byte 0 0 0 0
  pstring "At Start"
  byte 0 0 0 0
  pstring "At End"
  byte 0 0 0 0
  pstring "At Both Ends"
  byte 0 0 0 0
  byte 0
end

# Menu 25: stacking order, alignment and groups of the selection.
resource 'MENU' 14525 "Arrange"
  be16 14525 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Arrange"
  pstring "Bring to Front"
  byte 0 0 0 0
  pstring "Send to Back"
  byte 0 0 0 0
  pstring "Bring Forward"
  byte 0 0 0 0
  pstring "Send Backward"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Align..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Group"
  byte 0 0 0 0
  pstring "Ungroup"
  byte 0 0 0 0
  byte 0
end

# The chart types the preferences form offers for new charts: lines 1 to 8
# are the types 1 to 8, lines 9 to 14 the 3-D types 100 to 105.
resource 'MENU' 14555 "Chart Types"
  be16 14555 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Chart Types"
  pstring "Area"
  byte 0 0 0 0
  pstring "Column"
  byte 0 0 0 0
  pstring "Picture"
  byte 0 0 0 0
  pstring "Line"
  byte 0 0 0 0
  pstring "Line with symbols"
  byte 0 0 0 0
  pstring "Pie"
  byte 0 0 0 0
  pstring "Polar"
  byte 0 0 0 0
  pstring "XY"
  byte 0 0 0 0
  pstring "3-D Column"
  byte 0 0 0 0
  pstring "3-D Line"
  byte 0 0 0 0
  pstring "3-D Area"
  byte 0 0 0 0
  pstring "3-D Surface"
  byte 0 0 0 0
  pstring "3-D Triangle"
  byte 0 0 0 0
  pstring "3-D Spike"
  byte 0 0 0 0
  byte 0
end
