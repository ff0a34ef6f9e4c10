# Resources of the toolkit window tests: a window 300 wide and 200 tall
# (DLOG 700) with an item of every type (DITL 700), a list with no items
# (DITL 701, no DLOG), and the item style (the "Item" with the empty name).

resource 'DLOG' 700 purgeable
  be16 40 60 240 360   # only the size counts: 200 tall, 300 wide
  be16 1
  byte 1 0 0 0
  be32 0
  be16 700
  pstring "Items"
end

resource 'DITL' 700 purgeable
  be16 15              # sixteen items
  be32 0
  be16 160 200 180 280
  byte 4
  pstring "OK"
  align 2
  be32 0
  be16 20 20 38 140
  byte 5
  pstring "Check"      # odd length: one pad byte follows
  align 2
  be32 0
  be16 44 20 62 140
  byte 6
  pstring "Radio"
  align 2
  be32 0
  be16 0 0 10 10
  byte 2               # makes nothing
  pstring ""
  align 2
  be32 0
  be16 0 0 10 10
  byte 7               # a resource control: makes nothing
  byte 2
  be16 128
  be32 0
  be16 70 20 84 140
  byte 8
  pstring "Label"
  align 2
  be32 0
  be16 90 20 110 160
  byte 16
  pstring "ignored"
  align 2
  be32 0
  be16 20 200 52 232
  byte 32
  byte 2
  be16 128
  be32 0
  be16 120 20 150 160
  byte 64
  byte 2
  be16 825
  be32 0
  be16 155 20 156 160
  byte 64
  byte 2
  be16 824
  be32 0
  be16 160 20 161 160
  byte 64
  byte 2
  be16 826
  be32 0
  be16 165 20 166 160
  byte 64
  byte 2
  be16 828
  be32 0
  be16 60 200 100 280
  byte 64
  byte 2
  be16 827
  be32 0
  be16 110 180 150 280
  byte 0
  pstring ""
  align 2
  be32 0
  be16 110 290 120 295
  byte 0x80            # a disabled user item
  pstring ""
  align 2
  be32 0
  be16 185 200 199 280
  byte 0x84            # a disabled push button
  pstring "Off"
  align 2
end

resource 'DITL' 701 purgeable
  be16 -1              # no items
end

resource 'Item' 0 ""
  be16 -1 10 1 -5      # default font, size 10, bold face, value -5
  be16 20 1            # maxLength 20, justification 1
  be16 -3 -4           # fore and back colours
  be16 7 8 42          # style values A and B, tag
end

resource 'DITL' 703 purgeable
  be16 2               # three items claimed, one there
  be32 0
  be16 10 10 30 90
  byte 4
  pstring "OK"
  align 2
end
