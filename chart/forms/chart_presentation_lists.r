# The lists of the chart-wide presentation forms (legend, value labels,
# tips, axis titles): each item stands for a stored code, as the forms
# read them.

resource 'MENU' 14549 "Text orientations"
  be16 14549 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Orientation"
  pstring "Horizontal"
  byte 0 0 0 0
  pstring "Vertical"
  byte 0 0 0 0
  pstring "Turned up"
  byte 0 0 0 0
  pstring "Turned down"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14551 "Value label contents"
  be16 14551 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Display"
  pstring "None"
  byte 0 0 0 0
  pstring "Value"
  byte 0 0 0 0
  pstring "Percentage"
  byte 0 0 0 0
  pstring "Value and percentage"
  byte 0 0 0 0
  pstring "Category name"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14552 "Value label places"
  be16 14552 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Above"
  byte 0 0 0 0
  pstring "Below"
  byte 0 0 0 0
  pstring "Inside the top"
  byte 0 0 0 0
  pstring "Centred"
  byte 0 0 0 0
  pstring "Inside the bottom"
  byte 0 0 0 0
  pstring "Beside"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14553 "Pie label places"
  be16 14553 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Centred"
  byte 0 0 0 0
  pstring "Outside"
  byte 0 0 0 0
  pstring "Above"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14556 "Title places across"
  be16 14556 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Below"
  byte 0 0 0 0
  pstring "Above"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14557 "Title places along"
  be16 14557 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Left"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14558 "3-D category title places"
  be16 14558 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "In front"
  byte 0 0 0 0
  pstring "Behind"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14559 "3-D value title places"
  be16 14559 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Left"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14560 "3-D series title places"
  be16 14560 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  pstring "Left"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14563 "XY label places"
  be16 14563 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Position"
  pstring "None"
  byte 0 0 0 0
  pstring "Above"
  byte 0 0 0 0
  pstring "Centred"
  byte 0 0 0 0
  pstring "Right"
  byte 0 0 0 0
  pstring "Below"
  byte 0 0 0 0
  pstring "Left"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14564 "XY label contents"
  be16 14564 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Display"
  pstring "None"
  byte 0 0 0 0
  pstring "Value"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14565 "Tip modes"
  be16 14565 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Mode"
  pstring "When the mouse rests"
  byte 0 0 0 0
  pstring "While the button is down"
  byte 0 0 0 0
  pstring "Never"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14566 "Tip value contents"
  be16 14566 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Display"
  pstring "Value"
  byte 0 0 0 0
  pstring "Percentage"
  byte 0 0 0 0
  pstring "Value and percentage"
  byte 0 0 0 0
  byte 0
end

resource 'MENU' 14567 "Tip value only"
  be16 14567 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Display"
  pstring "Value"
  byte 0 0 0 0
  byte 0
end

# The legend form's tabs.
resource 'STR#' 14526 "Legend tabs"
  strings
    "Place"
    "Texts"
  end
end
