# The report writer's package: its bundle (the first entry is the command
# list the host reads), commands, strings and report file type.
resource 'QBNX' 15200 "Vantor Pro"
  be16 28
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
  be32 'CURS'
  be16 18000 15300
  be32 'CURS'
  be16 18001 15301
  be32 'CURS'
  be16 18002 15302
  be32 'CURS'
  be16 18003 15303
  be32 'CURS'
  be16 18004 15304
  be32 'CURS'
  be16 18005 15305
  be32 'CURS'
  be16 18006 15306
  be32 'CURS'
  be16 18007 15307
  be32 'CURS'
  be16 18008 15308
  be32 'CURS'
  be16 18009 15309
  be32 'MENU'
  be16 18016 15316
  be32 'MENU'
  be16 18017 15317
  be32 'MENU'
  be16 18020 15320
  be32 'MENU'
  be16 18000 15500
  be32 'MENU'
  be16 18001 15501
  be32 'MENU'
  be16 18002 15502
  be32 'MENU'
  be16 18003 15503
  be32 'MENU'
  be16 18004 15504
  be32 'MENU'
  be16 18100 15510
  be32 'MENU'
  be16 18101 15511
  be32 'MENU'
  be16 18102 15512
end

# The editor's cursors: 18001 the hand, 18002 a section marker's drag,
# 18003 a corner handle's resize, 18004 and 18005 the preview's zoom in and
# out, 18006 the closed hand, 18009 the drawing tools' crosshair; each its
# data, mask and hot spot (v, h).
resource 'CURS' 15300
  be16 0x0100 0x0FE0 0x1010 0x2008 0x4004 0x4004 0x4384 0xC386
  be16 0x4384 0x4004 0x4004 0x2008 0x1010 0x0FE0 0x0100 0x0000
  be16 0x1FF0 0x3FF8 0x7FFC 0xF83E 0xF01E 0xE7CE 0xE7CF 0xE7CF
  be16 0xE7CF 0xE7CE 0xF01E 0xF83E 0x7FFC 0x3FF8 0x1FF0 0x0380
  be16 7 7
end

resource 'CURS' 15301
  be16 0x0000 0x0000 0x0AA0 0x0AA0 0x0AA0 0x0AA0 0x6AA0 0x2AA0
  be16 0x3FF8 0x3008 0x1008 0x1008 0x1008 0x0FF0 0x0000 0x0000
  be16 0x0000 0x1FF0 0x1FF0 0x1FF0 0x1FF0 0xFFF0 0xFFF0 0xFFFC
  be16 0x7FFC 0x7FFC 0x781C 0x381C 0x3FFC 0x3FFC 0x1FF8 0x0000
  be16 8 7
end

resource 'CURS' 15302
  be16 0x0000 0x0100 0x0380 0x07C0 0x0FE0 0x0100 0x0100 0x3FF8
  be16 0x0100 0x0100 0x0FE0 0x07C0 0x0380 0x0100 0x0000 0x0000
  be16 0x0380 0x07C0 0x0FE0 0x1FF0 0x1FF0 0x1FF0 0x7FFC 0x7FFC
  be16 0x7FFC 0x1FF0 0x1FF0 0x1FF0 0x0FE0 0x07C0 0x0380 0x0000
  be16 7 7
end

resource 'CURS' 15303
  be16 0x0000 0x7C00 0x6000 0x5000 0x4800 0x4400 0x0200 0x0100
  be16 0x0080 0x0044 0x0024 0x0014 0x000C 0x007C 0x0000 0x0000
  be16 0xFE00 0xFE00 0xFE00 0xFC00 0xFE00 0xFF00 0xEF80 0x07C0
  be16 0x03EE 0x01FE 0x00FE 0x007E 0x00FE 0x00FE 0x00FE 0x0000
  be16 7 7
end

resource 'CURS' 15304
  be16 0x0000 0x0F80 0x18C0 0x2020 0x6230 0x4210 0x4F90 0x4210
  be16 0x6230 0x2060 0x18F0 0x0F98 0x000C 0x0006 0x0000 0x0000
  be16 0x1FC0 0x3FE0 0x7FF0 0xFFF8 0xF778 0xFFF8 0xFFF8 0xFFF8
  be16 0xF7F8 0xFFF8 0x7FFC 0x3FFE 0x1FFF 0x001F 0x000F 0x0000
  be16 6 6
end

resource 'CURS' 15305
  be16 0x0000 0x0F80 0x18C0 0x2020 0x6030 0x4010 0x4F90 0x4010
  be16 0x6030 0x2060 0x18F0 0x0F98 0x000C 0x0006 0x0000 0x0000
  be16 0x1FC0 0x3FE0 0x7FF0 0xFDF8 0xF078 0xFFF8 0xFFF8 0xFFF8
  be16 0xF0F8 0xFDF8 0x7FFC 0x3FFE 0x1FFF 0x001F 0x000F 0x0000
  be16 6 6
end

resource 'CURS' 15306
  be16 0x0000 0x0000 0x0000 0x0000 0x0000 0x0000 0x0AA0 0x0AA0
  be16 0x1FF8 0x1008 0x1008 0x1008 0x1008 0x0FF0 0x0000 0x0000
  be16 0x0000 0x0000 0x0000 0x0000 0x0000 0x1FF0 0x1FF0 0x3FFC
  be16 0x3FFC 0x3FFC 0x381C 0x381C 0x3FFC 0x3FFC 0x1FF8 0x0000
  be16 8 7
end

resource 'CURS' 15307
  be16 0x0100 0x0FE0 0x1010 0x2008 0x4004 0x4004 0x4384 0xC386
  be16 0x4384 0x4004 0x4004 0x2008 0x1010 0x0FE0 0x0100 0x0000
  be16 0x1FF0 0x3FF8 0x7FFC 0xF83E 0xF01E 0xE7CE 0xE7CF 0xE7CF
  be16 0xE7CF 0xE7CE 0xF01E 0xF83E 0x7FFC 0x3FF8 0x1FF0 0x0380
  be16 7 7
end

resource 'CURS' 15308
  be16 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0xFFFE
  be16 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0000
  be16 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380 0xFFFF 0xFFFF
  be16 0xFFFF 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380
  be16 7 7
end

resource 'CURS' 15309
  be16 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0xFFFE
  be16 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0100 0x0000
  be16 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380 0xFFFF 0xFFFF
  be16 0xFFFF 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380 0x0380
  be16 7 7
end

# The editor's menus: the strip's about, file, edit, view and report
# menus, then the sections, scripts and units submenus. The item numbers
# are the commands'; a hierarchical item has key 27 and its submenu's id as
# mark.
resource 'MENU' 15500 "About"
  be16 18000 0 0 0 0
  be32 0xFFFFFFFF
  pstring "About"
  pstring "About Vantor Pro..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15501 "File"
  be16 18001 0 0 0 0
  be32 0xFFFFFFFF
  pstring "File"
  pstring "New"
  byte 0 78 0 0
  pstring "Open..."
  byte 0 79 0 0
  pstring "Close"
  byte 0 87 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Save"
  byte 0 83 0 0
  pstring "Save as..."
  byte 0 115 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Text output..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Preview"
  byte 0 82 0 0
  pstring "Page setup..."
  byte 0 0 0 0
  pstring "Print..."
  byte 0 80 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Linked preview"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15502 "Edit"
  be16 18002 0 0 0 0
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
  pstring "-"
  byte 0 0 0 0
  pstring "Select all"
  byte 0 65 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Duplicate"
  byte 0 68 0 0
  pstring "Object options..."
  byte 0 0 0 0
  pstring "Object kind..."
  byte 0 0 0 0
  pstring "Object position..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Sections"
  byte 0 27 220 0
  pstring "Section position..."
  byte 0 0 0 0
  pstring "Active sections..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Bring to front"
  byte 0 0 0 0
  pstring "Bring forward"
  byte 0 0 0 0
  pstring "Send to back"
  byte 0 0 0 0
  pstring "Send backward"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15503 "Objects"
  be16 18003 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Objects"
  pstring "Paper area"
  byte 0 0 0 0
  pstring "Printable area"
  byte 0 0 18 0
  pstring "-"
  byte 0 0 0 0
  pstring "Rulers"
  byte 0 0 18 0
  pstring "Units"
  byte 0 27 222 0
  pstring "-"
  byte 0 0 0 0
  pstring "Grid"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Show guides"
  byte 0 0 0 0
  pstring "Lock guides"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Section markers"
  byte 0 0 0 0
  pstring "Lock sections"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Margins"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Object frames"
  byte 0 0 0 0
  pstring "Object numbers"
  byte 0 0 0 0
  pstring "Source names"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15504 "Report"
  be16 18004 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Report"
  pstring "Record source..."
  byte 0 0 0 0
  pstring "Query..."
  byte 0 0 0 0
  pstring "Sort..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Printed sections..."
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Scripts"
  byte 0 27 221 0
  byte 0
end

resource 'MENU' 15510 "Sections"
  be16 220 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Sections"
  pstring "Section 1"
  byte 0 0 0 0
  pstring "Section 2"
  byte 0 0 0 0
  pstring "Section 3"
  byte 0 0 0 0
  pstring "Section 4"
  byte 0 0 0 0
  pstring "Section 5"
  byte 0 0 0 0
  pstring "Section 6"
  byte 0 0 0 0
  pstring "Section 7"
  byte 0 0 0 0
  pstring "Section 8"
  byte 0 0 0 0
  pstring "Section 9"
  byte 0 0 0 0
  pstring "Section 10"
  byte 0 0 0 0
  pstring "Section 11"
  byte 0 0 0 0
  pstring "Section 12"
  byte 0 0 0 0
  pstring "Section 13"
  byte 0 0 0 0
  pstring "Section 14"
  byte 0 0 0 0
  pstring "Section 15"
  byte 0 0 0 0
  pstring "Section 16"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15511 "Scripts"
  be16 221 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Scripts"
  pstring "Start script..."
  byte 0 0 0 0
  pstring "Step script..."
  byte 0 0 0 0
  pstring "End script..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15512 "Units"
  be16 222 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Units"
  pstring "Points"
  byte 0 0 0 0
  pstring "Millimetres"
  byte 0 0 0 0
  pstring "Inches"
  byte 0 0 0 0
  byte 0
end

# Commands at their selectors; 1 and 83 are the area commands.
resource 'STR#' 15201
  strings
    "VTP_Area" "VTP_DoCommand(&L;&L;&I):L" "VTP_FileToBlob(&S;&O):L" "VTP_GetFileName(&L;&S):L" "VTP_DocumentSettings(&I;&I;&S):L" "VTP_SaveToBlob(&L;&O):L" "" "VTP_GetModified(&L):L"
    "VTP_LoadFromFile(&L;&S):L" "VTP_BlobSource(&O;&I;&L;&S):L" "VTP_MenuPosition(&L;&L;&I;&I):L" "VTP_MenuItem(&L;&L;&L;&S;&I;&I;&S):L" "VTP_NewReport(&O):L" "VTP_SetEventMethod(&L;&I;&S;&I):L" "VTP_AreaSwitches(&L;&I;&I;&L):L" "VTP_PackageData:L"
    "VTP_PageSetup(&O):L" "VTP_OpenWindow(&O;&I;&I;&I;&I;&I;&S;&I):L" "VTP_TextFile(&O;&S;&L;&L;&I;&I;&I):L" "VTP_Pictures(&O;&S;&L;&L):L" "VTP_PrintBlob(&O;&L;&L):L" "" "VTP_LoadSwitches(&I;&I)" "VTP_SaveToFile(&L;&S;&I):L"
    "VTP_LoadFromBlob(&L;&O):L" "VTP_SetModified(&L;&I):L" "VTP_PackageText(&I;&S):L" "VTP_StructureMenus(&L;&S;&L):L" "VTP_CheckPrinter(&O):L" "VTP_VariablesMenus(&L;&S):L" "VTP_HTMLFile(&O;&S;&L;&L;&I):L" "VTP_About"
    "VTP_CommandLists(&L;&S;&L;&S;&S):L" "VTP_AreaSource(&L;&I;&L;&S):L" "VTP_PageCount(&O;&L;&L):L" "VTP_TextToBlob(&O;&O;&L;&L;&I;&I):L" "VTP_GetOrigin(&L;&L):L" "VTP_SetOrigin(&L;&L;&L):L" "VTP_GetAreaSettings(&L;&I;&I;&L;&S):L" "VTP_SetAreaSettings(&L;&I;&I;&L;&S):L"
    "VTP_NewOffscreenArea:L" "VTP_DisposeArea(&L)" "VTP_SetObjectMethod(&L;&S):L" "VTP_GetGuides(&L;&Y;&Y):L" "VTP_SetGuides(&L;&Y;&Y):L" "VTP_GetScripts(&L;&T;&T;&T):L" "VTP_SetScripts(&L;&T;&T;&T):L" "VTP_GetSections(&L;&L;&L):L"
    "VTP_SetSections(&L;&L;&L):L" "VTP_GetSection(&L;&L;&I;&I;&I;&I;&I;&I;&I;&I;&I;&S;&S):L" "VTP_SetSection(&L;&L;&I;&I;&I;&L;&I;&I;&I;&I;&I;&S;&S):L" "VTP_GetSectionTexts(&L;&L;&T;&T;&T):I" "VTP_SetSectionTexts(&L;&L;&T;&T;&T):I" "VTP_GetObject(&L;&L;&S;&I;&I;&I;&I;&L;&L;&L;&I;&I;&I;&I;&L;&I;&S;&I;&I;&I;&I):L" "VTP_SetObject(&L;&L;&L;&S;&I;&I;&I;&I;&L;&L;&L;&I;&I;&I;&I;&L;&I;&S;&I;&I;&I;&I):L" "VTP_GetObjectStyle(&L;&L;&S;&I;&I;&I;&S;&L;&L;&L;&L;&L;&L;&I;&I;&I;&L;&L):L"
    "VTP_SetObjectStyle(&L;&L;&L;&S;&I;&I;&I;&S;&L;&L;&L;&L;&L;&L;&I;&I;&I;&L;&L):L" "VTP_GetObjectTexts(&L;&L;&T;&T;&T):I" "VTP_SetObjectTexts(&L;&L;&T;&T;&T):I" "VTP_GetObjectContent(&L;&L;&P;&T):L" "VTP_SetObjectContent(&L;&L;&P;&T):L" "VTP_CountObjects(&L;&L):L" "VTP_NewObject(&L;&S;&I;&I;&I;&I;&L;&L;&I;&I;&I;&I;&L;&I;&S;&I;&I;&I;&I):L" "VTP_DeleteObject(&L;&L):L"
    "VTP_ListObjects(&L;&L;&Y):L" "VTP_MoveObject(&L;&L;&L):L" "VTP_MoveObjects(&L;&L;&Y):L" "" "" "" "" ""
    "" "VTP_Chooser(&L;&L;&I;&I;&L;&S;&S):L" "VTP_PluginString(&I;&I):S" "" "VTP_DisplayFormat(&S;&I):I" "VTP_TableArrays(&L;&Y;&Y;&L):L" "VTP_FieldArrays(&L;&I;&Y;&Y;&Y;&Y;&L):L" "VTP_GetToolTips:L"
    "VTP_SetToolTips(&I)" "VTP_FreeMemory:L" "VTP_WindowArea" "VTP_SectionObjects(&L;&L;&Y):L" "VTP_GetTool(&L;&L):L" "VTP_SetTool(&L;&L):L" "VTP_SetScriptMethod(&L;&S):L" "VTP_ExchangeLongs(&L;&L)"
    "" "VTP_StoreValue(&L;&S):L"
  end
end

# Plug-in strings: 1 and 2 the captions of the form editor's picture, 3 to
# 6 the menu strip's titles, 41 a failed command's alert, 21 to 24 and 45 the run's status, 28 an area's
# preview cache file (^0 its reference), 31 the save prompt, 37 the default
# name before the extension, 38 to 40 the length units, 48 to 50 the
# storage field's check (^0 the field's name).
resource 'STR#' 15202
  strings
    "Area: " "Size: " "File" "Edit" "Objects" "Report" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "Page ^0   " "Page ^0 of ^1   " "Record ^0 of ^1" "^0 pages"
    "" "" "" "VTP Preview ^0" "" "" "Save the report as:" "There is not enough memory to undo this change. Go on without undo?"
    "" "" "" "" "Untitled." "points" "mm" "inches"
    "The command failed (error ^0)." "" "" "" "Command-period stops the report." "" ""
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
    "VTP_Date" "VTP_Time" "VTP_Page" "VTP_Record" "VTP_AreaRef" "VTP_Object" "<html><body>" "</body></html>"
  end
end

# Tool tips: 1 to 6 the preview's buttons, 7 to 14 the tools, 15 to 30 the
# palette's controls.
resource 'STR#' 15205
  strings
    "First page" "Previous page" "Next page" "Last page" "Zoom" "Print"
    "Arrow" "Text" "Field" "Variable" "Line" "Rectangle" "Oval" "Picture"
    "Font" "Size" "Plain" "Bold" "Underline" "Italic" "Outline" "Shadow"
    "Align left" "Centre" "Align right" "Frame pattern" "Fore colour" "Line width" "Fill pattern" "Back colour"
  end
end

# Section names, each with its mark last.
resource 'STR#' 15220
  strings
    "Header:" "Break header 1:" "Break header 2:" "Break header 3:" "Break header 4:" "Break header 5:" "Break header 6:" "Detail:"
    "Break footer 6:" "Break footer 5:" "Break footer 4:" "Break footer 3:" "Break footer 2:" "Break footer 1:" "Summary:" "Footer:"
  end
end

# Window texts: 52 the title suffix, 53 a new report's title.
resource 'STR#' 15211
  strings
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" "" "" "" "" ""
    "" "" "" " - Report" "Untitled"
  end
end

# Alerts: 158 the about box's line before the version, 188 the printer at
# start.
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
    "" "" "" "" "" "Vantor Pro, the report writer, " "" ""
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

# The palette's pop-ups: the fonts (the installed ones are appended), the
# sizes (13 one smaller, 14 one larger, 16 another size) and the line
# widths.
resource 'MENU' 15316 "Font"
  be16 15316 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Font"
  byte 0
end

resource 'MENU' 15317 "Size"
  be16 15317 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Size"
  pstring "7"
  byte 0 0 0 0
  pstring "8"
  byte 0 0 0 0
  pstring "9"
  byte 0 0 0 0
  pstring "10"
  byte 0 0 0 0
  pstring "11"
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
  pstring "48"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Smaller"
  byte 0 0 0 0
  pstring "Larger"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Other..."
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15320 "Line width"
  be16 15320 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Line width"
  pstring "Hairline"
  byte 0 0 0 0
  pstring "1 pt"
  byte 0 0 0 0
  pstring "2 pt"
  byte 0 0 0 0
  pstring "3 pt"
  byte 0 0 0 0
  pstring "4 pt"
  byte 0 0 0 0
  pstring "5 pt"
  byte 0 0 0 0
  pstring "6 pt"
  byte 0 0 0 0
  pstring "7 pt"
  byte 0 0 0 0
  pstring "8 pt"
  byte 0 0 0 0
  byte 0
end
