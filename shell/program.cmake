# The server program: the shell's start-up with every subsystem linked in.
# Included from the top of the tree once all libraries exist, since the
# program installs the higher subsystems into the shell's registration points.
# Plug-ins resolve the layer's symbols in it (-rdynamic).
# The command library's shell and network services, filled from those layers;
# the program and the tests that run commands install them.
add_library(qz_command_wiring STATIC ${CMAKE_SOURCE_DIR}/shell/wiring/command_wiring.cpp)
target_link_libraries(qz_command_wiring PUBLIC qz_commands qz_network qz_shell)
# The server window process's dialogs as the shell's forms; the program and
# the tests of those dialogs install them.
add_library(qz_screen_wiring STATIC ${CMAKE_SOURCE_DIR}/shell/wiring/screen_wiring.cpp)
target_link_libraries(qz_screen_wiring PUBLIC qz_network qz_forms qz_shell)
# The rest of the program's composition (shell/wiring): WireProgram and the
# parts it calls, one per subsystem; the program and the wiring's test link it.
file(GLOB qz_program_wiring_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shell/wiring/*.cpp)
list(REMOVE_ITEM qz_program_wiring_sources ${CMAKE_SOURCE_DIR}/shell/wiring/command_wiring.cpp
  ${CMAKE_SOURCE_DIR}/shell/wiring/screen_wiring.cpp)
add_library(qz_program_wiring STATIC ${qz_program_wiring_sources})
target_link_libraries(qz_program_wiring PUBLIC qz_command_wiring qz_screen_wiring qz_chart qz_quickreport qz_plugin_host qz_impexp qz_commands
  qz_web qz_network qz_shell qz_forms qz_toolkit)
add_executable(QZServer ${CMAKE_SOURCE_DIR}/shell/qzserver_main.cpp)
target_link_libraries(qz_program_wiring PUBLIC qz_debugger)
target_link_libraries(QZServer PRIVATE qz_program_wiring)
set_target_properties(QZServer PROPERTIES ENABLE_EXPORTS ON
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/shell)
qz_program_resources(QZServer)
add_dependencies(QZServer QZSLI QZSpell qz_plugins)
