# QZWrite's texts, preferences template and default tables.

# Messages: 1 the package's title, 2 when the undo steps were dropped for
# lack of memory, 3 to 6 of the speller library (the check is over, options
# refused, library unusable, main dictionary not opened) and 7 (no memory
# for a check), 8 and 9 when a file does not open (damaged, not of its
# kind), 10 for a mail merge without records, 11 when the server refuses the
# default template, 16 after the offscreen areas were closed at the end of the
# first process, 17 when the server's resources ask for a newer plug-in, 18
# when the stack is too short for a callback method, 19 when a table's fixed
# columns are wider than the text.
resource 'STR#' 12106
  strings
    "There is not enough memory to complete the operation."
    "There is not enough memory to undo your changes any more."
    "The spelling check is complete."
    "The speller library refused its options."
    "The speller library cannot be used: it lacks an entry point."
    "The main dictionary could not be opened."
    "There is not enough memory to check the spelling."
    "The document is damaged."
    "The file is not a document of this kind."
    "There are no records to print."
    "The template could not be stored on the server."
    "Save the changes to the document first?"
    "The area's default template exists already. Replace it?"
    "The default template could not be saved."
    ""
    "The word-processor areas without a form were closed."
    "This server expects a newer version of QZWrite."
    "Not enough stack to call the method."
    "The fixed column widths are wider than the text."
  end
end

# Messages shown before the package exists: 14 when the server is too old.
resource 'STR#' 12006
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" ""
    "This version of QZWrite needs a newer server."
  end
end

# Errors 1000 to 1100 of the language commands: error n is string n - 999.
resource 'STR#' 12122
  strings
    "Error 1000" "Error 1001" "Error 1002" "Error 1003" "Error 1004" "Error 1005" "Error 1006"
    "Error 1007" "Error 1008" "Error 1009" "Error 1010" "Error 1011" "The file could not be written." "Error 1013"
    "Error 1014" "The data is not a valid document." "Unknown menu code." "No handle was given."
    "Error 1018" "Error 1019" "Error 1020" "Error 1021" "This is not an area of the word processor."
    "Error 1023" "More than 32000 characters were asked for." "Error 1025" "Error 1026" "Error 1027"
    "The selection asked for does not exist." "Error 1029" "Error 1030" "Error 1031"
    "The handle holds no document of the word processor." "Error 1033"
    "No picture is selected." "The size is outside the page." "The position is outside the page."
    "Error 1037" "Bad style sheet number or name." "Error 1039" "Error 1040" "Not enough memory."
    "Error 1042" "Error 1043" "Bad event number." "Error 1045" "Error 1046" "Bad table or field number."
    "Error 1048" "Error 1049" "Error 1050" "The file cannot be found or opened." "Error 1052"
    "Error 1053" "Bad date format." "The value is out of range." "The second value is out of range."
    "The third value is out of range." "Error 1058" "Error 1059" "A subtable field cannot be referenced."
    "Error 1061" "Error 1062" "Error 1063" "Error 1064" "No picture handle was given."
    "More than 255 tabs." "The tab position is outside the paragraph." "The tab kind is outside 0 to 5."
    "A BLOB field cannot be referenced." "Error 1070" "Error 1071" "No soft hyphen next to the caret."
    "Error 1073" "No handle was given." "Bad attribute code." "The attribute value is out of range."
    "Font not found." "Bad style sheet number." "Unknown or read-only settings selector."
    "The settings value is out of range." "A record of the mail merge could not be loaded."
    "Bad page number for a picture." "Bad page-picture number." "Bad tab number."
    "The page-number format is out of range." "Bad page number." "Bad column number."
    "The column holds fewer lines." "Unknown option number." "Unknown information selector."
    "The header or footer does not exist." "The menu command could not be run." "Error 1093"
    "The style sheet cannot be deleted." "Error 1095" "Error 1096" "The document was read with a remark."
    "Error 1098" "Error 1099" "The document was read with a remark."
  end
end

# What the Prefs file beside the structure keeps: the message list and every
# print-parameter set. Version 1.
resource 'XPRF' 12100 "QZWrite"
  be32 1
  be16 2
  be32 'STR#'
  be16 12106 12106
  be32 'XPPR'
  be16 -1 0
end

# Default paper of a print record that has none, in hundredths of a
# millimetre: width and height (A4), then the left, top, right and bottom
# page-setup margins.
resource 'XPPR' 12100
  be32 21000 29700 2000 2000 2000 2000
end

# Language codes of the language dialog: a count, then the codes (the
# system's language identifiers, as a new document takes the system's);
# code n goes with name n of list 12115.
resource 'LGCD' 12100
  be16 8
  be16 1033 2057 1036 1031 1034 1040 1043 2070
end

# The language dialog's names, in the order of the codes above.
resource 'STR#' 12115
  strings
    "English (United States)"
    "English (United Kingdom)"
    "French"
    "German"
    "Spanish"
    "Italian"
    "Dutch"
    "Portuguese"
  end
end

# The version the about box shows: 4 version bytes, 2 region bytes, the
# short text and the long one.
resource 'vers' 1
  byte 6 0x60 0x80 0
  be16 0
  pstring "6.6"
  pstring "QZWrite 6.6, the word-processor area of QZ Server"
end

# Array templates of the new-array dialog: two values, then eight groups of
# a count and its items (two 32-bit values each).
resource 'ARAY' 12100 "Simple"
  be16 0
  be16 2 3
  be16 1
  be32 1 1
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
end

# The area's save dialog (its types) and open dialog.
resource 'FPUT' 12100 "Save document"
  be16 0 0 0
  hex 11536176652074686520646f63756d656e740000000000000000000000000000
  be16 1 5
  hex 10515a577269746520646f63756d656e74000000000000000000000000000000
  be32 'QWR7' 0 0
  hex 10515a57726974652074656d706c617465000000000000000000000000000000
  be32 'QWT7' 0 0
  hex 0454657874000000000000000000000000000000000000000000000000000000
  be32 'ASCW' 0 0
  hex 0c556e69636f6465207465787400000000000000000000000000000000000000
  be32 'ASCU' 0 0
  hex 0948544d4c207061676500000000000000000000000000000000000000000000
  be32 'HTML' 0 0
end
resource 'FGET' 12100 "Open document"
  be16 0 0 0
  hex 0f4f70656e206120646f63756d656e7400000000000000000000000000000000
  be16 1 4
  hex 10515a577269746520646f63756d656e74000000000000000000000000000000
  be32 'QWR7'
  be16 2
  be32 'QWT7'
  be32 'QWR6'
  hex 0454657874000000000000000000000000000000000000000000000000000000
  be32 'TEXT'
  be16 0
  hex 0948544d4c207061676500000000000000000000000000000000000000000000
  be32 'HTML'
  be16 2
  be32 'HTM '
  be32 'SHTM'
  hex 09416c6c2066696c657300000000000000000000000000000000000000000000
  be32 '????'
  be16 0
end

# The open dialog of the style sheets' import (base + 3): stored documents
# and templates, or any file (its own type decides).
resource 'FGET' 12103 "Import style sheets"
  be16 0 0 0
  hex 18496d706f7274207374796c65207368656574732066726f6d00000000000000
  be16 1 2
  hex 10515a577269746520646f63756d656e74000000000000000000000000000000
  be32 'QWR7'
  be16 1
  be32 'QWT7'
  hex 09416c6c2066696c657300000000000000000000000000000000000000000000
  be32 '????'
  be16 0
end

# The speller library's open dialogs: the main dictionary (base + 1; ".lex"
# is added to the chosen path) and the library (base + 2; its file name is
# kept and ".dll" added), any kind of file.
resource 'FGET' 12101 "Main dictionary"
  be16 0 0 0
  hex 1a43686f6f736520746865206d61696e2064696374696f6e6172790000000000
  be16 1 1
  hex 09416c6c2066696c657300000000000000000000000000000000000000000000
  be32 '????'
  be16 0
end
resource 'FGET' 12102 "Speller library"
  be16 0 0 0
  hex 1a43686f6f736520746865207370656c6c6572206c6962726172790000000000
  be16 1 1
  hex 09416c6c2066696c657300000000000000000000000000000000000000000000
  be32 '????'
  be16 0
end

# More table templates. The first byte puts lines between the columns; the
# default alignment of the columns; then the attribute lists (code, value)
# for every row, the even rows, every column, the even columns, the first
# row, the last row, the first column and the last column.
resource 'ARAY' 12370 "Grid"
  byte 1 0
  be16 2 1
  be16 6
  be32 39 0 40 0 41 1 42 1 43 1 44 1
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
  be16 0
end
resource 'ARAY' 12371 "Striped"
  byte 0 0
  be16 2 1
  be16 0
  be16 1
  be32 38 15790320
  be16 0
  be16 0
  be16 3
  be32 0 1 38 13421772 44 1
  be16 2
  be32 39 0 44 1
  be16 0
  be16 0
end
resource 'ARAY' 12372 "Headings"
  byte 1 0
  be16 2 2
  be16 0
  be16 0
  be16 0
  be16 0
  be16 2
  be32 0 1 44 1
  be16 0
  be16 1
  be32 0 1
  be16 0
end
