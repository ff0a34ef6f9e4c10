# Dock descriptions for the dock tests: menu bar, status bar and three
# toolbars; and one whose count runs past its data.

resource 'XDOK' 700
  be16 0
  be16 7001
  be16 3
  be16 7101
  be16 7102
  be16 7103
end

resource 'XDOK' 701
  be16 7201
  be16 0
  be16 5
  be16 7301
  be16 7302
end
