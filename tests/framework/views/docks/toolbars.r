# Toolbars for the toolbar tests: 20 by 20 buttons for commands 101 to 103
# (and a 30 by 10 one for 104), a check box, bars with and without a grip,
# a radio group, a stretched bar, a bar with an unknown kind, a status bar
# with a right group and a damaged bar whose count runs past its data.

# Buttons, 20 by 20
resource 'XBUT' 7500
  be32 101 0 0 20 20
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end

# 
resource 'XBUT' 7501
  be32 102 0 0 20 20
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end

# 
resource 'XBUT' 7502
  be32 103 0 0 20 20
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end

# A flat one, 30 by 10
resource 'XBUT' 7503
  be32 104 0 0 30 10
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end

# A check box, 60 by 18
resource 'XCHK' 7510
  be32 105 0 0 60 18
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0
  byte 0 0
end

# A label, 80 by 16
resource 'XTXT' 7520
  be32 106 0 0 80 16
  be16 0 0
end

# Movable top bar: grip, button, separator, button
resource 'XBAR' 7600
  byte 2 160
  be32 0 0
  pstring "Tools"
  hex 0000000000000000000000000000000000000000000000000000
  be16 3
  be32 'XBUT'
  be16 7500
  be32 'XSPC'
  be16 0
  be32 'XBUT'
  be16 7501
end

# Fixed top bar that starts with a spacer
resource 'XBAR' 7601
  byte 2 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 3
  be32 'XTSP'
  be16 0
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
end

# Radio group of two buttons, then a check box and a button outside it
resource 'XBAR' 7602
  byte 1 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 5
  be32 'XGRP'
  be16 300
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
  be32 'XCHK'
  be16 7510
  be32 'XBUT'
  be16 7502
end

# Stretched top bar named from a string list
resource 'XBAR' 7603
  byte 2 144
  be32 50 0
  pstring ":9200,1"
  hex 000000000000000000000000000000000000000000000000
  be16 1
  be32 'XBUT'
  be16 7500
end

# Eight buttons to float
resource 'XBAR' 7604
  byte 4 176
  be32 30 0
  pstring "Float"
  hex 0000000000000000000000000000000000000000000000000000
  be16 9
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
  be32 'XBUT'
  be16 7502
  be32 'XSPC'
  be16 0
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
  be32 'XBUT'
  be16 7502
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
end

# An unknown kind and a status-bar entry in a toolbar
resource 'XBAR' 7605
  byte 2 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 4
  be32 'XBUT'
  be16 7500
  be32 'ZZZZ'
  be16 1
  be32 'XTAB'
  be16 0
  be32 'XBUT'
  be16 7501
end

# Status bar: two labels left, two buttons right
resource 'XBAR' 7610
  byte 0 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 6
  be32 'XTXT'
  be16 7520
  be32 'XTXT'
  be16 7520
  be32 'XTAB'
  be16 0
  be32 'XBUT'
  be16 7500
  be32 'XBUT'
  be16 7501
  be32 'XGRP'
  be16 5
end

# A bar whose item count runs past its data: only the one entry is read
resource 'XBAR' 7690
  byte 2 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 40
  be32 'XBUT'
  be16 7500
end

# Menu buttons for the menu bar (menus of 'XMNU' 7800), and menu bars with
# and without a close button
resource 'XMBU' 7700
  be32 110 0 0 40 20
  pstring "File"
  hex 000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 'TEXT'
  be16 7800
  be16 0
end

resource 'XMBU' 7701
  be32 111 0 0 40 20
  pstring "Edit"
  hex 000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 'TEXT'
  be16 7800
  be16 0
end

resource 'XMBU' 7702
  be32 112 0 0 40 20
  pstring "View"
  hex 000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 'TEXT'
  be16 7800
  be16 0
end

# Three menus at the top, with the close button
resource 'XMBA' 7750
  byte 2 144
  be32 0 0
  pstring "Menus"
  hex 0000000000000000000000000000000000000000000000000000
  pstring "Title"
  hex 0000000000000000000000000000000000000000000000000000
  pstring ":9200,1"
  hex 000000000000000000000000000000000000000000000000
  be16 3
  be32 'XMBU'
  be16 7700
  be32 'XMBU'
  be16 7701
  be32 'XMBU'
  be16 7702
end

# A menu and a button, no close button
resource 'XMBA' 7751
  byte 2 128
  be32 0 0
  pstring "Menus"
  hex 0000000000000000000000000000000000000000000000000000
  pstring "Title"
  hex 0000000000000000000000000000000000000000000000000000
  pstring ":9200,1"
  hex 000000000000000000000000000000000000000000000000
  be16 2
  be32 'XMBU'
  be16 7700
  be32 'XBUT'
  be16 7500
end


# For the picture of a dock: buttons with the icon tests' gems and titles,
# a top bar, a left bar and a bar to float
resource 'XBUT' 7530
  be32 101 0 0 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 131 0
  byte 0 0
end

resource 'XBUT' 7531
  be32 102 0 0 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 133 0
  byte 0 0
end

resource 'XBUT' 7532
  be32 103 0 0 0 0
  pstring "Go"
  hex 0000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 0 0
end

# Top bar with a grip
resource 'XBAR' 7620
  byte 2 160
  be32 0 0
  pstring "Top"
  hex 00000000000000000000000000000000000000000000000000000000
  be16 4
  be32 'XBUT'
  be16 7530
  be32 'XSPC'
  be16 0
  be32 'XBUT'
  be16 7531
  be32 'XBUT'
  be16 7532
end

# Left bar: a radio group
resource 'XBAR' 7621
  byte 1 160
  be32 0 0
  pstring "Left"
  hex 000000000000000000000000000000000000000000000000000000
  be16 3
  be32 'XGRP'
  be16 300
  be32 'XBUT'
  be16 7530
  be32 'XBUT'
  be16 7531
end

# A bar to float
resource 'XBAR' 7622
  byte 2 128
  be32 0 0
  pstring "Floating"
  hex 0000000000000000000000000000000000000000000000
  be16 5
  be32 'XBUT'
  be16 7530
  be32 'XBUT'
  be16 7531
  be32 'XSPC'
  be16 0
  be32 'XBUT'
  be16 7532
  be32 'XBUT'
  be16 7530
end

# Status bar for the picture: a label, then the Caps Lock light at the right
resource 'XBAR' 7623
  byte 0 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 3
  be32 'XTXT'
  be16 7520
  be32 'XTAB'
  be16 0
  be32 'XKLI'
  be16 640
end

# A dock with the menu bar, the status bar and two toolbars
resource 'XDOK' 702
  be16 7750
  be16 7610
  be16 2
  be16 7600
  be16 7602
end

# Every control kind (their resources missing: default controls)
resource 'XBAR' 7606
  byte 2 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 6
  be32 'XMBU'
  be16 1
  be32 'XCCH'
  be16 1
  be32 'XPCH'
  be16 1
  be32 'XLCH'
  be16 1
  be32 'XEDT'
  be16 1
  be32 'XDRP'
  be16 1
end

# The same kinds in a status bar
resource 'XBAR' 7611
  byte 0 128
  be32 0 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 6
  be32 'XMBU'
  be16 1
  be32 'XCCH'
  be16 1
  be32 'XPCH'
  be16 1
  be32 'XLCH'
  be16 1
  be32 'XEDT'
  be16 1
  be32 'XDRP'
  be16 1
end

