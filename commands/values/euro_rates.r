# The fixed rates of the euro: how many units of each national currency
# made one euro, one resource per currency code, each an 8-byte IEEE real
# (big-endian, as every resource). EURO CONVERT reads them from the
# program's own file.
resource 'euro' 128 "ATS"
  be64 0x402B85460AA64C30   # 13.7603
end
resource 'euro' 129 "BEF"
  be64 0x40442B81D7DBF488   # 40.3399
end
resource 'euro' 130 "DEM"
  be64 0x3FFF4B1465E89225   # 1.95583
end
resource 'euro' 131 "ESP"
  be64 0x4064CC5A1CAC0831   # 166.386
end
resource 'euro' 132 "FIM"
  be64 0x4017C86D71F36263   # 5.94573
end
resource 'euro' 133 "FRF"
  be64 0x401A3CFFEB074A77   # 6.55957
end
resource 'euro' 134 "IEP"
  be64 0x3FE933B96AF038E3   # 0.787564
end
resource 'euro' 135 "ITL"
  be64 0x409E41147AE147AE   # 1936.27
end
resource 'euro' 136 "LUF"
  be64 0x40442B81D7DBF488   # 40.3399
end
resource 'euro' 137 "NLG"
  be64 0x4001A132B55EF1FE   # 2.20371
end
resource 'euro' 138 "PTE"
  be64 0x40690F6C8B439581   # 200.482
end
resource 'euro' 139 "GRD"
  be64 0x40754C0000000000   # 340.750
end
