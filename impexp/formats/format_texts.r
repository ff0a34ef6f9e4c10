# Texts and tables of the DIF, SYLK and DBF formats: the producer named in
# the headers of DIF and SYLK documents (item 7 of list 1001, followed by the
# program's version), and the DBF export filter (system character set to the
# Windows character set of DBF files); the import filter is its inverse,
# made when a DBF document is written or read.
resource 'STR#' 1001 "Import/export producer" purgeable
  strings
    "" "" "" "" "" ""
    "QZ Server "
  end
end

resource 'CFLT' 431 "DBF export filter" purgeable
  hex 0001 0203 0405 0607 0809 0a0b 0c0d 0e0f
  hex 1011 1213 1415 1617 1819 1a1b 1c1d 1e1f
  hex 2021 2223 2425 2627 2829 2a2b 2c2d 2e2f
  hex 3031 3233 3435 3637 3839 3a3b 3c3d 3e3f
  hex 4041 4243 4445 4647 4849 4a4b 4c4d 4e4f
  hex 5051 5253 5455 5657 5859 5a5b 5c5d 5e5f
  hex 6061 6263 6465 6667 6869 6a6b 6c6d 6e6f
  hex 7071 7273 7475 7677 7879 7a7b 7c7d 7e7f
  hex c4c5 c7c9 d1d6 dce1 e0e2 e4e3 e5e7 e9e8
  hex eaeb edec eeef f1f3 f2f4 f6f5 faf9 fbfc
  hex 86b0 a2a3 a795 b6df aea9 99b4 a8a4 c6d8
  hex 81b1 8d8e a5b5 8f90 defe 9daa baa6 e6f8
  hex bfa1 acb2 83b3 fdab bb85 a0c0 c3d5 8c9c
  hex 9697 9394 9192 f7be ff9f bd80 8b9b 8a9a
  hex 87b7 8284 89c2 cac1 cbc8 cdce cfcc d3d4
  hex add2 dadb d9d0 8898 afbc ddd7 b89e f0b9
end
