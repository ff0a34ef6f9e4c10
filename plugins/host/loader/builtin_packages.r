# Command lists of the built-in packages. The chart engine and the OLE tools
# fill their lists when they are built; an empty list registers the package
# with no commands.
resource 'STR#' 14500 "Charts"
  strings
  end
end

resource 'STR#' 14950 "Ole Tools"
  strings
  end
end

# The host's identity: its signature (1) and version, and the lowest
# version of plug-ins of signature 2 that it takes (any).
resource 'QZSG' 0
  be16 1
end

resource 'QZID' 1
  pstring "QZ Server"
  be16 0x0706
end

resource 'QZID' 2
  pstring "QZ Plug-in"
  be16 0
end
