# QZView's texts. The package's base id is 12461: the command list is
# 'STR#' 12461 and the area's resources are counted from 12462.
# The version the about box shows: 4 version bytes, 2 region bytes, the
# short text and the long one.
resource 'vers' 1
  byte 1 0 0x80 0
  be16 0
  pstring "1.0"
  pstring "QZView 1.0, the spreadsheet area of QZ Server"
end

# Notices: 152 the warning before a document of the older kind is converted.
resource 'STR#' 12356
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" "" "" ""
    ""
    "This document was made by an older version of the sheet and will be converted when it is saved."
    "" "" "" "" "" "" "" "" "" "" "" ""
    "Page %1 of %2"
  end
end

resource 'QBNX' 12461 "QZView"
  be16 0 0 0 0
  be16 12461
end

# Messages: 2 the question before a modified sheet closes ("$" the
# sheet's name), 3 to 6 and 7 to 10 the sort keys' titles (rows by
# columns, columns by rows), 11 the first item of the format lists, 12 and 13 the size dialog's, 21 the question on empty print
# ranges, 22 to 24 the prompts of the clipboard options; 17 heads the style
# menu; 38 to 41 the page break items; 42 the title of the fields menu; 50 a host too old for the plug-in; 51
# a host whose version record for the plug-in is newer than it; 52 and 53 the
# questions before linked columns of the other kind are replaced; 32, 33
# and 54 the linked cells' bad reference, replacement and refused variable.
resource 'STR#' 12260
  strings
    ""
    "The sheet \"$\" has changes that were not saved. Save them before it closes?"
    "Sort by column:" "Then by column:" "Then by column:" "Then by column:"
    "Sort by row:" "Then by row:" "Then by row:" "Then by row:"
    "Any"
    "Column width in pixels:"
    "Row height in pixels:"
    "Another cell has this name. Give the name to the current cell?"
    "AaBbCc 123"
    "Font size:"
    "Styles"
    ""
    "The structure has no picture field: the link can only be an expression."
    "The chosen field is not a picture field."
    "Some print ranges hold no cells. Print them as empty pages?"
    "Cut these parts of the selection:"
    "Paste these parts of the copied cells:"
    "Clear these parts of the selection:"
    "Name of the style:" "New style" "A style of that name exists already." "Delete this style?" ""
    "The sheet has no named cells."
    "Formula error"
    "The cell reference is not a cell of the sheet."
    "The cell is linked already. Replace its link?"
    "" ""
    "Undo "
    "Can't Undo"
    "Set Column Page Break" "Remove Column Page Break" "Set Row Page Break" "Remove Row Page Break"
    "Fields" "" "" "Of the style"
    "The cells cannot be pasted: the selection has another shape."
    ""
    "Locked cells cannot be changed."
    "Many cells will be pasted, and the paste cannot be undone. Paste anyway?"
    "This version of QZView needs a newer server."
    "This server expects a newer version of QZView."
    "The linked columns show fields. Replace them by columns linked to arrays?"
    "The linked columns show arrays. Replace them by columns linked to fields?"
    "This variable cannot be linked: a local variable, or one the sheet does not allow."
  end
end

# The colour menus of the dialogs: eight standard colours, then the
# colour picker.
resource 'STR#' 12265
  strings
    "Black" "Blue" "Green" "Cyan" "Red" "Magenta" "Yellow" "White" "Other..."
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

# The lines every SYLK text of the sheet carries after the number
# pictures: the pictures of the date and time formats 1 to 21, so that
# the F records' pictures 19 to 39 name them.
resource 'SYLK' 12000
  text "P;Pdd/mm/yyyy\r"
  text "P;Pdd/mm/yy\r"
  text "P;Pd mmmm yyyy\r"
  text "P;Pd mmm yyyy\r"
  text "P;Pmm/dd/yyyy\r"
  text "P;Pmm/dd/yy\r"
  text "P;Pmmmm d, yyyy\r"
  text "P;Pmmm d, yyyy\r"
  text "P;Pyyyy-mm-dd\r"
  text "P;Pdd.mm.yyyy\r"
  text "P;Pdddd d mmmm yyyy\r"
  text "P;Pmmmm yyyy\r"
  text "P;Pdd/mm/yyyy hh:mm\r"
  text "P;Pmm/dd/yyyy hh:mm\r"
  text "P;Pyyyy-mm-dd hh:mm:ss\r"
  text "P;Pdd/mm/yyyy hh:mm:ss\r"
  text "P;Phh:mm:ss\r"
  text "P;Phh:mm\r"
  text "P;Ph:mm:ss AM/PM\r"
  text "P;Ph:mm AM/PM\r"
  text "P;P[h]:mm:ss\r"
end

# The producers of SYLK texts: a name as the ID record gives it (odd
# items), then what the sheet calls it (even items). The producer's number
# (item + 1) / 2 picks how the pictures of its F records are read: 6 and 7
# write the sheet's own format codes.
resource 'STR#' 12276
  strings
    "" ""
    "" ""
    "" ""
    "" ""
    "" ""
    "QZVIEW" "QZView"
    "" ""
    "" ""
  end
end

# The formula language: the character pairs (typed, as read; none), the
# function names by code with an argument hint (both name lists), and the
# texts of the syntax errors (1 to 18) and run-time errors (19 on).
# The entry view's pop-up: the names menu of a sheet without named cells,
# the fields menu while fields are not offered, and in a form whose
# structure shows no table with fields.
resource 'STR#' 12127
  strings
    "No named cells"
  end
end

resource 'STR#' 12129
  strings
    "Fields are not available"
  end
end

resource 'STR#' 12140
  strings
    "No table with fields"
  end
end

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

# What follows the caret after a function of 'STR#' 12258 is inserted: its
# arguments, so that the caret stands just after the opening parenthesis.
resource 'STR#' 12281
  strings
    "condition;then;else)"
    "a;b)"
    "a;b)"
    ""
    ""
    "a)"
    "value)"
    "value;format)"
    "text;start;count)"
    "text)"
    ""
    "date;days;months;years)"
    ""
    "values)"
    "values)"
    "values)"
    "values)"
    "ranges)"
    "values)"
    "values)"
    ""
    "number)"
    "number;places)"
    "number)"
    "number)"
    "number)"
    ""
    "number)"
    "number)"
    "number)"
    "number)"
    "number)"
    "number)"
    ""
    "value)"
    "cell;search;result)"
    "cell;range)"
    "reference)"
    "reference)"
    "text)"
    "first;second)"
    "text)"
    "rate;periods;amount)"
    "rate;periods;amount)"
    "rate;periods;amount)"
    "rate;periods;amount)"
    "rate;payment;amount)"
    "rate;future;amount)"
    "periods;payment;amount)"
    "periods;future;amount)"
    "rate;periods;amount)"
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

# The colour table of the colour commands: 256 entries, a 6 x 6 x 6 cube
# from white down, then ten steps each of red, green, blue and grey between
# the cube's levels, black last. Head: seed, flags, entry count - 1; each
# entry: its index, then red, green and blue in 16 bits.
resource 'clut' 9000
  be32 0
  be16 0 255
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0xFFFF 0xFFFF 0xCCCC
  be16 2 0xFFFF 0xFFFF 0x9999
  be16 3 0xFFFF 0xFFFF 0x6666
  be16 4 0xFFFF 0xFFFF 0x3333
  be16 5 0xFFFF 0xFFFF 0x0000
  be16 6 0xFFFF 0xCCCC 0xFFFF
  be16 7 0xFFFF 0xCCCC 0xCCCC
  be16 8 0xFFFF 0xCCCC 0x9999
  be16 9 0xFFFF 0xCCCC 0x6666
  be16 10 0xFFFF 0xCCCC 0x3333
  be16 11 0xFFFF 0xCCCC 0x0000
  be16 12 0xFFFF 0x9999 0xFFFF
  be16 13 0xFFFF 0x9999 0xCCCC
  be16 14 0xFFFF 0x9999 0x9999
  be16 15 0xFFFF 0x9999 0x6666
  be16 16 0xFFFF 0x9999 0x3333
  be16 17 0xFFFF 0x9999 0x0000
  be16 18 0xFFFF 0x6666 0xFFFF
  be16 19 0xFFFF 0x6666 0xCCCC
  be16 20 0xFFFF 0x6666 0x9999
  be16 21 0xFFFF 0x6666 0x6666
  be16 22 0xFFFF 0x6666 0x3333
  be16 23 0xFFFF 0x6666 0x0000
  be16 24 0xFFFF 0x3333 0xFFFF
  be16 25 0xFFFF 0x3333 0xCCCC
  be16 26 0xFFFF 0x3333 0x9999
  be16 27 0xFFFF 0x3333 0x6666
  be16 28 0xFFFF 0x3333 0x3333
  be16 29 0xFFFF 0x3333 0x0000
  be16 30 0xFFFF 0x0000 0xFFFF
  be16 31 0xFFFF 0x0000 0xCCCC
  be16 32 0xFFFF 0x0000 0x9999
  be16 33 0xFFFF 0x0000 0x6666
  be16 34 0xFFFF 0x0000 0x3333
  be16 35 0xFFFF 0x0000 0x0000
  be16 36 0xCCCC 0xFFFF 0xFFFF
  be16 37 0xCCCC 0xFFFF 0xCCCC
  be16 38 0xCCCC 0xFFFF 0x9999
  be16 39 0xCCCC 0xFFFF 0x6666
  be16 40 0xCCCC 0xFFFF 0x3333
  be16 41 0xCCCC 0xFFFF 0x0000
  be16 42 0xCCCC 0xCCCC 0xFFFF
  be16 43 0xCCCC 0xCCCC 0xCCCC
  be16 44 0xCCCC 0xCCCC 0x9999
  be16 45 0xCCCC 0xCCCC 0x6666
  be16 46 0xCCCC 0xCCCC 0x3333
  be16 47 0xCCCC 0xCCCC 0x0000
  be16 48 0xCCCC 0x9999 0xFFFF
  be16 49 0xCCCC 0x9999 0xCCCC
  be16 50 0xCCCC 0x9999 0x9999
  be16 51 0xCCCC 0x9999 0x6666
  be16 52 0xCCCC 0x9999 0x3333
  be16 53 0xCCCC 0x9999 0x0000
  be16 54 0xCCCC 0x6666 0xFFFF
  be16 55 0xCCCC 0x6666 0xCCCC
  be16 56 0xCCCC 0x6666 0x9999
  be16 57 0xCCCC 0x6666 0x6666
  be16 58 0xCCCC 0x6666 0x3333
  be16 59 0xCCCC 0x6666 0x0000
  be16 60 0xCCCC 0x3333 0xFFFF
  be16 61 0xCCCC 0x3333 0xCCCC
  be16 62 0xCCCC 0x3333 0x9999
  be16 63 0xCCCC 0x3333 0x6666
  be16 64 0xCCCC 0x3333 0x3333
  be16 65 0xCCCC 0x3333 0x0000
  be16 66 0xCCCC 0x0000 0xFFFF
  be16 67 0xCCCC 0x0000 0xCCCC
  be16 68 0xCCCC 0x0000 0x9999
  be16 69 0xCCCC 0x0000 0x6666
  be16 70 0xCCCC 0x0000 0x3333
  be16 71 0xCCCC 0x0000 0x0000
  be16 72 0x9999 0xFFFF 0xFFFF
  be16 73 0x9999 0xFFFF 0xCCCC
  be16 74 0x9999 0xFFFF 0x9999
  be16 75 0x9999 0xFFFF 0x6666
  be16 76 0x9999 0xFFFF 0x3333
  be16 77 0x9999 0xFFFF 0x0000
  be16 78 0x9999 0xCCCC 0xFFFF
  be16 79 0x9999 0xCCCC 0xCCCC
  be16 80 0x9999 0xCCCC 0x9999
  be16 81 0x9999 0xCCCC 0x6666
  be16 82 0x9999 0xCCCC 0x3333
  be16 83 0x9999 0xCCCC 0x0000
  be16 84 0x9999 0x9999 0xFFFF
  be16 85 0x9999 0x9999 0xCCCC
  be16 86 0x9999 0x9999 0x9999
  be16 87 0x9999 0x9999 0x6666
  be16 88 0x9999 0x9999 0x3333
  be16 89 0x9999 0x9999 0x0000
  be16 90 0x9999 0x6666 0xFFFF
  be16 91 0x9999 0x6666 0xCCCC
  be16 92 0x9999 0x6666 0x9999
  be16 93 0x9999 0x6666 0x6666
  be16 94 0x9999 0x6666 0x3333
  be16 95 0x9999 0x6666 0x0000
  be16 96 0x9999 0x3333 0xFFFF
  be16 97 0x9999 0x3333 0xCCCC
  be16 98 0x9999 0x3333 0x9999
  be16 99 0x9999 0x3333 0x6666
  be16 100 0x9999 0x3333 0x3333
  be16 101 0x9999 0x3333 0x0000
  be16 102 0x9999 0x0000 0xFFFF
  be16 103 0x9999 0x0000 0xCCCC
  be16 104 0x9999 0x0000 0x9999
  be16 105 0x9999 0x0000 0x6666
  be16 106 0x9999 0x0000 0x3333
  be16 107 0x9999 0x0000 0x0000
  be16 108 0x6666 0xFFFF 0xFFFF
  be16 109 0x6666 0xFFFF 0xCCCC
  be16 110 0x6666 0xFFFF 0x9999
  be16 111 0x6666 0xFFFF 0x6666
  be16 112 0x6666 0xFFFF 0x3333
  be16 113 0x6666 0xFFFF 0x0000
  be16 114 0x6666 0xCCCC 0xFFFF
  be16 115 0x6666 0xCCCC 0xCCCC
  be16 116 0x6666 0xCCCC 0x9999
  be16 117 0x6666 0xCCCC 0x6666
  be16 118 0x6666 0xCCCC 0x3333
  be16 119 0x6666 0xCCCC 0x0000
  be16 120 0x6666 0x9999 0xFFFF
  be16 121 0x6666 0x9999 0xCCCC
  be16 122 0x6666 0x9999 0x9999
  be16 123 0x6666 0x9999 0x6666
  be16 124 0x6666 0x9999 0x3333
  be16 125 0x6666 0x9999 0x0000
  be16 126 0x6666 0x6666 0xFFFF
  be16 127 0x6666 0x6666 0xCCCC
  be16 128 0x6666 0x6666 0x9999
  be16 129 0x6666 0x6666 0x6666
  be16 130 0x6666 0x6666 0x3333
  be16 131 0x6666 0x6666 0x0000
  be16 132 0x6666 0x3333 0xFFFF
  be16 133 0x6666 0x3333 0xCCCC
  be16 134 0x6666 0x3333 0x9999
  be16 135 0x6666 0x3333 0x6666
  be16 136 0x6666 0x3333 0x3333
  be16 137 0x6666 0x3333 0x0000
  be16 138 0x6666 0x0000 0xFFFF
  be16 139 0x6666 0x0000 0xCCCC
  be16 140 0x6666 0x0000 0x9999
  be16 141 0x6666 0x0000 0x6666
  be16 142 0x6666 0x0000 0x3333
  be16 143 0x6666 0x0000 0x0000
  be16 144 0x3333 0xFFFF 0xFFFF
  be16 145 0x3333 0xFFFF 0xCCCC
  be16 146 0x3333 0xFFFF 0x9999
  be16 147 0x3333 0xFFFF 0x6666
  be16 148 0x3333 0xFFFF 0x3333
  be16 149 0x3333 0xFFFF 0x0000
  be16 150 0x3333 0xCCCC 0xFFFF
  be16 151 0x3333 0xCCCC 0xCCCC
  be16 152 0x3333 0xCCCC 0x9999
  be16 153 0x3333 0xCCCC 0x6666
  be16 154 0x3333 0xCCCC 0x3333
  be16 155 0x3333 0xCCCC 0x0000
  be16 156 0x3333 0x9999 0xFFFF
  be16 157 0x3333 0x9999 0xCCCC
  be16 158 0x3333 0x9999 0x9999
  be16 159 0x3333 0x9999 0x6666
  be16 160 0x3333 0x9999 0x3333
  be16 161 0x3333 0x9999 0x0000
  be16 162 0x3333 0x6666 0xFFFF
  be16 163 0x3333 0x6666 0xCCCC
  be16 164 0x3333 0x6666 0x9999
  be16 165 0x3333 0x6666 0x6666
  be16 166 0x3333 0x6666 0x3333
  be16 167 0x3333 0x6666 0x0000
  be16 168 0x3333 0x3333 0xFFFF
  be16 169 0x3333 0x3333 0xCCCC
  be16 170 0x3333 0x3333 0x9999
  be16 171 0x3333 0x3333 0x6666
  be16 172 0x3333 0x3333 0x3333
  be16 173 0x3333 0x3333 0x0000
  be16 174 0x3333 0x0000 0xFFFF
  be16 175 0x3333 0x0000 0xCCCC
  be16 176 0x3333 0x0000 0x9999
  be16 177 0x3333 0x0000 0x6666
  be16 178 0x3333 0x0000 0x3333
  be16 179 0x3333 0x0000 0x0000
  be16 180 0x0000 0xFFFF 0xFFFF
  be16 181 0x0000 0xFFFF 0xCCCC
  be16 182 0x0000 0xFFFF 0x9999
  be16 183 0x0000 0xFFFF 0x6666
  be16 184 0x0000 0xFFFF 0x3333
  be16 185 0x0000 0xFFFF 0x0000
  be16 186 0x0000 0xCCCC 0xFFFF
  be16 187 0x0000 0xCCCC 0xCCCC
  be16 188 0x0000 0xCCCC 0x9999
  be16 189 0x0000 0xCCCC 0x6666
  be16 190 0x0000 0xCCCC 0x3333
  be16 191 0x0000 0xCCCC 0x0000
  be16 192 0x0000 0x9999 0xFFFF
  be16 193 0x0000 0x9999 0xCCCC
  be16 194 0x0000 0x9999 0x9999
  be16 195 0x0000 0x9999 0x6666
  be16 196 0x0000 0x9999 0x3333
  be16 197 0x0000 0x9999 0x0000
  be16 198 0x0000 0x6666 0xFFFF
  be16 199 0x0000 0x6666 0xCCCC
  be16 200 0x0000 0x6666 0x9999
  be16 201 0x0000 0x6666 0x6666
  be16 202 0x0000 0x6666 0x3333
  be16 203 0x0000 0x6666 0x0000
  be16 204 0x0000 0x3333 0xFFFF
  be16 205 0x0000 0x3333 0xCCCC
  be16 206 0x0000 0x3333 0x9999
  be16 207 0x0000 0x3333 0x6666
  be16 208 0x0000 0x3333 0x3333
  be16 209 0x0000 0x3333 0x0000
  be16 210 0x0000 0x0000 0xFFFF
  be16 211 0x0000 0x0000 0xCCCC
  be16 212 0x0000 0x0000 0x9999
  be16 213 0x0000 0x0000 0x6666
  be16 214 0x0000 0x0000 0x3333
  be16 215 0xEEEE 0x0000 0x0000
  be16 216 0xDDDD 0x0000 0x0000
  be16 217 0xBBBB 0x0000 0x0000
  be16 218 0xAAAA 0x0000 0x0000
  be16 219 0x8888 0x0000 0x0000
  be16 220 0x7777 0x0000 0x0000
  be16 221 0x5555 0x0000 0x0000
  be16 222 0x4444 0x0000 0x0000
  be16 223 0x2222 0x0000 0x0000
  be16 224 0x1111 0x0000 0x0000
  be16 225 0x0000 0xEEEE 0x0000
  be16 226 0x0000 0xDDDD 0x0000
  be16 227 0x0000 0xBBBB 0x0000
  be16 228 0x0000 0xAAAA 0x0000
  be16 229 0x0000 0x8888 0x0000
  be16 230 0x0000 0x7777 0x0000
  be16 231 0x0000 0x5555 0x0000
  be16 232 0x0000 0x4444 0x0000
  be16 233 0x0000 0x2222 0x0000
  be16 234 0x0000 0x1111 0x0000
  be16 235 0x0000 0x0000 0xEEEE
  be16 236 0x0000 0x0000 0xDDDD
  be16 237 0x0000 0x0000 0xBBBB
  be16 238 0x0000 0x0000 0xAAAA
  be16 239 0x0000 0x0000 0x8888
  be16 240 0x0000 0x0000 0x7777
  be16 241 0x0000 0x0000 0x5555
  be16 242 0x0000 0x0000 0x4444
  be16 243 0x0000 0x0000 0x2222
  be16 244 0x0000 0x0000 0x1111
  be16 245 0xEEEE 0xEEEE 0xEEEE
  be16 246 0xDDDD 0xDDDD 0xDDDD
  be16 247 0xBBBB 0xBBBB 0xBBBB
  be16 248 0xAAAA 0xAAAA 0xAAAA
  be16 249 0x8888 0x8888 0x8888
  be16 250 0x7777 0x7777 0x7777
  be16 251 0x5555 0x5555 0x5555
  be16 252 0x4444 0x4444 0x4444
  be16 253 0x2222 0x2222 0x2222
  be16 254 0x1111 0x1111 0x1111
  be16 255 0x0000 0x0000 0x0000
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

# The cursors over pictures on the sheet: 16 data rows, 16 mask rows, the
# hot spot (v, h), big-endian.

# 9001: move: four arrows
resource 'CURS' 9001 purgeable
  be16 0x0000 0x0100 0x0380 0x0540 0x0920 0x1110 0x2108 0x7FFC
  be16 0x2108 0x1110 0x0920 0x0540 0x0380 0x0100 0x0000 0x0000
  be16 0x0380 0x07C0 0x0FE0 0x1FF0 0x3FF8 0x7FFC 0xFFFE 0xFFFE  # mask
  be16 0xFFFE 0x7FFC 0x3FF8 0x1FF0 0x0FE0 0x07C0 0x0380 0x0000
  be16 7 7  # hot spot
end

# 9003: resize sideways
resource 'CURS' 9003 purgeable
  be16 0x0000 0x0000 0x0000 0x0000 0x0820 0x1010 0x2008 0x7FFC
  be16 0x2008 0x1010 0x0820 0x0000 0x0000 0x0000 0x0000 0x0000
  be16 0x0000 0x0000 0x0000 0x1C70 0x3C78 0x7C7C 0xFFFE 0xFFFE  # mask
  be16 0xFFFE 0x7C7C 0x3C78 0x1C70 0x0000 0x0000 0x0000 0x0000
  be16 7 7  # hot spot
end

# 9004: resize up and down
resource 'CURS' 9004 purgeable
  be16 0x0000 0x0100 0x0380 0x0540 0x0920 0x0100 0x0100 0x0100
  be16 0x0100 0x0100 0x0920 0x0540 0x0380 0x0100 0x0000 0x0000
  be16 0x0380 0x07C0 0x0FE0 0x1FF0 0x1FF0 0x1FF0 0x0380 0x0380  # mask
  be16 0x0380 0x1FF0 0x1FF0 0x1FF0 0x0FE0 0x07C0 0x0380 0x0000
  be16 7 7  # hot spot
end

# 9005: resize from the top-left or bottom-right corner
resource 'CURS' 9005 purgeable
  be16 0x0000 0x0000 0x3C00 0x3000 0x2800 0x2400 0x0200 0x0100
  be16 0x0080 0x0048 0x0028 0x0018 0x0078 0x0000 0x0000 0x0000
  be16 0x0000 0x7E00 0x7E00 0x7E00 0x7E00 0x7F00 0x7F80 0x07C0  # mask
  be16 0x03FC 0x01FC 0x00FC 0x00FC 0x00FC 0x00FC 0x0000 0x0000
  be16 7 7  # hot spot
end

# 9006: resize from the top-right or bottom-left corner
resource 'CURS' 9006 purgeable
  be16 0x0000 0x0000 0x0078 0x0018 0x0028 0x0048 0x0080 0x0100
  be16 0x0200 0x2400 0x2800 0x3000 0x3C00 0x0000 0x0000 0x0000
  be16 0x0000 0x00FC 0x00FC 0x00FC 0x00FC 0x01FC 0x03FC 0x07C0  # mask
  be16 0x7F80 0x7F00 0x7E00 0x7E00 0x7E00 0x7E00 0x0000 0x0000
  be16 7 7  # hot spot
end

# The style and search dialogs' menus: 12262 the date and time formats 1 to
# 21, 12266 the font sizes (the last one asks), 12267 the three default sets,
# 12270 the search pages, 12271 the picture display modes 1 to 6, 12272 the
# style dialogs' pages; 12265, the colours, is above.
resource 'STR#' 12262
  strings
    "dd/mm/yyyy" "dd/mm/yy" "d mmmm yyyy" "d mmm yyyy" "mm/dd/yyyy" "mm/dd/yy" "mmmm d, yyyy"
    "mmm d, yyyy" "yyyy-mm-dd" "dd.mm.yyyy" "dddd d mmmm yyyy" "mmmm yyyy" "dd/mm/yyyy hh:mm"
    "mm/dd/yyyy hh:mm" "yyyy-mm-dd hh:mm:ss" "dd/mm/yyyy hh:mm:ss" "hh:mm:ss" "hh:mm" "h:mm:ss AM/PM"
    "h:mm AM/PM" "[h]:mm:ss"
  end
end

resource 'STR#' 12266
  strings
    "9" "10" "12" "14" "18" "24" "36" "Other..."
  end
end

resource 'STR#' 12267
  strings
    "Cells" "Headers" "Printing"
  end
end

resource 'STR#' 12270
  strings
    "Text" "Attributes"
  end
end

resource 'STR#' 12271
  strings
    "Natural size" "Centred" "Tiled" "Scaled proportionally" "Scaled to fit" "Scaled proportionally and centred"
  end
end

resource 'STR#' 12272
  strings
    "Font" "Alignment" "Formats"
  end
end

# The preview's zooms: each text starts with the percent; item 5 is 100.
resource 'STR#' 12273
  strings
    "25 %" "50 %" "66 %" "75 %" "100 %" "125 %" "150 %" "200 %" "400 %"
  end
end

# The pages of the picture link dialog.
resource 'STR#' 11003
  strings
    "Field" "Expression"
  end
end
