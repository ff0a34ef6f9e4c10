# The area test package: id 14800, command 1 its area ("_"), command 2 the
# name the language never calls.
resource 'QBNX' 14800 "AreaPack"
  be16 0 0 0 0
  be16 14800
end

resource 'STR#' 14800
  strings
    "_Probe Area"
    "APK_Unused"
  end
end

resource 'THM#' 14800
  be16 1
  pstring "Tests"
end

resource 'FON#' 14800
  byte 1 1
end
