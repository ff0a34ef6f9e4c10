# Interface resources for the control tests: buttons (an icon with a title,
# an auto-repeat one, a toggle, an icon set, a title from a string list),
# check boxes, a state icon with a 31-character title, a label with columns
# and a Caps Lock light. Icons 131 and 133 are the icon tests' gems.

resource 'STR#' 9200 "Control titles"
  strings
    "Bold"
  end
end

# Icon and title, size computed
resource 'XBUT' 600
  be32 20 10 10 0 0
  pstring "Go"
  hex 0000000000000000000000000000000000000000000000000000000000
  be16 131 0
  byte 0 0
end

# Auto-repeat, title only, fixed size
resource 'XBUT' 601
  be32 21 0 0 40 20
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 128 0
end

# Toggle
resource 'XBUT' 602
  be32 22 50 0 40 20
  pstring "T"
  hex 000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 64 0
end

# Icon set without frame
resource 'XBUT' 603
  be32 23 0 30 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 700 0
  byte 24 0
end

# Bold title from the string list
resource 'XBUT' 604
  be32 24 0 0 0 0
  pstring ":9200,1"
  hex 000000000000000000000000000000000000000000000000
  be16 0 0
  byte 32 0
end

# Icon set that is missing: an empty frame
resource 'XBUT' 605
  be32 25 0 0 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 710 0
  byte 8 0
end

# Normal and on icons
resource 'XIC#' 700
  be16 131 133 0 0
end

# Three-state, size computed
resource 'XCHK' 610
  be32 30 0 60 0 0
  pstring "Three"
  hex 0000000000000000000000000000000000000000000000000000
  be16 0
  byte 128 0
end

# Two-state, fixed size
resource 'XCHK' 611
  be32 31 0 80 200 18
  pstring "Two"
  hex 00000000000000000000000000000000000000000000000000000000
  be16 0
  byte 0 0
end

# State icon: value 1 and 2 have icons
resource 'XICO' 620
  be32 40 5 6 0 0
  be16 0
  pstring "A title of thirty-one character"
  be16 2
  be16 1 131 2 133
end

# Label with 100-pixel columns
resource 'XTXT' 630
  be32 50 0 0 300 20
  be16 0 100
end

# Caps Lock light
resource 'XKLI' 640
  be32 -900 0 0 0 0
  be16 0
  pstring "CAPS"
  hex 000000000000000000000000000000000000000000000000000000
end

# Sizes out of any sensible range
resource 'XTXT' 650
  be32 0 3 4 -50 2147483647
  be16 0 100
end
resource 'XBUT' 651
  be32 0 3 4 -50 2147483647
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end
resource 'XCHK' 652
  be32 0 3 4 -2147483648 -50
  pstring "X"
  hex 000000000000000000000000000000000000000000000000000000000000
  be16 0 0
end
resource 'XICO' 653
  be32 0 3 4 2147483647 -2147483648
  be16 0
  pstring ""
  be16 0
end

# Heads out of any window: the largest place and size, and negative ones
resource 'XCHK' 612
  be32 32 0x7FFFFFFF 0x7FFFFFFF 0x7FFFFFFF 0x7FFFFFFF
  pstring "Huge"
  hex 000000000000000000000000000000000000000000000000000000
  be16 0
  byte 0 0
end

resource 'XBUT' 606
  be32 33 -2147483648 -2147483648 -5 -2147483648
  pstring "Small"
  hex 0000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end
