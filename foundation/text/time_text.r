# The words of times (string list 149): counts take the singular for 1, the
# plural above; every word carries its own spacing. Entry 10 is looked for
# when a typed time is read: any text holding it (or a "p") is afternoon.
resource 'STR#' 149 "Time words" purgeable
  strings
    " hour " " minute " " second"
    " hours " " minutes " " seconds"
    ":"
    " AM" " PM"
    "P"
  end
end
