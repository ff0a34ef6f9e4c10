# Names of the languages the converter knows, by Windows language id.
# Layout: a 16-bit count, then per entry a 32-bit key and a length-prefixed name.
resource 'XDLN' 128
  be16 60
  be32 1025
  pstring "Arabic (Saudi Arabia)"
  be32 1026
  pstring "Bulgarian"
  be32 1027
  pstring "Catalan"
  be32 1028
  pstring "Chinese (Taiwan)"
  be32 1029
  pstring "Czech"
  be32 1030
  pstring "Danish"
  be32 1031
  pstring "German (Germany)"
  be32 1032
  pstring "Greek"
  be32 1033
  pstring "English (United States)"
  be32 1034
  pstring "Spanish (Traditional Sort)"
  be32 1035
  pstring "Finnish"
  be32 1036
  pstring "French (France)"
  be32 1037
  pstring "Hebrew"
  be32 1038
  pstring "Hungarian"
  be32 1039
  pstring "Icelandic"
  be32 1040
  pstring "Italian (Italy)"
  be32 1041
  pstring "Japanese"
  be32 1042
  pstring "Korean"
  be32 1043
  pstring "Dutch (Netherlands)"
  be32 1044
  pstring "Norwegian (Bokmal)"
  be32 1045
  pstring "Polish"
  be32 1046
  pstring "Portuguese (Brazil)"
  be32 1048
  pstring "Romanian"
  be32 1049
  pstring "Russian"
  be32 1050
  pstring "Croatian"
  be32 1051
  pstring "Slovak"
  be32 1052
  pstring "Albanian"
  be32 1053
  pstring "Swedish"
  be32 1054
  pstring "Thai"
  be32 1055
  pstring "Turkish"
  be32 1057
  pstring "Indonesian"
  be32 1058
  pstring "Ukrainian"
  be32 1059
  pstring "Belarusian"
  be32 1060
  pstring "Slovenian"
  be32 1061
  pstring "Estonian"
  be32 1062
  pstring "Latvian"
  be32 1063
  pstring "Lithuanian"
  be32 1065
  pstring "Farsi"
  be32 1066
  pstring "Vietnamese"
  be32 1069
  pstring "Basque"
  be32 1078
  pstring "Afrikaans"
  be32 1080
  pstring "Faroese"
  be32 2052
  pstring "Chinese (PRC)"
  be32 2055
  pstring "German (Switzerland)"
  be32 2057
  pstring "English (United Kingdom)"
  be32 2058
  pstring "Spanish (Mexico)"
  be32 2060
  pstring "French (Belgium)"
  be32 2064
  pstring "Italian (Switzerland)"
  be32 2067
  pstring "Dutch (Belgium)"
  be32 2068
  pstring "Norwegian (Nynorsk)"
  be32 2070
  pstring "Portuguese (Portugal)"
  be32 2077
  pstring "Swedish (Finland)"
  be32 3076
  pstring "Chinese (Hong Kong)"
  be32 3079
  pstring "German (Austria)"
  be32 3081
  pstring "English (Australia)"
  be32 3082
  pstring "Spanish (Spain)"
  be32 3084
  pstring "French (Canada)"
  be32 3098
  pstring "Serbian"
  be32 4105
  pstring "English (Canada)"
  be32 4108
  pstring "French (Switzerland)"
end
