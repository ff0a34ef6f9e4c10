# The first two items of the font pop-up: fonts 0 and 1 (default_fonts.h).
resource 'STR#' 403 "Font pop-up" purgeable
  strings
    "System font"
    "Application font"
  end
end
