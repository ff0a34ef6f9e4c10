# QZView's texts. The package's base id is 12461: the command list is
# 'STR#' 12461 and the area's resources are counted from 12462.
resource 'QBNX' 12461 "QZView"
  be16 0 0 0 0
  be16 12461
end

# Messages: 17 heads the style menu; 50 a host too old for the plug-in; 51
# a host whose version record for the plug-in is newer than it.
resource 'STR#' 12260
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Font size:"
    "Styles"
    "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Formula error"
    "" "" "" ""
    "Undo "
    "Can't Undo"
    "" "" "" "" "" "" "" "" "" "" "" ""
    "This version of QZView needs a newer server."
    "This server expects a newer version of QZView."
    "The sheet has changes that were not saved. Close it anyway?"
  end
end

# The error texts: item n is the text of error n.
resource 'STR#' 12269
  strings
    "A host service reported an error, or the command is not available."
    "This action number is not accepted."
    "Error 3."
    "Error 4."
    "The number is outside the accepted range."
    "The name is not a variable."
    "The variable is not an array of a kind that can be linked."
    "A parameter that must be an array is not one."
    "A parameter must be a text array."
    "The number is outside 1 to 16."
    "The arrays differ in size."
    "The array is of a kind the command does not accept."
    "The object holds no picture, or the picture cannot be placed."
    "This is not a sheet area."
    "The area is not of the sheet's kind."
    "Error 16."
    "Error 17."
    "A read gave nothing where data is required."
    "The document file could not be saved."
    "A required parameter is empty, or the document is too new."
    "The file is not a document of the older format."
    "The file is not a SYLK file."
    "The document format is unknown."
    "The data is not recognised."
    "The document has an unexpected section."
    "The document file cannot be created."
    "The document file cannot be opened."
    "The option or selector is unknown."
    "The option cannot be changed."
    "The value is outside 0 to 9."
    "The value is outside 0 to 2."
    "The value is outside 0 to 4."
    "The value is outside 0 to 3."
    "The value is outside 0 to 2."
    "The value is outside 0 to 3."
    "The number is outside 1 to 63, or no flag is set."
    "The number is outside 0 to 14."
    "Error 38."
    "The mode is unknown."
    "The value is outside 1 to 3."
    "The value is outside 0 to 3."
    "Error 42."
    "The settings selector is unknown."
    "The number is outside 1 to 21."
    "The number is outside 1 to 6."
    "The number is outside 1 to 256."
    "The value must be 0, 1 or 255."
    "The value is outside 0 to 2."
    "There is no style with this number."
    "There is no format with this number."
    "There is no entry with this number."
    "There is no entry with this number."
    "There is no graphic object with this number."
    "Error 54."
    "The pane column is outside the panes."
    "The pane row is outside the panes."
    "The area has a single pane row."
    "The horizontal scroll position is outside the pane."
    "The vertical scroll position is outside the pane."
    "The column number is outside the sheet."
    "The row number is outside the sheet."
    "The cell lies in the linked rows."
    "The range is not a valid part of the sheet."
    "Too many rows or columns would be inserted."
    "Error 65."
        "A formula must begin with an equals sign."
    "The pane column split is outside its range."
    "The pane row split is outside its range."
    "The cell name is not valid."
    "The cell name is already given to another cell."
    "Error 71."
    "The linked rows already start at another row."
    "The linked rows are bound to another table."
    "The value kind cannot be linked."
    "The field does not exist."
    "The table number is outside the tables."
    "A BLOB field is required."
    "The field type is not supported."
    "The table's current selection is empty."
    "The table has no current record."
    "The document holds nothing to print."
    "The number is outside -1 to 4."
    "Error 83."
    "Error 84."
    "An entry of this name already exists."
    "The rows or columns hold linked columns or linked rows."
  end
end

# The default font of new documents: two 136-byte records (the second is
# the native layer's), the font name a length-prefixed text at 36, the size
# a byte at 102.
resource 'Styl' 13000
  hex 000000000000000000000000000000000000000000000000000000000000000000000000
  pstring "DejaVu Sans"
  hex 000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000
  byte 10
  hex 000000000000000000000000000000000000000000000000000000000000000000
  hex 000000000000000000000000000000000000000000000000000000000000000000000000
  pstring "DejaVu Sans"
  hex 000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000
  byte 10
  hex 000000000000000000000000000000000000000000000000000000000000000000
end

# The built-in number formats (ids 1 to 255 of a cell's formats, and 1 to
# 18 of the formula function TEXT): number masks of the display formats.
# Item 17 has all three sections (positive;negative;zero).
resource 'STR#' 12261
  strings
    "###,##0"
    "###,##0.00"
    "0"
    "0.00"
    "###,##0;(###,##0)"
    "###,##0.00;(###,##0.00)"
    "$###,##0"
    "$###,##0.00"
    "$###,##0.00;($###,##0.00)"
    "0.0"
    "###,##0.0"
    "###,##0.000"
    "000"
    "^^^,^^0.00"
    "***,**0.00"
    "&x"
    "###,##0.00;-###,##0.00;0.00"
    "&3"
  end
end

# The formula language: the character pairs (typed, as read; none), the
# function names by code with an argument hint (both name lists), and the
# texts of the syntax errors (1 to 18) and run-time errors (19 on).
resource 'STR#' 12257
  strings
    "" ""
  end
end

resource 'STR#' 12258
  strings
    "IF(condition;then;else)"
    "AND(a;b)"
    "OR(a;b)"
    "TRUE"
    "FALSE"
    "NOT(a)"
    "ISEMPTY(value)"
    "TEXT(value;format)"
    "MID(text;start;count)"
    "LENGTH(text)"
    "NOW"
    "ADDDATE(date;days;months;years)"
    "TIME"
    "MIN(values)"
    "MAX(values)"
    "AVERAGE(values)"
    "SUM(values)"
    "COUNT(ranges)"
    "STDEV(values)"
    "VAR(values)"
    "RANDOM"
    "ABS(number)"
    "ROUND(number;places)"
    "SQRT(number)"
    "LN(number)"
    "EXP(number)"
    "PI"
    "SIN(number)"
    "COS(number)"
    "TAN(number)"
    "ASIN(number)"
    "ACOS(number)"
    "ATAN(number)"
    "CONTEXT"
    "KIND(value)"
    "LOOKUP(cell;search;result)"
    "FIND(cell;range)"
    "COLUMN(reference)"
    "ROW(reference)"
    "REF(text)"
    "RANGEREF(first;second)"
    "EVAL(text)"
    "FV(rate;periods;amount)"
    "PAYMENT(rate;periods;amount)"
    "FVPAY(rate;periods;amount)"
    "PVPAY(rate;periods;amount)"
    "NPER(rate;payment;amount)"
    "NPERGROW(rate;future;amount)"
    "RATE(periods;payment;amount)"
    "GROWTH(periods;future;amount)"
    "PMT(rate;periods;amount)"
  end
end

resource 'STR#' 12280
  strings
    "IF(condition;then;else)"
    "AND(a;b)"
    "OR(a;b)"
    "TRUE"
    "FALSE"
    "NOT(a)"
    "ISEMPTY(value)"
    "TEXT(value;format)"
    "MID(text;start;count)"
    "LENGTH(text)"
    "NOW"
    "ADDDATE(date;days;months;years)"
    "TIME"
    "MIN(values)"
    "MAX(values)"
    "AVERAGE(values)"
    "SUM(values)"
    "COUNT(ranges)"
    "STDEV(values)"
    "VAR(values)"
    "RANDOM"
    "ABS(number)"
    "ROUND(number;places)"
    "SQRT(number)"
    "LN(number)"
    "EXP(number)"
    "PI"
    "SIN(number)"
    "COS(number)"
    "TAN(number)"
    "ASIN(number)"
    "ACOS(number)"
    "ATAN(number)"
    "CONTEXT"
    "KIND(value)"
    "LOOKUP(cell;search;result)"
    "FIND(cell;range)"
    "COLUMN(reference)"
    "ROW(reference)"
    "REF(text)"
    "RANGEREF(first;second)"
    "EVAL(text)"
    "FV(rate;periods;amount)"
    "PAYMENT(rate;periods;amount)"
    "FVPAY(rate;periods;amount)"
    "PVPAY(rate;periods;amount)"
    "NPER(rate;payment;amount)"
    "NPERGROW(rate;future;amount)"
    "RATE(periods;payment;amount)"
    "GROWTH(periods;future;amount)"
    "PMT(rate;periods;amount)"
  end
end

resource 'STR#' 12274
  strings
    "An operand follows an operand."
    "A sign is not recognised here."
    "Error 3."
    "An operator has no left operand."
    "An operator has no right operand."
    "Error 6."
    "A closing parenthesis is missing."
    "An expression is empty or has too few arguments."
    "A sign has a left operand."
    "Error 10."
    "Error 11."
    "Error 12."
    "A token cannot stand here."
    "There are too many operands or arguments."
    "An operand is missing."
    "A name after an underscore cannot be computed."
    "The formula cannot be read."
    "Memory for the formula cannot be had."
  end
end

resource 'STR#' 12275
  strings
    "A value is of the wrong kind."
    "Error 20."
    "The reference lies outside the sheet, or the name is unknown."
    "There is no area of that name."
    "Division by zero."
    "An argument is out of range, or nothing was found."
    "Error 25."
    "Error 26."
    "There is no financial solution."
    "The formula refers to itself."
    "The reference is of a bad kind, or there is no result."
    "The document does not allow this name or command."
  end
end

# The Undo and Redo items: nothing to undo, nothing to redo, the undo
# prefix and the redo prefix (the action's name follows a prefix).
resource 'STR#' 12277
  strings
    "Can't Undo"
    "Can't Redo"
    "Undo "
    "Redo "
  end
end

# The names of the undoable actions: item n names kind n; item 20 names
# the changes of kind 0 (deleted lines, a column's or row's state).
resource 'STR#' 12278
  strings
    "Typing"
    "Insert"
    "Move"
    "Typing"
    "Format"
    "Styles"
    "Borders"
    "Column Width"
    "Row Height"
    "Selection"
    "Names"
    "Hide"
    "Show"
    "Column Break"
    "Row Break"
    "Sort"
    "Move Cells"
    "Formula"
    "Print Ranges"
    "Delete"
  end
end
