# The framework's toolbar resources: the close button of a menu-bar toolbar
# (command 9054, 16 by 16, without frame).
resource 'XBUT' 9054 "Close bar"
  be32 9054 0 0 16 16
  pstring ""
  hex 00000000000000000000000000000000000000000000000000000000000000
  be16 0 0
  byte 16 0
end
