# Type maps for the system object's tests: read in id order, so the row of
# 128 comes first.
resource 'FMAP' 129
  be16 3
  text "QZDB"
  text "QZDB"
  text ".QZB"
  byte 0x80 0
  text "CSV "
  text "TEXT"
  text "csv "
  byte 0x80 0
  text "TABS"
  text "TEXT"
  text "TAB "
  byte 0 0
end

resource 'FMAP' 128
  be16 1
  text "TXTF"
  text "TEXT"
  text "txt "
  byte 0 0
end

# A count larger than the data: only the whole entry is read.
resource 'FMAP' 130
  be16 40
  text "SHRT"
  text "SHRT"
  text "SHT "
  byte 0 0
  text "CUT"
end
