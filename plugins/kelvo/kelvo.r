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

# Two colour families: 15511 with an 8-bit and a 4-bit image (the 8-bit one
# is drawn: three bands), 15512 with only a 4-bit image (two halves); both
# share the rounded mask of their 'ICN#'.
resource 'ICN#' 15511 "Bands"
  hex FF FF FF FF
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex FF FF FF FF
  hex 1F FF FF F8
  hex 1F FF FF F8
  hex 1F FF FF F8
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
  hex 1F FF FF F8
  hex 1F FF FF F8
  hex 1F FF FF F8
end

resource 'icl8' 15511 "Bands"
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF 23 23 23 23 23 23 23 23 23 23 B9 B9 B9 B9 B9 B9 B9 B9 B9 B9 D2 D2 D2 D2 D2 D2 D2 D2 D2 D2 FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
end

resource 'icl4' 15511 "Bands"
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
end

resource 'ICN#' 15512 "Halves"
  hex FF FF FF FF
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex 80 00 00 01
  hex FF FF FF FF
  hex 1F FF FF F8
  hex 1F FF FF F8
  hex 1F FF FF F8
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
  hex 1F FF FF F8
  hex 1F FF FF F8
  hex 1F FF FF F8
end

resource 'icl4' 15512 "Halves"
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F1 11 11 11 11 11 11 11 11 11 11 11 11 11 11 1F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex F6 66 66 66 66 66 66 66 66 66 66 66 66 66 66 6F
  hex FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF
end
