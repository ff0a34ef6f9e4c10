# Names of the line styles in the borders dialog's samples: items 3 to 6
# name the undecided style (several lines differ), no line and the two thin
# lines. Items 1 and 2 are not the samples'; they stay empty.
resource 'STR#' 14910 "Border styles"
  strings
    ""
    ""
    "Mixed"
    "None"
    "Hairline"
    "Thin"
  end
end
