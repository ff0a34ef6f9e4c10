# The axis forms' pop-ups: each item stands for a stored code, as the
# forms read them.

# Tick marks: items 1-4 codes 0-3.
resource 'MENU' 14543 "Tick marks"
  be16 14543 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Marks"
  pstring "None"
  byte 0 0 0 0
  pstring "Inside"
  byte 0 0 0 0
  pstring "Outside"
  byte 0 0 0 0
  pstring "Across"
  byte 0 0 0 0
  byte 0
end

# Units of a date scale: items 1-4 kinds 2-5.
resource 'MENU' 14545 "Date units"
  be16 14545 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Units"
  pstring "Days"
  byte 0 0 0 0
  pstring "Weeks"
  byte 0 0 0 0
  pstring "Months"
  byte 0 0 0 0
  pstring "Years"
  byte 0 0 0 0
  byte 0
end

# Label orientations: items 1-6 codes 0, 1, 3, 2, 4, 5.
resource 'MENU' 14546 "Label orientations"
  be16 14546 0 0 0 0
  be32 0xFFFFFFFF
  pstring "Orientation"
  pstring "Horizontal"
  byte 0 0 0 0
  pstring "Stacked"
  byte 0 0 0 0
  pstring "Turned right"
  byte 0 0 0 0
  pstring "Turned left"
  byte 0 0 0 0
  pstring "Staggered"
  byte 0 0 0 0
  pstring "Wrapped"
  byte 0 0 0 0
  byte 0
end
