# The characters of display formats ('COM#' 8), byte by byte:
#   0 "#" digit placeholder (unfilled ones are removed)
#   1 "^" space placeholder (unfilled ones become the fill character)
#   2 "0" zero placeholder (unfilled ones show "0")
#   3 "*" fourth placeholder (unfilled ones stay)
#   4 "." decimal point (the system's separator replaces it at start-up)
#   5 ";" section separator: positive;negative;zero
#   6 " " fill character
#   7 "&" lead character of the special formats (&x, &$, &/n, &n)
#   8     not used
#   9 "-" minus sign of double-byte texts
resource 'COM#' 8 "Format characters"
  text "#^0*.; &"
  byte 0
  text "-"
end
