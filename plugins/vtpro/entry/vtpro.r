# The report writer's package: its bundle (the first entry is the command
# list the host reads), commands, strings and report file type.
resource 'QBNX' 15200 "Vantor Pro"
  be16 40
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
  be32 'MENU'
  be16 18012 15312
  be32 'MENU'
  be16 18013 15313
  be32 'MENU'
  be16 18014 15314
  be32 'MENU'
  be16 18015 15315
  be32 'MENU'
  be16 18018 15318
  be32 'MENU'
  be16 18019 15319
  be32 'MENU'
  be16 18103 15513
  be32 'MENU'
  be16 18104 15514
  be32 'MENU'
  be16 18105 15515
  be32 'MENU'
  be16 18106 15516
  be32 'MENU'
  be16 18107 15517
  be32 'clut'
  be16 2000 15400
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
    "VTP_ListObjects(&L;&L;&Y):L" "VTP_MoveObject(&L;&L;&L):L" "VTP_MoveObjects(&L;&L;&Y):L" "VTP_TablesList(&L;&L;&O):L" "VTP_FieldsList(&L;&L;&L;&O):L" "VTP_StructureList(&L;&L;&O):L" "VTP_VariablesList(&L;&L;&O):L" "VTP_FindVariable(&L;&L;&S;&L;&L;&S):L"
    "VTP_CommandNames(&L;&L;&O;&Y;&Y):L" "VTP_Chooser(&L;&L;&I;&I;&L;&S;&S):L" "VTP_PluginString(&I;&I):S" "VTP_ValueKind(&L;&S):L" "VTP_DisplayFormat(&S;&I):I" "VTP_TableArrays(&L;&Y;&Y;&L):L" "VTP_FieldArrays(&L;&I;&Y;&Y;&Y;&Y;&L):L" "VTP_GetToolTips:L"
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

# The choosers' pop-ups: 18012 the sizes, 18013 the styles, 18014 the
# display formats over the submenus 223 to 227, 18015 the alignments,
# 18018 one item per entry of colour table 2000 and 18019 "None" and the
# 35 patterns of the palette's chooser.
resource 'MENU' 15312 "Sizes"
  be16 15312 0 0 0 0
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
  pstring "72"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15313 "Styles"
  be16 15313 0 0 0 0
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

resource 'MENU' 15314 "Display format"
  be16 15314 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Format"
  pstring "No format"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Number"
  byte 0 27 223 0
  pstring "Date"
  byte 0 27 224 0
  pstring "Time"
  byte 0 27 225 0
  pstring "Picture"
  byte 0 27 226 0
  pstring "Boolean"
  byte 0 27 227 0
  byte 0
end

resource 'MENU' 15315 "Alignment"
  be16 15315 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Alignment"
  pstring "Left"
  byte 0 0 0 0
  pstring "Centre"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15318 "Colours"
  be16 15318 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Colour"
  pstring "0"
  byte 0 0 0 0
  pstring "1"
  byte 0 0 0 0
  pstring "2"
  byte 0 0 0 0
  pstring "3"
  byte 0 0 0 0
  pstring "4"
  byte 0 0 0 0
  pstring "5"
  byte 0 0 0 0
  pstring "6"
  byte 0 0 0 0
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
  pstring "13"
  byte 0 0 0 0
  pstring "14"
  byte 0 0 0 0
  pstring "15"
  byte 0 0 0 0
  pstring "16"
  byte 0 0 0 0
  pstring "17"
  byte 0 0 0 0
  pstring "18"
  byte 0 0 0 0
  pstring "19"
  byte 0 0 0 0
  pstring "20"
  byte 0 0 0 0
  pstring "21"
  byte 0 0 0 0
  pstring "22"
  byte 0 0 0 0
  pstring "23"
  byte 0 0 0 0
  pstring "24"
  byte 0 0 0 0
  pstring "25"
  byte 0 0 0 0
  pstring "26"
  byte 0 0 0 0
  pstring "27"
  byte 0 0 0 0
  pstring "28"
  byte 0 0 0 0
  pstring "29"
  byte 0 0 0 0
  pstring "30"
  byte 0 0 0 0
  pstring "31"
  byte 0 0 0 0
  pstring "32"
  byte 0 0 0 0
  pstring "33"
  byte 0 0 0 0
  pstring "34"
  byte 0 0 0 0
  pstring "35"
  byte 0 0 0 0
  pstring "36"
  byte 0 0 0 0
  pstring "37"
  byte 0 0 0 0
  pstring "38"
  byte 0 0 0 0
  pstring "39"
  byte 0 0 0 0
  pstring "40"
  byte 0 0 0 0
  pstring "41"
  byte 0 0 0 0
  pstring "42"
  byte 0 0 0 0
  pstring "43"
  byte 0 0 0 0
  pstring "44"
  byte 0 0 0 0
  pstring "45"
  byte 0 0 0 0
  pstring "46"
  byte 0 0 0 0
  pstring "47"
  byte 0 0 0 0
  pstring "48"
  byte 0 0 0 0
  pstring "49"
  byte 0 0 0 0
  pstring "50"
  byte 0 0 0 0
  pstring "51"
  byte 0 0 0 0
  pstring "52"
  byte 0 0 0 0
  pstring "53"
  byte 0 0 0 0
  pstring "54"
  byte 0 0 0 0
  pstring "55"
  byte 0 0 0 0
  pstring "56"
  byte 0 0 0 0
  pstring "57"
  byte 0 0 0 0
  pstring "58"
  byte 0 0 0 0
  pstring "59"
  byte 0 0 0 0
  pstring "60"
  byte 0 0 0 0
  pstring "61"
  byte 0 0 0 0
  pstring "62"
  byte 0 0 0 0
  pstring "63"
  byte 0 0 0 0
  pstring "64"
  byte 0 0 0 0
  pstring "65"
  byte 0 0 0 0
  pstring "66"
  byte 0 0 0 0
  pstring "67"
  byte 0 0 0 0
  pstring "68"
  byte 0 0 0 0
  pstring "69"
  byte 0 0 0 0
  pstring "70"
  byte 0 0 0 0
  pstring "71"
  byte 0 0 0 0
  pstring "72"
  byte 0 0 0 0
  pstring "73"
  byte 0 0 0 0
  pstring "74"
  byte 0 0 0 0
  pstring "75"
  byte 0 0 0 0
  pstring "76"
  byte 0 0 0 0
  pstring "77"
  byte 0 0 0 0
  pstring "78"
  byte 0 0 0 0
  pstring "79"
  byte 0 0 0 0
  pstring "80"
  byte 0 0 0 0
  pstring "81"
  byte 0 0 0 0
  pstring "82"
  byte 0 0 0 0
  pstring "83"
  byte 0 0 0 0
  pstring "84"
  byte 0 0 0 0
  pstring "85"
  byte 0 0 0 0
  pstring "86"
  byte 0 0 0 0
  pstring "87"
  byte 0 0 0 0
  pstring "88"
  byte 0 0 0 0
  pstring "89"
  byte 0 0 0 0
  pstring "90"
  byte 0 0 0 0
  pstring "91"
  byte 0 0 0 0
  pstring "92"
  byte 0 0 0 0
  pstring "93"
  byte 0 0 0 0
  pstring "94"
  byte 0 0 0 0
  pstring "95"
  byte 0 0 0 0
  pstring "96"
  byte 0 0 0 0
  pstring "97"
  byte 0 0 0 0
  pstring "98"
  byte 0 0 0 0
  pstring "99"
  byte 0 0 0 0
  pstring "100"
  byte 0 0 0 0
  pstring "101"
  byte 0 0 0 0
  pstring "102"
  byte 0 0 0 0
  pstring "103"
  byte 0 0 0 0
  pstring "104"
  byte 0 0 0 0
  pstring "105"
  byte 0 0 0 0
  pstring "106"
  byte 0 0 0 0
  pstring "107"
  byte 0 0 0 0
  pstring "108"
  byte 0 0 0 0
  pstring "109"
  byte 0 0 0 0
  pstring "110"
  byte 0 0 0 0
  pstring "111"
  byte 0 0 0 0
  pstring "112"
  byte 0 0 0 0
  pstring "113"
  byte 0 0 0 0
  pstring "114"
  byte 0 0 0 0
  pstring "115"
  byte 0 0 0 0
  pstring "116"
  byte 0 0 0 0
  pstring "117"
  byte 0 0 0 0
  pstring "118"
  byte 0 0 0 0
  pstring "119"
  byte 0 0 0 0
  pstring "120"
  byte 0 0 0 0
  pstring "121"
  byte 0 0 0 0
  pstring "122"
  byte 0 0 0 0
  pstring "123"
  byte 0 0 0 0
  pstring "124"
  byte 0 0 0 0
  pstring "125"
  byte 0 0 0 0
  pstring "126"
  byte 0 0 0 0
  pstring "127"
  byte 0 0 0 0
  pstring "128"
  byte 0 0 0 0
  pstring "129"
  byte 0 0 0 0
  pstring "130"
  byte 0 0 0 0
  pstring "131"
  byte 0 0 0 0
  pstring "132"
  byte 0 0 0 0
  pstring "133"
  byte 0 0 0 0
  pstring "134"
  byte 0 0 0 0
  pstring "135"
  byte 0 0 0 0
  pstring "136"
  byte 0 0 0 0
  pstring "137"
  byte 0 0 0 0
  pstring "138"
  byte 0 0 0 0
  pstring "139"
  byte 0 0 0 0
  pstring "140"
  byte 0 0 0 0
  pstring "141"
  byte 0 0 0 0
  pstring "142"
  byte 0 0 0 0
  pstring "143"
  byte 0 0 0 0
  pstring "144"
  byte 0 0 0 0
  pstring "145"
  byte 0 0 0 0
  pstring "146"
  byte 0 0 0 0
  pstring "147"
  byte 0 0 0 0
  pstring "148"
  byte 0 0 0 0
  pstring "149"
  byte 0 0 0 0
  pstring "150"
  byte 0 0 0 0
  pstring "151"
  byte 0 0 0 0
  pstring "152"
  byte 0 0 0 0
  pstring "153"
  byte 0 0 0 0
  pstring "154"
  byte 0 0 0 0
  pstring "155"
  byte 0 0 0 0
  pstring "156"
  byte 0 0 0 0
  pstring "157"
  byte 0 0 0 0
  pstring "158"
  byte 0 0 0 0
  pstring "159"
  byte 0 0 0 0
  pstring "160"
  byte 0 0 0 0
  pstring "161"
  byte 0 0 0 0
  pstring "162"
  byte 0 0 0 0
  pstring "163"
  byte 0 0 0 0
  pstring "164"
  byte 0 0 0 0
  pstring "165"
  byte 0 0 0 0
  pstring "166"
  byte 0 0 0 0
  pstring "167"
  byte 0 0 0 0
  pstring "168"
  byte 0 0 0 0
  pstring "169"
  byte 0 0 0 0
  pstring "170"
  byte 0 0 0 0
  pstring "171"
  byte 0 0 0 0
  pstring "172"
  byte 0 0 0 0
  pstring "173"
  byte 0 0 0 0
  pstring "174"
  byte 0 0 0 0
  pstring "175"
  byte 0 0 0 0
  pstring "176"
  byte 0 0 0 0
  pstring "177"
  byte 0 0 0 0
  pstring "178"
  byte 0 0 0 0
  pstring "179"
  byte 0 0 0 0
  pstring "180"
  byte 0 0 0 0
  pstring "181"
  byte 0 0 0 0
  pstring "182"
  byte 0 0 0 0
  pstring "183"
  byte 0 0 0 0
  pstring "184"
  byte 0 0 0 0
  pstring "185"
  byte 0 0 0 0
  pstring "186"
  byte 0 0 0 0
  pstring "187"
  byte 0 0 0 0
  pstring "188"
  byte 0 0 0 0
  pstring "189"
  byte 0 0 0 0
  pstring "190"
  byte 0 0 0 0
  pstring "191"
  byte 0 0 0 0
  pstring "192"
  byte 0 0 0 0
  pstring "193"
  byte 0 0 0 0
  pstring "194"
  byte 0 0 0 0
  pstring "195"
  byte 0 0 0 0
  pstring "196"
  byte 0 0 0 0
  pstring "197"
  byte 0 0 0 0
  pstring "198"
  byte 0 0 0 0
  pstring "199"
  byte 0 0 0 0
  pstring "200"
  byte 0 0 0 0
  pstring "201"
  byte 0 0 0 0
  pstring "202"
  byte 0 0 0 0
  pstring "203"
  byte 0 0 0 0
  pstring "204"
  byte 0 0 0 0
  pstring "205"
  byte 0 0 0 0
  pstring "206"
  byte 0 0 0 0
  pstring "207"
  byte 0 0 0 0
  pstring "208"
  byte 0 0 0 0
  pstring "209"
  byte 0 0 0 0
  pstring "210"
  byte 0 0 0 0
  pstring "211"
  byte 0 0 0 0
  pstring "212"
  byte 0 0 0 0
  pstring "213"
  byte 0 0 0 0
  pstring "214"
  byte 0 0 0 0
  pstring "215"
  byte 0 0 0 0
  pstring "216"
  byte 0 0 0 0
  pstring "217"
  byte 0 0 0 0
  pstring "218"
  byte 0 0 0 0
  pstring "219"
  byte 0 0 0 0
  pstring "220"
  byte 0 0 0 0
  pstring "221"
  byte 0 0 0 0
  pstring "222"
  byte 0 0 0 0
  pstring "223"
  byte 0 0 0 0
  pstring "224"
  byte 0 0 0 0
  pstring "225"
  byte 0 0 0 0
  pstring "226"
  byte 0 0 0 0
  pstring "227"
  byte 0 0 0 0
  pstring "228"
  byte 0 0 0 0
  pstring "229"
  byte 0 0 0 0
  pstring "230"
  byte 0 0 0 0
  pstring "231"
  byte 0 0 0 0
  pstring "232"
  byte 0 0 0 0
  pstring "233"
  byte 0 0 0 0
  pstring "234"
  byte 0 0 0 0
  pstring "235"
  byte 0 0 0 0
  pstring "236"
  byte 0 0 0 0
  pstring "237"
  byte 0 0 0 0
  pstring "238"
  byte 0 0 0 0
  pstring "239"
  byte 0 0 0 0
  pstring "240"
  byte 0 0 0 0
  pstring "241"
  byte 0 0 0 0
  pstring "242"
  byte 0 0 0 0
  pstring "243"
  byte 0 0 0 0
  pstring "244"
  byte 0 0 0 0
  pstring "245"
  byte 0 0 0 0
  pstring "246"
  byte 0 0 0 0
  pstring "247"
  byte 0 0 0 0
  pstring "248"
  byte 0 0 0 0
  pstring "249"
  byte 0 0 0 0
  pstring "250"
  byte 0 0 0 0
  pstring "251"
  byte 0 0 0 0
  pstring "252"
  byte 0 0 0 0
  pstring "253"
  byte 0 0 0 0
  pstring "254"
  byte 0 0 0 0
  pstring "255"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15319 "Patterns"
  be16 15319 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Pattern"
  pstring "None"
  byte 0 0 0 0
  pstring "Pattern 1"
  byte 0 0 0 0
  pstring "Pattern 2"
  byte 0 0 0 0
  pstring "Pattern 3"
  byte 0 0 0 0
  pstring "Pattern 4"
  byte 0 0 0 0
  pstring "Pattern 5"
  byte 0 0 0 0
  pstring "Pattern 6"
  byte 0 0 0 0
  pstring "Pattern 7"
  byte 0 0 0 0
  pstring "Pattern 8"
  byte 0 0 0 0
  pstring "Pattern 9"
  byte 0 0 0 0
  pstring "Pattern 10"
  byte 0 0 0 0
  pstring "Pattern 11"
  byte 0 0 0 0
  pstring "Pattern 12"
  byte 0 0 0 0
  pstring "Pattern 13"
  byte 0 0 0 0
  pstring "Pattern 14"
  byte 0 0 0 0
  pstring "Pattern 15"
  byte 0 0 0 0
  pstring "Pattern 16"
  byte 0 0 0 0
  pstring "Pattern 17"
  byte 0 0 0 0
  pstring "Pattern 18"
  byte 0 0 0 0
  pstring "Pattern 19"
  byte 0 0 0 0
  pstring "Pattern 20"
  byte 0 0 0 0
  pstring "Pattern 21"
  byte 0 0 0 0
  pstring "Pattern 22"
  byte 0 0 0 0
  pstring "Pattern 23"
  byte 0 0 0 0
  pstring "Pattern 24"
  byte 0 0 0 0
  pstring "Pattern 25"
  byte 0 0 0 0
  pstring "Pattern 26"
  byte 0 0 0 0
  pstring "Pattern 27"
  byte 0 0 0 0
  pstring "Pattern 28"
  byte 0 0 0 0
  pstring "Pattern 29"
  byte 0 0 0 0
  pstring "Pattern 30"
  byte 0 0 0 0
  pstring "Pattern 31"
  byte 0 0 0 0
  pstring "Pattern 32"
  byte 0 0 0 0
  pstring "Pattern 33"
  byte 0 0 0 0
  pstring "Pattern 34"
  byte 0 0 0 0
  pstring "Pattern 35"
  byte 0 0 0 0
  byte 0
end

# The display formats' submenus: numbers, the host's date and time
# formats by their names, the placements of a picture (items 1, 2, 4 and 5)
# and the two texts of a boolean.
resource 'MENU' 15513 "Number formats"
  be16 223 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Number"
  pstring "###,##0.00"
  byte 0 0 0 0
  pstring "###,##0"
  byte 0 0 0 0
  pstring "0.00"
  byte 0 0 0 0
  pstring "0"
  byte 0 0 0 0
  pstring "-###,##0.00"
  byte 0 0 0 0
  pstring "0%"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15514 "Date formats"
  be16 224 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Date"
  pstring "Short"
  byte 0 0 0 0
  pstring "Abbreviated"
  byte 0 0 0 0
  pstring "Long"
  byte 0 0 0 0
  pstring "MM/DD/YYYY"
  byte 0 0 0 0
  pstring "Month Day, Year"
  byte 0 0 0 0
  pstring "Abbr Month Day, Year"
  byte 0 0 0 0
  pstring "Internal date long"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15515 "Time formats"
  be16 225 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Time"
  pstring "HH:MM:SS"
  byte 0 0 0 0
  pstring "HH:MM"
  byte 0 0 0 0
  pstring "Hour Min Sec"
  byte 0 0 0 0
  pstring "Hour Min"
  byte 0 0 0 0
  pstring "HH:MM AM/PM"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15516 "Picture formats"
  be16 226 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Picture"
  pstring "Centred"
  byte 0 0 0 0
  pstring "Scaled to fit"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Scaled proportionally"
  byte 0 0 0 0
  pstring "Scaled proportionally, centred"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 15517 "Boolean formats"
  be16 227 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Boolean"
  pstring "True;False"
  byte 0 0 0 0
  pstring "Yes;No"
  byte 0 0 0 0
  pstring "1;0"
  byte 0 0 0 0
  byte 0
end

# The colours of the colour choosers, 16 rows of 16: a 6 x 6 x 6 cube
# from white down without its black, then ten steps each of red, green,
# blue and grey, black last. Head: seed, flags, entry count - 1; each
# entry: its index, then red, green and blue in 16 bits.
resource 'clut' 15400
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
