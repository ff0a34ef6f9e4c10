# The word processor's texts for attributes, undo steps and descriptions,
# numbered from the package's base 12100.

# Attribute names: item code + 1 (codes 17 to 31 and 46 to 63 have none).
resource 'STR#' 12101
  strings
    "Bold" "Italic" "Shadow" "Strike-through" "Underline" "Vertical position" "Capitals" "Font"
    "Size" "Text colour" "Background colour" "Strike-through colour" "Underline colour" "Shadow colour"
    "Reference style" "Style sheet" "Reserved attribute"
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Alignment" "Line spacing" "Bullet" "Left indent" "First-line indent" "Right indent"
    "Paragraph background" "Border colour" "Border style" "Left border" "Right border" "Top border"
    "Bottom border" "Border spacing"
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Tab stop"
  end
end

# Objects drawn by the layout: item kind - 15999.
resource 'STR#' 12102
  strings
    "Tab" "Picture"
  end
end

# Objects with a text of their own: item kind - 23999.
resource 'STR#' 12103
  strings
    "Page number" "Expression" "Soft hyphen" "Column break" "Page break" "Date and time" "Hyperlink"
    "HTML expression" "RTF expression"
  end
end

# Undo and redo: 3 and 4 when there is nothing to undo or redo, then the
# names of the steps by kind.
resource 'STR#' 12104
  strings
    "Undo" "Redo" "Cannot undo" "Cannot redo" "Typing" "Clear" "Paste" "Borders" "Change case"
    "Tab stops" "Freeze references" "Refresh reference" "Paragraph format" "Replace all"
    "Freeze all references" "Replace style sheets" "Format"
  end
end

# The status labels of the line, the column and the page.
resource 'STR#' 12105
  strings
    "Line" "Column" "Page"
  end
end

# Underline styles: item style + 1.
resource 'STR#' 12109
  strings
    "No underline" "Underline" "Underline words" "Double underline" "Dotted underline"
  end
end

# Words of the descriptions of attributes and tab stops: samples (1, 2),
# negations (3, 4), separators (5, 6), capitals and positions (7 to 10),
# the file names of the user and exclusion dictionaries in the structure
# file's folder (11, 12), the labels of page and column breaks (13, 14),
# the tab stop words (15, 16, 20 to 25), the headings (18, 19), the two
# titles of the freeze-references command (33 with a selection, 34 without),
# the name of the page number that marks of older documents begin with, up
# to its parenthesis (27), the text of an area too small to edit in place
# (28), the folder of the default templates of a server's client (35), and
# the own window button's title in the form (36) and in that window (37).
resource 'STR#' 12110
  strings
    "The quick brown fox jumps over the lazy dog."
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs."
    "Not " "No " ": " ", " "Small capitals" "All capitals" "Superscript" "Subscript"
    "QZWrite Words.txt" "QZWrite Exclusions.txt" "Page Break" "Column Break" "Tab" "Leader" "" "Characters:" "Paragraphs:" "Tab stops:"
    "Left" "Centred" "Right" "Decimal" "Bar"
    "" "Page number(" "Click to edit the text in its own window" "" "" "" ""
    "Freeze Selected References" "Freeze All References"
    "QZWrite Templates"
    "Edit in Window" "Back to the Form"
  end
end

# The names of the units of lengths, ending their display formats: item
# unit + 1 (centimetres, inches, pixels).
resource 'STR#' 12114
  strings
    " cm" " in" " px"
  end
end

# Style sheets: the standard style sheet's name, then the start of the
# names new style sheets are given.
resource 'STR#' 12112
  strings
    "Normal" "Style "
  end
end

# Alignments: item value + 1.
resource 'STR#' 12113
  strings
    "Left" "Centred" "Right" "Justified"
  end
end

# The colours of the palette, in its order.
resource 'STR#' 12117
  strings
    "None" "White" "Light grey" "Grey" "Dark grey" "Black" "Red" "Orange" "Yellow" "Green" "Blue"
    "Violet" "Pale red" "Pale orange" "Pale yellow" "Pale green" "Pale blue" "Pale violet"
  end
end

# Border styles: item style + 1.
resource 'STR#' 12118
  strings
    "Single, 1 pixel" "Single, 2 pixels" "Single, 3 pixels" "Dotted, 1 pixel" "Dotted, 2 pixels"
    "Dotted, 3 pixels" "Double, 3 pixels" "Double, 4 pixels" "Double, 6 pixels"
    "Thick and thin, 4 pixels" "Dashed, 1 pixel" "Dash and dot, 1 pixel"
  end
end

# Bullets: none, then the squares, circles and other marks of the symbol
# font, then any other character (chosen in the symbol font).
resource 'STR#' 12121
  strings
    "None" "Black square" "White square" "Black circle" "White circle" "Diamond" "Cross" "Other..."
  end
end

# The column counts the columns dialog offers: item n for n columns.
resource 'STR#' 12123
  strings
    "1" "2" "3" "4" "5" "6" "7" "8" "9" "10"
  end
end

# The line and text colour pop-ups' items 1 to 12, then the background
# pop-ups' (item 11 no colour, item 12 the colour dialog).
resource 'STR#' 12320
  strings
    "Red" "Orange" "Yellow" "Green" "Blue" "Violet" "White" "Light grey" "Grey" "Dark grey" "Black" "Other..."
  end
end

resource 'STR#' 12321
  strings
    "Pale red" "Pale orange" "Pale yellow" "Pale green" "Pale blue" "Pale violet" "White" "Light grey" "Grey"
    "Dark grey" "None" "Other..."
  end
end

# The tab selector's pop-up list: the tab kinds in the selector's order
# (left, centred, right, decimal, bar).
resource 'STR#' 12129
  strings
    "Left Tab" "Centred Tab" "Right Tab" "Decimal Tab" "Bar Tab"
  end
end

# Fields: the opening and closing brackets of references (1, 2), the labels
# of page numbers (3), dates and times (4) and page counts (5), of the
# hyperlink kinds method, URL and document (6 to 8), and of HTML and RTF
# expressions (9, 10).
resource 'STR#' 12116
  strings
    "[" "]" "Page number" "Date and time" "Number of pages" "Method" "URL" "Document" "HTML" "RTF"
  end
end

# Weekday names from Sunday, for numbers written as weekdays.
resource 'STR#' 12218
  strings
    "Sunday" "Monday" "Tuesday" "Wednesday" "Thursday" "Friday" "Saturday"
  end
end

# Month names from January, for numbers written as months.
resource 'STR#' 12219
  strings
    "January" "February" "March" "April" "May" "June" "July" "August" "September" "October"
    "November" "December"
  end
end

# The font sizes the font dialog offers, one number an item.
resource 'STR#' 12224
  strings
    "8" "9" "10" "11" "12" "14" "16" "18" "20" "24" "28" "32" "36" "48" "60" "72"
  end
end

# The colour pop-ups of the font dialog, by item: the line and text
# colours, the backgrounds, the underline and strike-out colours (item 11
# the text's own), the shadows; the last item of each opens the colour
# dialog.
resource 'STR#' 12330
  strings
    "Red" "Orange" "Yellow" "Green" "Blue" "Violet" "White" "Light grey" "Grey" "Dark grey" "Black" "Other..."
  end
end
resource 'STR#' 12331
  strings
    "Pale red" "Pale orange" "Pale yellow" "Pale green" "Pale blue" "Pale violet" "White" "Light grey" "Grey"
    "Dark grey" "None" "Other..."
  end
end
resource 'STR#' 12332
  strings
    "Red" "Orange" "Yellow" "Green" "Blue" "Violet" "White" "Light grey" "Grey" "Dark grey" "Text colour"
    "Other..."
  end
end
resource 'STR#' 12333
  strings
    "Light grey" "Grey" "Dark grey" "Other..."
  end
end

# The pages of the style sheet dialogs' tab control.
resource 'STR#' 12212
  strings
    "Style Sheet"
  end
end

# What a style sheet applies to: item 1 characters only, item 2 characters
# and paragraphs.
resource 'STR#' 12220
  strings
    "Characters" "Characters and paragraphs"
  end
end

# The units of lengths the document preferences offer: item unit + 1.
resource 'STR#' 12108
  strings
    "Centimetres" "Inches" "Pixels"
  end
end

# The pages of the document preferences' tab control.
resource 'STR#' 12211
  strings
    "Document"
  end
end

# The side of the first page: item 1 a right-hand page, item 2 a left-hand
# page.
resource 'STR#' 12221
  strings
    "Right page" "Left page"
  end
end

# The number styles of page numbers: item style + 1.
resource 'STR#' 12107
  strings
    "1, 2, 3" "a, b, c" "A, B, C" "i, ii, iii" "I, II, III"
  end
end

# What a page-number object shows: the page's number, or the page count.
resource 'STR#' 12222
  strings
    "Page number" "Page count"
  end
end

# The first items of the date and time lists: no date, no time.
resource 'STR#' 12360
  strings
    "No date" "No time"
  end
end

# The table dialog: its pages (base + 113), the column pop-up's word (+ 114),
# the columns' alignments (+ 115), the number styles (+ 116) and the kinds
# of row (+ 117).
resource 'STR#' 12213
  strings
    "Rows" "Columns"
  end
end
resource 'STR#' 12214
  strings
    "Column "
  end
end
resource 'STR#' 12215
  strings
    "Left" "Centre" "Right" "Decimal"
  end
end
resource 'STR#' 12216
  strings
    "1, 2, 3" "a, b, c" "A, B, C" "i, ii, iii" "I, II, III" "Weekdays" "Months"
  end
end
resource 'STR#' 12217
  strings
    "First row" "Even rows" "Odd rows" "Last row"
  end
end

# The print preview's zoom items: each begins with its percent; the pop-up
# opens on item 5.
resource 'STR#' 12125
  strings
    "10 %" "25 %" "50 %" "75 %" "100 %" "150 %" "200 %" "400 %"
  end
end

# The picture dialogs' drawing modes: item n is mode n.
resource 'STR#' 12223
  strings
    "As it is" "Centred" "Tiled" "Proportional" "Stretched" "Proportional and centred"
  end
end

# What the paste-picture dialog shows for its choice: the picture in the
# text, on the page in front of the text, on the page behind it (a page of
# 48 by 60 with lines of text).
resource 'PICT' 12104 "Picture in the text" purgeable
  be16 103
  be16 0 0 60 48
  byte 0x11 0x01
  byte 0x30
  be16 2 2 58 46
  byte 0x20
  be16 10 8 10 40
  byte 0x20
  be16 16 8 16 40
  byte 0x20
  be16 22 8 22 20
  byte 0x20
  be16 28 8 28 20
  byte 0x20
  be16 34 8 34 20
  byte 0x20
  be16 40 8 40 40
  byte 0x20
  be16 46 8 46 40
  byte 0x20
  be16 52 8 52 40
  byte 0x31
  be16 20 24 36 40
  byte 0xFF
end

resource 'PICT' 12105 "Picture on the page, in front" purgeable
  be16 103
  be16 0 0 60 48
  byte 0x11 0x01
  byte 0x30
  be16 2 2 58 46
  byte 0x20
  be16 10 8 10 40
  byte 0x20
  be16 16 8 16 40
  byte 0x20
  be16 22 8 22 40
  byte 0x20
  be16 28 8 28 40
  byte 0x20
  be16 34 8 34 40
  byte 0x20
  be16 40 8 40 40
  byte 0x20
  be16 46 8 46 40
  byte 0x20
  be16 52 8 52 40
  byte 0x31
  be16 18 14 38 34
  byte 0xFF
end

resource 'PICT' 12106 "Picture on the page, behind" purgeable
  be16 103
  be16 0 0 60 48
  byte 0x11 0x01
  byte 0x30
  be16 2 2 58 46
  byte 0x30
  be16 18 14 38 34
  byte 0x20
  be16 10 8 10 40
  byte 0x20
  be16 16 8 16 40
  byte 0x20
  be16 22 8 22 40
  byte 0x20
  be16 28 8 28 40
  byte 0x20
  be16 34 8 34 40
  byte 0x20
  be16 40 8 40 40
  byte 0x20
  be16 46 8 46 40
  byte 0x20
  be16 52 8 52 40
  byte 0xFF
end
