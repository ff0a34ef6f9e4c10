# Kelvo's resources: the package (15500) and its bundle (the command list
# first), the commands, its texts, the titles of the host's operation kinds
# and the names of the language variables it reads and writes.
resource 'QBNX' 15500 "Kelvo"
  be16 3
  be32 'STR#'
  be16 1 15500
  be32 'STR#'
  be16 2 15502
  be32 'STR#'
  be16 3 15503
  be32 'VAR#'
  be16 1 15501
end

resource 'STR#' 15500 "Commands"
  strings
    "KelvoOpenBar(&L;&S)"
    "KelvoOpenPage(&L;&S)"
    "KelvoUpdate(&L)"
    "KelvoClose"
    "KelvoHookProgress"
    "KelvoUnhookProgress"
    "KelvoHookPrint"
    "KelvoUnhookPrint"
  end
end

# 1 cancel, 2 no cancel, 3 button, 4 print title, 5 print text, 6 minutes,
# 7 one minute, 8 less than a minute.
resource 'STR#' 15502 "Texts"
  strings
    "Press Stop or Escape to cancel."
    "This operation cannot be cancelled."
    "Stop"
    "Printing"
    "Printing page ^0"
    "About ^0 minutes remaining"
    "About a minute remaining"
    "Less than a minute remaining"
  end
end

# Titles of the host's operation kinds 0 to 14.
resource 'STR#' 15503 "Operations"
  strings
    "Working" "Sorting" "Searching" "Importing" "Exporting" "Indexing" "Deleting" "Applying"
    "Loading" "Saving" "Copying" "Checking" "Compacting" "Printing" "Building"
  end
end

# The variables: title, button, text1, text2, colour, cancel, centre
# process, abort, icon; each name carries two characters that are dropped.
resource 'VAR#' 15501 "Variables"
  be16 9
  pstring "vKelvoTitle:S"
  pstring "vKelvoButton:S"
  pstring "vKelvoText1:S"
  pstring "vKelvoText2:S"
  pstring "vKelvoColor:L"
  pstring "vKelvoCancel:L"
  pstring "vKelvoCenter:L"
  pstring "vKelvoAbort:B"
  pstring "vKelvoIcon:L"
end

# The icon family shown by a window whose icon variable names 15510: a
# framed box (the one-bit image, then its mask).
resource 'ICN#' 15510 "Box"
  hex FF FF FF FF
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 FF FF 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
  hex FF FF FF FF
end
