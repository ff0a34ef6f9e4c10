# The test package: id 15100, commands in list 15100, one theme.
resource 'QBNX' 15100 "TestPack"
  be16 0 0 0 0
  be16 15100
end

resource 'STR#' 15100
  strings
    "PackEcho(&L;&S;&T;&D;&R):S"
    "PackTwice(&L):L"
    "PackChange(&L;&T)"
    "PackProbe:L"
    "%PackHidden"
    "PackBad(&Q)"
    "PackHalf(&8):8"
    "PackDate:D"
    "PackRoundTrip(&L;&S):8"
    "PackArea"
    "PackWindow"
    "PackWindowHidden"
    "PackDialog(&S):L"
  end
end

resource 'THM#' 15100
  be16 1
  pstring "Tests"
end

resource 'FON#' 15100
  byte 1 1 0 1
end

# Its only presence makes the second window area start hidden.
resource 'WNVS' 12
  be16 0
end
