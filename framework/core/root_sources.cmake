# The framework's root: the few files the foundation stands on (the object
# root and its pool, the registry of the stream makers it persists through,
# and the byte-order swapping of framework resources). They form
# qz_framework_object, below the foundation; every other file of
# framework/core, the streams included, is in qz_framework_core. Paths are
# relative to framework/core.
set(QZ_FRAMEWORK_ROOT_SOURCES
  object/vobject.cpp
  object/vmem_pool.cpp
  io/stream_makers.cpp
  io/swap_rsrc.cpp
)
