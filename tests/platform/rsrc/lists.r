# String lists for the tests of GetListString.
resource 'STR#' 2176 "Titles" purgeable
  strings
    "QZ Server"
    "QZServer.HLP"
    ""
    "Café"            # stored in the Mac character set
  end
end

resource 'STR#' 80
  strings
    "only"
  end
end

# A list whose count promises more strings than it holds.
resource 'STR#' 81
  be16 3
  pstring "one"
end
