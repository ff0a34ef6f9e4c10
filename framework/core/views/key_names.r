# Names of the modifiers and keys that shortcuts show (VShortcut::GetText):
# 2 to 4 the command, option and shift modifiers as this system's keyboard
# labels them, then the key names by FrameworkKeyNameIndex (key_codes.h).
# Items 1, 32 and 36 name no key.
resource 'STR#' 9000 "Key names" purgeable
  strings
    ""
    "Ctrl"
    "Alt"
    "Shift"
    "F1" "F2" "F3" "F4" "F5" "F6" "F7" "F8" "F9" "F10" "F11" "F12"
    "Print"
    "Cancel"
    "Pause"
    "Help"
    "Del"
    "Home" "End" "PgUp" "PgDn" "Left" "Right" "Up" "Down"
    "Tab"
    "Space"
    ""
    "Backspace"
    "Enter"
    "Esc"
    ""
    "Return"
  end
end

# The Edit menu's undo and redo texts: 1 and 2 while there is something to
# undo or redo, 3 and 4 otherwise.
resource 'STR#' 9002 "Undo texts" purgeable
  strings
    "Undo"
    "Redo"
    "Can't Undo"
    "Can't Redo"
  end
end
