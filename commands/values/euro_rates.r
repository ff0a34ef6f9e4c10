# The fixed rates of the euro: how many units of each national currency
# made one euro, as 10-byte extended reals (big-endian), one resource per
# currency code. EURO CONVERT reads them from the program's own file.
resource 'euro' 128 "ATS"
  hex 40 02 dc 2a 30 55 32 61 7c 1c   # 13.7603
end
resource 'euro' 129 "BEF"
  hex 40 04 a1 5c 0e be df a4 3f e6   # 40.3399
end
resource 'euro' 130 "DEM"
  hex 3f ff fa 58 a3 2f 44 91 29 89   # 1.95583
end
resource 'euro' 131 "ESP"
  hex 40 06 a6 62 d0 e5 60 41 89 37   # 166.386
end
resource 'euro' 132 "FIM"
  hex 40 01 be 43 6b 8f 9b 13 16 5d   # 5.94573
end
resource 'euro' 133 "FRF"
  hex 40 01 d1 e7 ff 58 3a 53 b8 e5   # 6.55957
end
resource 'euro' 134 "IEP"
  hex 3f fe c9 9d cb 57 81 c7 14 fd   # 0.787564
end
resource 'euro' 135 "ITL"
  hex 40 09 f2 08 a3 d7 0a 3d 70 a4   # 1936.27
end
resource 'euro' 136 "LUF"
  hex 40 04 a1 5c 0e be df a4 3f e6   # 40.3399
end
resource 'euro' 137 "NLG"
  hex 40 00 8d 09 95 aa f7 8f ee f6   # 2.20371
end
resource 'euro' 138 "PTE"
  hex 40 06 c8 7b 64 5a 1c ac 08 31   # 200.482
end
resource 'euro' 139 "GRD"
  hex 40 07 aa 60 00 00 00 00 00 00   # 340.750
end
