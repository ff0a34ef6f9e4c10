# Layer dialogs of the alerts: 301 shows its text as parameter text (item 1
# the button, item 4 a framed user item), 999 says the stack or memory ran out.

resource 'DLOG' 301 purgeable
  be16 80 60 200 460
  be16 1
  byte 0 0 0 0
  be32 0
  be16 301
  pstring "Alert"
end

resource 'DITL' 301 purgeable
  be16 3
  be32 0
  be16 90 320 110 390
  byte 4
  pstring "OK"
  align 2
  be32 0
  be16 10 70 80 390
  byte 8
  pstring "^0"
  align 2
  be32 0
  be16 10 10 42 42
  byte 0
  pstring ""
  align 2
  be32 0
  be16 88 316 114 394
  byte 0
  pstring ""
  align 2
end

resource 'DLOG' 999 purgeable
  be16 80 60 180 400
  be16 1
  byte 0 0 0 0
  be32 0
  be16 999
  pstring "Alert"
end

resource 'DITL' 999 purgeable
  be16 1
  be32 0
  be16 70 260 90 330
  byte 4
  pstring "OK"
  align 2
  be32 0
  be16 10 70 60 330
  byte 8
  pstring "There is not enough memory or stack to go on."
  align 2
end
