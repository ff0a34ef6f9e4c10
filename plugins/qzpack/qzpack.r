# QZPack's resources: the package (15300), its commands in list 15300 by
# number (a command's number is its place in the list; 38 is held by a name
# the language never finds; the two areas are marked "_"), and the clock's
# face.
resource 'QBNX' 15300 "QZPack"
  be16 0 0 0 0
  be16 15300
end

resource 'STR#' 15300 "Commands"
  strings
    "LaunchProgram(&S;&I):I"
    "HelpKeyword(&S;&S)"
    "HelpContents(&S)"
    "HelpOnHelp"
    "HelpQuit"
    "DragOutline(&I;&I;&I;&I;&I;&I):I"
    "DragPicture(&P;&I;&I)"
    "_Picture Area"
    "SetAreaPicture(&L;&P)"
    "ReadPictureFile(&S;&P):I"
    "_Clock Area"
    "SetClockOffset(&L;&I;&I)"
    "GetPrintSettings(&T):L"
    "SetPrintSettings(&T):L"
    "PageSetupDialog:L"
    "DefaultPrintSettings:L"
    "FullScreenOn"
    "FullScreenOff"
    "FileStreamOpen(&S;&I):L"
    "FileStreamWrite(&L;&T)"
    "FileStreamClose(&L)"
    "WritePictureBMP(&P;&S):I"
    "ToolBarShown:L"
    "TableAttributes(&I;&I;&I):I"
    "FieldRelation(&I;&I;&I;&I;&L;&S):I"
    "FileStreamRead(&L):T"
    "SetWebFilters(&S;&S;&I)"
    "BlobToPicture(&O;&P):I"
    "WritePictureGIF(&P;&S):I"
    "GetTipsEnabled:L"
    "SetTipsEnabled(&L)"
    "SetFrontPalette(&I):L"
    "SetPictureMode(&P;&I)"
    "LocalToGMT(&D;&L;&D;&L):S"
    "PictureKind(&O):I"
    "MemoryFigures(&L;&L;&L;&L)"
    "SelectFile(&T;&Y):L"
    "@QZPack_Reserved38"
    "GetPreferenceWord(&I;&I)"
    "SetPreferenceWord(&I;&I)"
    "OpenDocument(&S;&I;&S;&S):I"
    "PrintSettingsToBlob(&O):L"
    "BlobToPrintSettings(&O;&L):L"
  end
end

# The clock's face, 64 x 64: a circle (frameOval) with marks (paintRect) at
# 12, 3, 6 and 9. The size and frame words are in machine order, the
# opcodes big-endian.
resource 'PICT' 17890 "Clock face"
  le16 0
  le16 0 0 64 64
  hex 1101
  hex 50
  be16 1 1 63 63
  hex 31
  be16 3 31 9 33
  hex 31
  be16 31 55 33 61
  hex 31
  be16 55 31 61 33
  hex 31
  be16 31 3 33 9
  hex ff
end
