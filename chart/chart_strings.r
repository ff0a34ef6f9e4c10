# The chart area's texts: STR# 14501-14522, and the characters of
# 'CHR#' 14510 (1 the menu mark, 4 and 5 around a table name in a field
# name, 6 and 7 around a text reference).

resource 'CHR#' 14510
  pstring "\x12..[]\xC7\xC8"
end

# Texts the View menu swaps as options change.
resource 'STR#' 14501 "Menu texts"
  strings
    "Show Menu Strip"
    "Hide Menu Strip"
    "Show Rulers"
    "Hide Rulers"
    "Show Tool Strip"
    "Hide Tool Strip"
  end
end

# The Edit menu's first item by the pending step.
resource 'STR#' 14502 "Undo texts"
  strings
    "Undo"
    "Redo"
    "Can't Undo"
    "Undo Typing"
    "Undo Move"
    "Undo Resize"
    "Undo Delete"
    "Undo Paste"
  end
end

# The seven tools, for their tips.
resource 'STR#' 14503 "Tool names"
  strings
    "Arrow"
    "Text"
    "Line"
    "Rectangle"
    "Rounded Rectangle"
    "Oval"
    "Polygon"
  end
end

# The help line of each tool.
resource 'STR#' 14504 "Help line"
  strings
    "Click to select; drag to move."
    "Click to type text."
    "Drag to draw a line."
    "Drag to draw a rectangle."
    "Drag to draw a rounded rectangle."
    "Drag to draw an oval."
    "Click for each corner; double-click to end."
  end
end

# Ruler units.
resource 'STR#' 14505 "Units"
  strings
    "points"
    "inches"
    "centimetres"
    "pixels"
  end
end

# Menu item texts: File item 14 in an area (1) and in the document's own
# window (2), then the others the menus take: 3 and 4 Links item 6; 5-7 and
# 14-15 the axis items of the Axis, Grid and Titles menus; 12 and 13 Chart
# item 1 (New Chart, or the selected chart's type); 8-11 unused.
resource 'STR#' 14506 "Zoom"
  strings
    "Open in Window"
    "Close Window"
    "Show References"
    "Show Values"
    "Value Axis..."
    "Series Axis..."
    "Value Axis..."
    "" "" "" ""
    "New Chart..."
    "Chart Type"
    "Category Axis..."
    "X Axis..."
  end
end

# Items 1 to 3 title the link chooser (remove subscribers, remove a link,
# add to a link); item 4 is the colour picker's prompt. From item 5 the
# titles of the chart forms' windows (empty: not written yet); 5 to 8 and 40
# the axis headings, 9 to 14 the 3-D types' options, 17 the area chart's
# options.
resource 'STR#' 14507 "Colours"
  strings
    "Remove subscribers"
    "Remove link"
    "Add to link"
    "Choose a colour:"
    "Category axis"
    "Value axis"
    "Value axis"
    "Series axis"
    "3-D area chart options"
    "3-D column chart options"
    "3-D line chart options"
    "3-D spike chart options"
    "3-D surface chart options"
    "3-D triangle chart options"
    "3-D view"
    "Align objects"
    "Area chart options"
    "Chart type"
    "Column chart options"
    "Depth" "Reference format" "Font size" "" "New chart" "Publish"
    "Legend"
    "Line chart options"
    "Line width" "" ""
    "Picture chart options"
    "Pie chart options"
    "Document preferences" "Round corners"
    "Value labels"
    "Choose a field" "" "" ""
    "X axis"
    "XY chart options"
    "Tips"
  end
end

# The Edit menu's first item: redo (14508) and undo (14509) texts, item 1
# for any step, items 2-6 for deletions, cuts and the other kinds of step.
resource 'STR#' 14508 "Redo"
  strings
    "Redo"
    "Redo Clear"
    "Redo Cut"
    "Redo Paste"
    "Redo Move"
    "Redo Resize"
  end
end

resource 'STR#' 14509 "Undo"
  strings
    "Undo"
    "Undo Clear"
    "Undo Cut"
    "Undo Paste"
    "Undo Move"
    "Undo Resize"
  end
end

# Alert texts; item 4 when the package ends with an area of command 10 still
# open, item 7 before a chart's data is read again from its table.
resource 'STR#' 14510 "Alerts"
  strings
    "The document has changed."
    "Save changes before closing?"
    "The document cannot be saved."
    "A chart area made by a method was never closed."
    "" ""
    "Read the chart's data again from the table's current selection?"
    "Change the chart's type? Settings of its present type may be lost."
  end
end

# Display formats of references and labels: numbers, then the date
# formats 1 to 6 (items 19 to 24) and the time formats 1 to 5 (25 to 29).
resource 'STR#' 14511 "Display formats"
  strings
    "###0"
    "###0.0"
    "###0.00"
    "#,##0"
    "#,##0.00"
    "-###0"
    "-###0.00"
    "0000"
    "###0%"
    "###0.00%"
    "$#,##0"
    "$#,##0.00"
    "#,##0.00 $"
    "0.0E+00"
    "0.00E+00"
    "(#,##0)"
    "(#,##0.00)"
    "#,##0;(#,##0)"
    "Date short"
    "Date abbreviated"
    "Date long"
    "Date month day"
    "Date month year"
    "Date internal"
    "Time hours minutes seconds"
    "Time hours minutes"
    "Time elapsed"
    "Time AM PM"
    "Time seconds"
  end
end

# The untitled document's name (1), file types of the open and save dialogs
# (2, 3), then the prompts of the save
# dialogs (5 to 7), the printing progress (8, 9), a pop-up item's text when
# it has none (11), the save-changes question (12) and the merge dialog's
# record count (13), the format lists' first line (16); the tips and help lines of the info box (22, 23; with
# one chart selected 24, 25) and of tools 0-6 (26 + 2k, 27 + 2k).
resource 'STR#' 14512 "File types"
  strings
    "Untitled"
    "Text"
    "Picture"
    ""
    "Save the chart document as:"
    "Save the page as a picture:"
    "Save the selection as a picture:"
    "Printing ^0"
    "Printing record ^0 of ^1"
    ""
    "None"
    "Save the changes to"
    "^0 records selected"
    ""
    ""
    "Custom"
    "Fields"
    ""
    "Choose the chart's data: double-click or drag the fields."
    ""
    "Each X entry needs a Y entry."
    "New chart"
    "Makes a chart of the records selected"
    "Chart type"
    "Changes the type of the selected chart"
    "Arrow"
    "Selects, moves and resizes objects"
    "Text"
    "Types a text or edits one"
    "Line"
    "Draws a line"
    "Rectangle"
    "Draws a rectangle"
    "Rounded rectangle"
    "Draws a rectangle with rounded corners"
    "Oval"
    "Draws an oval"
    "Polygon"
    "Draws a polygon, a click at each corner"
  end
end

# Prompts of the file dialogs.
resource 'STR#' 14513 "Dialog prompts"
  strings
    "Save the chart as:"
    "Open which chart?"
    "Import which text?"
    "Export as:"
  end
end

# Link dialogs.
resource 'STR#' 14514 "Link texts"
  strings
    "Link name:"
    "Publish"
    "Subscribe"
  end
end

# Printing.
resource 'STR#' 14515 "Print texts"
  strings
    "Printing..."
    "Page"
  end
end

# Values asked for by chart dialogs.
resource 'STR#' 14516 "Size prompt"
  strings
    "Size:"
    "Line width:"
  end
end

# The info box.
resource 'STR#' 14517 "Info box"
  strings
    "Objects: "
    "Selected: "
  end
end

# Text references.
resource 'STR#' 14518 "Reference texts"
  strings
    "Field reference"
    "Expression"
  end
end

# Data import.
resource 'STR#' 14519 "Data texts"
  strings
    "Categories"
    "Series"
    "Values"
  end
end

# System error texts of the error alerts; item 1 is followed by the code.
resource 'STR#' 14520 "System errors"
  strings
    "Unexpected system error "
    "Too many files are open."
    "The disk is full."
    "The disk is write-protected."
    "The file is busy."
    "End of file reached."
    "The file is already open."
    "File not found."
    "The file is locked."
    "No such volume."
    "The name is not valid."
    "The volume is locked."
    "The file is open for writing by someone else."
    "The folder was not found."
    "Input or output error."
    "Read error."
    "The disk is not in the drive."
    "Duplicate file name."
    "Access refused."
    "Not enough memory."
    "Not enough room in the heap."
  end
end

# Item n is the text of chart error n (1-66): command 13 and the error
# method give it.
resource 'STR#' 14521 "Chart errors"
  strings
    "The reference is not an open chart area."
    "Chart error 2."
    "The menu code is out of range."
    "The menu or menu item is disabled."
    "There is no link of that name."
    "The table number is below 1."
    "The field number is below 1."
    "No picture was given."
    "Chart error 9."
    "Chart error 10."
    "The object id is negative."
    "There is no such object."
    "The object is not of the kind the command needs."
    "The member number is out of range."
    "Chart error 15."
    "Chart error 16."
    "Chart error 17."
    "Chart error 18."
    "Chart error 19."
    "The operation was cancelled."
    "Chart error 21."
    "The objects are already in the link."
    "An object would leave the page."
    "Chart error 24."
    "Chart error 25."
    "Chart error 26."
    "There are no categories."
    "Chart error 28."
    "There are no series, or the count of values does not match."
    "The array has 32,768 elements or more."
    "The chart type is not valid."
    "The data form is not valid."
    "The category field has a type a chart cannot use."
    "The series field has a type a chart cannot use."
    "The array has a type a chart cannot use."
    "The objects differ."
    "The link name is already taken."
    "The text is empty."
    "The position is not valid."
    "The corner size is above 100."
    "Chart error 41."
    "Chart error 42."
    "The palette entry is not valid."
    "There is no picture on the clipboard."
    "There is nothing to set."
    "No chart or text is being edited."
    "The axis is not valid for this chart."
    "Chart error 48."
    "The number of points is not valid."
    "A value is not valid."
    "The size is not valid."
    "Chart error 52."
    "The path would exceed 255 characters."
    "The field is neither a picture nor a BLOB field."
    "The setting does not apply to this kind of chart."
    "Chart error 56."
    "Chart error 57."
    "The character range is not valid."
    "There is no print record."
    "The off-screen window cannot be made."
    "The palette entry is out of range."
    "The view option is out of range."
    "The text cannot be copied."
    "There is no such font."
    "Chart error 65."
    "Chart error 66."
  end
end

# What the form editor shows of an area: its field ($ is the field's
# reference) is a picture or a BLOB (1), of another type (2), missing (3);
# the form has no table (4); the area has no name (5).
resource 'STR#' 14522 "Area placeholder"
  strings
    "The chart is kept in field $."
    "Field $ is neither a picture nor a BLOB: the chart is not kept."
    "There is no field $: the chart is not kept."
    "Chart area"
    "Chart area without a name: it shows no chart."
  end
end

# The creation form's tabs: the type gallery, the styles, the data.
resource 'STR#' 14525 "Creation tabs"
  strings
    "Type"
    "Style"
    "Data"
  end
end

# The hot-link alerts: a published name that is taken (1), objects that
# subscribe to the link they would join (2).
resource 'STR#' 14532 "Link alerts"
  strings
    "A link of that name is published already."
    "An object of the selection subscribes to that link."
  end
end
