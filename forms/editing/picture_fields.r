# The transfer-mode chooser of pictures: its title, the two patterns its
# cells paint with, and the cursor shown while a picture is dragged in its
# frame (a hand of four arrows).

resource 'STR#' 15 "Picture modes" purgeable
  strings
    "" "" ""
    "Transfer mode"
  end
end

resource 'PAT ' 815 "Picture sample 1" purgeable
  hex 88 22 88 22 88 22 88 22
end

resource 'PAT ' 816 "Picture sample 2" purgeable
  hex F0 F0 F0 F0 0F 0F 0F 0F
end

resource 'CURS' 803 purgeable
  be16 0x0100 0x0380 0x07C0 0x0100 0x1110 0x3118 0x7FFC 0x3118
  be16 0x1110 0x0100 0x07C0 0x0380 0x0100 0x0000 0x0000 0x0000
  be16 0x0380 0x07C0 0x0FE0 0x1FF0 0x3FF8 0x7FFC 0xFFFE 0x7FFC  # mask
  be16 0x3FF8 0x1FF0 0x0FE0 0x07C0 0x0380 0x0000 0x0000 0x0000
  be16 7 7  # hot spot
end
