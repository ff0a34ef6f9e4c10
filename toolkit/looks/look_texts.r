# The looks' texts: the border styles offered for lines, rectangles and group
# boxes (items 24 to 26), for entry areas (27 to 29 with 25 and 26), and for
# buttons and boxes (27). The items before 24 belong to other users of the
# list.

resource 'STR#' 803 "Look texts" purgeable
  strings
    "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" "" ""
    "Plain"
    "Raised"
    "Sunken"
    "Standard"
    "Dotted"
    "Shadowed"
  end
end

# The two buttons of a radio pair without a title of its own, which is how a
# boolean field without labels in its format is drawn.
resource 'STR#' 145 "Radio pair texts" purgeable
  strings
    "Yes"
    "No"
  end
end
