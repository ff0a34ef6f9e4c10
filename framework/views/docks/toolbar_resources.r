# The framework's toolbar resources: the close button of a menu-bar toolbar
# (command 9054, 16 by 16, without frame) and the bars' pop-up menus.
resource 'XBUT' 9054 "Close bar"
  be32 9054 0 0 16 16
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 16 0
end

# The pop-up menus of a bar (right click): item 1, checked, hides it (31);
# a floating bar's menu also puts it back in its dock shown (32); the last
# item opens the toolbars dialog (33).
# A floating bar's menu
resource 'XMNU' 9000 "Floating bar"
  pstring "Floating bar"
  hex 00000000000000000000000000000000000000
  be32 0
  be16 4
  pstring "Shown"
  hex 0000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 31
  be32 'TEXT'
  byte 0 0
  be16 0
  pstring "Dock"
  hex 000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 32
  be32 'TEXT'
  byte 0 0
  be16 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 0
  be32 'LINE'
  byte 0 0
  be16 0
  pstring "Toolbars\xC9"
  hex 00000000000000000000000000000000000000
  be16 0 0
  be32 33
  be32 'TEXT'
  byte 0 0
  be16 0
end

# A docked bar's menu
resource 'XMNU' 9001 "Docked bar"
  pstring "Docked bar"
  hex 000000000000000000000000000000000000000000
  be32 0
  be16 3
  pstring "Shown"
  hex 0000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 31
  be32 'TEXT'
  byte 0 0
  be16 0
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  be32 0
  be32 'LINE'
  byte 0 0
  be16 0
  pstring "Toolbars\xC9"
  hex 00000000000000000000000000000000000000
  be16 0 0
  be32 33
  be32 'TEXT'
  byte 0 0
  be16 0
end

