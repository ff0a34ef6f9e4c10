# The splash: bitmap 9999 is the picture (a packed bitmap: header, colour
# table, rows bottom-up), painted at 0, 0 of the splash's 400 by 400 window;
# region 1 its outline in the window's client coordinates (region data: a
# 32-byte header of kind 1, then the rectangles). A resource 'SCSS' 1 among
# the program's resources turns the splash off.
resource 'DIB ' 9999 "Splash picture"
  file "splash_picture.dib"
end

resource 'RGN ' 1 "Splash outline"
  le32 32 1 21 336
  le32 6 6 298 214
  le32 20 6 284 7
  le32 17 7 287 8
  le32 15 8 289 9
  le32 13 9 291 10
  le32 12 10 292 11
  le32 11 11 293 12
  le32 10 12 294 13
  le32 9 13 295 15
  le32 8 15 296 17
  le32 7 17 297 20
  le32 6 20 298 200
  le32 7 200 297 203
  le32 8 203 296 205
  le32 9 205 295 207
  le32 10 207 294 208
  le32 11 208 293 209
  le32 12 209 292 210
  le32 13 210 291 211
  le32 15 211 289 212
  le32 17 212 287 213
  le32 20 213 284 214
end
