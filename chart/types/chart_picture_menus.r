# The picture chart's options lists: how a series' picture sits in a bar.
resource 'MENU' 14550 "Picture sizes"
  be16 14550 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Sizes"
  pstring "Own size"
  byte 0 0 0 0
  pstring "Stretched"
  byte 0 0 0 0
  pstring "Repeated"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14554 "Picture alignments"
  be16 14554 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Alignments"
  pstring "Left"
  byte 0 0 0 0
  pstring "Centre"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  byte 0
end
