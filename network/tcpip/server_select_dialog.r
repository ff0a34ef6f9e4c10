# The TCP/IP component's server selection dialog: dialog 105 and the
# component's texts (string list 10500, items in the order of the
# component's string numbers 2, 5, 81, 82, 83, 84, 85, 86, 87).

resource 'DLOG' 105 purgeable
  be16 0 0 250 400     # 250 tall, 400 wide
  be16 1
  byte 1 0 0 0
  be32 0
  be16 105
  pstring "QZ Network Component"
end

resource 'DITL' 105 purgeable
  be16 14              # fifteen items
  be32 0               # 1: OK
  be16 218 312 238 388
  byte 4
  pstring "OK"
  align 2
  be32 0               # 2: Cancel
  be16 218 224 238 300
  byte 4
  pstring "Cancel"
  align 2
  be32 0               # 3: list 1024, the servers found (drawn by its owner)
  be16 56 12 206 388
  byte 0
  pstring ""
  align 2
  be32 0               # 4: 1026, the page switch
  be16 218 12 238 150
  byte 4
  pstring "More Choices >>"
  align 2
  be32 0               # 5: list 1036, the favourites
  be16 56 12 130 388
  byte 0
  pstring ""
  align 2
  be32 0               # 6: 1006, the name
  be16 140 80 156 388
  byte 16
  pstring ""
  align 2
  be32 0               # 7: 1007, the address
  be16 164 80 180 388
  byte 16
  pstring ""
  align 2
  be32 0               # 8: 1000, New
  be16 188 224 208 300
  byte 4
  pstring "New"
  align 2
  be32 0               # 9: 1002, Delete
  be16 188 312 208 388
  byte 4
  pstring "Delete"
  align 2
  be32 0               # 10: 1004, the kind of server
  be16 16 140 32 388
  byte 136
  pstring "QZ Server"
  align 2
  be32 0               # 11
  be16 16 56 32 136
  byte 136
  pstring "Connect to "
  align 2
  be32 0               # 12
  be16 34 56 50 136
  byte 136
  pstring "(TCP/IP)"
  align 2
  be32 0               # 13
  be16 140 12 156 76
  byte 136
  pstring "Name:"
  align 2
  be32 0               # 14
  be16 164 12 180 76
  byte 136
  pstring "Address:"
  align 2
  be32 0               # 15: the icon
  be16 12 12 44 44
  byte 160
  byte 2
  be16 1
end

resource 'STR#' 10500 "TCP/IP component"
  strings
    "Do you really want to delete\nthis server from the server list?"
    "Cannot open .INI File"
    "This server's name already exists.\nDo you want to replace it?"
    "Warning"
    "Delete a server"
    "QZ Network Component"
    "More Choices >>"
    "<< Fewer Choices"
    "QZ Server"
  end
end
