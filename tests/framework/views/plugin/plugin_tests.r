# The test package "Sheets" (id 14950): its preferences list names every
# 'XBAR' and the 'STR#' lists 14951 to 14952; 14953 stays out.
resource 'QBNX' 14950 "Sheets"
  be16 0 0 0 0
  be16 14950
end

resource 'XPRF' 14950 "Sheets"
  be32 3
  be16 2
  hex 58424152
  be16 -1 0
  hex 53545223
  be16 14951 14952
end

resource 'XBAR' 14951 "Top bar"
  be16 0
  be32 0 0
  hex 00000000000000000000000000000000000000000000000000000000000000000000
end

resource 'XBAR' 14952 "Side bar"
  be16 0
  be32 0 0
  hex 00000000000000000000000000000000000000000000000000000000000000000000
end

resource 'STR#' 14951 "First"
  strings
    "one"
  end
end

resource 'STR#' 14952
  strings
    "two"
  end
end

resource 'STR#' 14953
  strings
    "three"
  end
end

# The placeholder's icon for the design area's drawing.
resource 'cicn' 14950
  be32 0
  be16 0x8002
  be16 0 0 16 16
  be16 0 0
  be32 0 0x00480000 0x00480000
  be16 0 1 1 1
  be32 0 0 0
  be32 0
  be16 2 0 0 16 16
  be32 0
  be16 2 0 0 16 16
  be32 0
  hex FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF FFFF
  hex FFFF 8001 8001 8FF1 8811 8811 8811 8FF1 8001 8001 8FF1 8811 8FF1 8001 8001 FFFF
  be32 0
  be16 0 1
  be16 0 0xFFFF 0xFFFF 0xFFFF
  be16 1 0 0 0x8000
  hex FFFF 8001 8001 8FF1 8811 8811 8811 8FF1 8001 8001 8FF1 8811 8FF1 8001 8001 FFFF
end
