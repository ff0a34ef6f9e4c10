# The chart area's own small windows: 14514 the progress window of
# printing (item 1 the text that says what is being printed).

resource 'DLOG' 14514 purgeable
  be16 0 0 48 340
  be16 5
  byte 0 0 0 0
  be32 0
  be16 14514
  pstring "Printing"
end

resource 'DITL' 14514 purgeable
  be16 0
  be32 0
  be16 14 20 34 320
  byte 136
  pstring "Printing"
  align 2
end
