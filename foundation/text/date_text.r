# The day and month names of the long and abbreviated date texts ('itl1'
# 2000): nineteen length-prefixed names, the days from Sunday, then the months
# from January. The abbreviated form takes the first three letters of each.
resource 'itl1' 2000 "Date names"
  pstring "Sunday"
  pstring "Monday"
  pstring "Tuesday"
  pstring "Wednesday"
  pstring "Thursday"
  pstring "Friday"
  pstring "Saturday"
  pstring "January"
  pstring "February"
  pstring "March"
  pstring "April"
  pstring "May"
  pstring "June"
  pstring "July"
  pstring "August"
  pstring "September"
  pstring "October"
  pstring "November"
  pstring "December"
end
