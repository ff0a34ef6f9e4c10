# The server's own menus. Commands are the menu id and the item number
# (menu << 16 | item): the administration window handles those of menus 262
# and 400 to 404, so items keep their places. The program menu (1) is built
# at start-up with item 1 of string list 13. The Help menu reads items 9 (the
# application help's file name, without extension), 11 (its menu text) and
# 12 (the database help's menu text; the structure's name follows it).
resource 'STR#' 13 "Program and Help menu texts"
  strings
    "About QZ Server..."
    ""
    ""
    ""
    ""
    ""
    ""
    ""
    "QZServer"
    ""
    "QZ Server Help"
    "Help for "
  end
end

# Items 1 and 3 to 7 edit text; 9 the clipboard window; 11 the database
# properties (it and the line above it are removed on systems that keep them
# elsewhere).
resource 'MENU' 262 "Edit"
  be16 262 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Edit"
  pstring "Undo"
  byte 0 90 0 0   # Z
  pstring "-"
  byte 0 0 0 0
  pstring "Cut"
  byte 0 88 0 0   # X
  pstring "Copy"
  byte 0 67 0 0   # C
  pstring "Paste"
  byte 0 86 0 0   # V
  pstring "Clear"
  byte 0 0 0 0
  pstring "Select All"
  byte 0 65 0 0   # A
  pstring "-"
  byte 0 0 0 0
  pstring "Show Clipboard"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Database Properties..."
  byte 0 0 0 0
  byte 0
end

# The server: log file, service, shutdown (item 8).
resource 'MENU' 400 "File"
  be16 400 0 0 0 0
  be32 0xFFFFFFFF
  pstring "File"
  pstring "New Log File..."
  byte 0 0 0 0
  pstring "Stop Log File"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Install as Service"
  byte 0 0 0 0
  pstring "Remove This Service"
  byte 0 0 0 0
  pstring "Remove Stopped Services"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Quit"
  byte 0 81 0 0   # Q
  byte 0
end

# Clients and processes of the administration window.
resource 'MENU' 401 "Clients"
  be16 401 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Clients"
  pstring "Disconnect Client"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Expand All"
  byte 0 0 0 0
  pstring "Collapse All"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Hide Server Window"
  byte 0 0 0 0
  pstring "Open Runtime Explorer"
  byte 0 0 0 0
  pstring "-"
  byte 0 0 0 0
  pstring "Trace Process"
  byte 0 0 0 0
  byte 0
end

# Backups.
resource 'MENU' 402 "Backup"
  be16 402 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Backup"
  pstring "Backup..."
  byte 0 0 0 0
  pstring "Log Backup..."
  byte 0 0 0 0
  byte 0
end

# The data file.
resource 'MENU' 403 "Data"
  be16 403 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Data"
  pstring "Data Segments..."
  byte 0 0 0 0
  byte 0
end

# The web server.
resource 'MENU' 404 "Web"
  be16 404 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Web"
  pstring "Start Web Server"
  byte 0 0 0 0
  pstring "Stop Web Server"
  byte 0 0 0 0
  byte 0
end

# The debugger's context menu (its commands 12 and 22).
resource 'MENU' 857 "Debugger"
  be16 857 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Debugger"
  pstring "Copy"
  byte 0 0 0 0
  pstring "Show in Explorer"
  byte 0 0 0 0
  byte 0
end
