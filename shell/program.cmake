# The server program: the shell's start-up with every subsystem linked in.
# Included from the top of the tree once all libraries exist, since the
# program installs the higher subsystems into the shell's registration points.
# Plug-ins resolve the layer's symbols in it (-rdynamic).
add_executable(QZServer ${CMAKE_SOURCE_DIR}/shell/qzserver_main.cpp)
target_link_libraries(QZServer PRIVATE qz_plugin_host qz_impexp qz_commands qz_web qz_network qz_shell qz_forms)
set_target_properties(QZServer PROPERTIES ENABLE_EXPORTS ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shell)
qz_program_resources(QZServer)
add_dependencies(QZServer QZSLI)
