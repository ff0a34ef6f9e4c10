# Compiling resource sources at build time (qz_resources).
