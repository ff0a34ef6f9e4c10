# The refusals of the data entry checks. Items that show a bound or a name
# carry the "^" it replaces; the items before them fill the lists' places.
resource 'STR#' 14 "Date entry" purgeable
  strings
    "" "" "" "" "" ""
    "This is not a valid date."
  end
end

resource 'STR#' 24 "Record entry" purgeable
  strings
    "" "" ""
    "The value is already used in another record for the field ^."
  end
end

resource 'STR#' 80 "Number entry" purgeable
  strings
    "There is not enough memory to start the server."
    ""
    "The number must lie between -32768 and 32767."
    "The number must lie between -2147483648 and 2147483647."
    "This is not a valid number."
  end
end

resource 'STR#' 122 "Entry bounds" purgeable
  strings
    "The value is not allowed by the choice list."
    "The value must not be greater than ^."
    "The value must not be less than ^."
    "The date must not be later than ^."
    "The date must not be earlier than ^."
  end
end

resource 'STR#' 132 "Time entry" purgeable
  strings
    ""
    "This is not a valid time."
    "" "" "" "" "" "" "" "" "" ""
    "None"  # 13 the none item of the user and group pop-up menus
  end
end
