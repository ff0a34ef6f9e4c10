# The report writer's package: its bundle (the first entry is the command
# list the host reads), commands, strings and report file type.
resource 'QBNX' 15200 "Vantor Pro"
  be16 7
  be32 'STR#'
  be16 1 15201
  be32 'STR#'
  be16 2 15202
  be32 'STR#'
  be16 3 15203
  be32 'STR#'
  be16 5 15205
  be32 'STR#'
  be16 220 15220
  be32 'STR#'
  be16 15001 15211
  be32 'STR#'
  be16 15003 15213
  be32 'WIND'
  be16 18000 15280
end

# Commands at their selectors; 1 and 83 are the area commands.
resource 'STR#' 15201
  strings
    "VTP_Area" "" "VTP_FileToBlob(&S;&O):L" "VTP_GetFileName(&L;&S):L" "" "VTP_SaveToBlob(&L;&O):L" "" ""
    "VTP_LoadFromFile(&L;&S):L" "" "" "" "VTP_NewReport(&O):L" "" "" "VTP_PackageData:L"
    "" "" "" "" "" "" "" "VTP_SaveToFile(&L;&S;&I):L"
    "VTP_LoadFromBlob(&L;&O):L" "" "" "" "" "" "" "VTP_About"
    "" "" "" "" "" "" "" ""
    "VTP_NewOffscreenArea:L" "VTP_DisposeArea(&L)" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "VTP_DisplayFormat(&S;&I):I" "" "" ""
    "" "VTP_FreeMemory:L" "VTP_WindowArea" "" "" "" "" "VTP_ExchangeLongs(&L;&L)"
    "" ""
  end
end

# Plug-in strings: 1 and 2 the captions of the form editor's picture, 3 to
# 6 the menu strip's titles, 21 to 23 and 45 the run's status, 28 an area's
# preview cache file (^0 its reference), 31 the save prompt, 37 the default
# name before the extension, 38 to 40 the length units, 48 to 50 the
# storage field's check (^0 the field's name).
resource 'STR#' 15202
  strings
    "Area: " "Size: " "File" "Edit" "Objects" "Report" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "Page ^0   " "Page ^0 of ^1   " "Record ^0 of ^1" ""
    "" "" "" "VTP Preview ^0" "" "" "Save the report as:" ""
    "" "" "" "" "Untitled." "points" "mm" "inches"
    "" "" "" "" "Command-period stops the report." "" ""
    " - stored in ^0" " - ^0 is not a picture or BLOB field" " - no field ^0"
  end
end

# The progress window of a run: bounds, definition, visible, no close box,
# reference, title.
resource 'WIND' 15280 "Report progress"
  be16 120 160 240 520
  be16 5
  be16 1 0
  be32 0
  pstring "Report"
end

# Run variables and the texts around HTML output.
resource 'STR#' 15203
  strings
    "VTP_Date" "VTP_Time" "VTP_Page" "VTP_Record" "VTP_Area" "VTP_Object" "<html><body>" "</body></html>"
  end
end

# Tool tips.
resource 'STR#' 15205
  strings
    "Arrow" "Text" "Field" "Variable" "Line" "Rectangle" "Oval" "Picture"
  end
end

# Section names, each with its mark last.
resource 'STR#' 15220
  strings
    "Header:" "Break header 1:" "Break header 2:" "Break header 3:" "Break header 4:" "Break header 5:" "Break header 6:" "Detail:"
    "Break footer 6:" "Break footer 5:" "Break footer 4:" "Break footer 3:" "Break footer 2:" "Break footer 1:" "Summary:" "Footer:"
  end
end

# Window texts: 52 the title suffix.
resource 'STR#' 15211
  strings
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" " - Report"
  end
end

# Alerts: 188 the printer at start.
resource 'STR#' 15213
  strings
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "The printer could not be opened (error ^0)."
  end
end

# Report documents: type, extension, description.
resource 'ExtW' 15200
  be32 'gVT2'
  text "VTP"
  text "Vantor Pro report"
  hex 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 
end
