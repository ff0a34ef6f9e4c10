# Resources built into the test plug-in.
resource 'STR#' 1
  strings
    "from the plug-in"
  end
end

resource '8BPS' 5 "Layers"
  hex 38 42 50 53
end

resource 'DATA' -3
  be16 7
end
