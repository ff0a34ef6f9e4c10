# Compiling resource sources at build time (qz_resources).
#
# qz_resources(<target> <output name> SOURCES <files...> [EMBED] [DIRECTORY <folder>])
#   Compiles the sources (tools/rescomp/README.md) into the resource file
#   <output name> in the target's build folder (or <folder>), beside the
#   program or plug-in, and rebuilds it when a source or a binary file it
#   includes changes. With
#   EMBED the same bytes are also built into the target as its module
#   resources, found at run time through the exported qz_module_resources.
function(qz_resources target output)
  cmake_parse_arguments(A "EMBED" "DIRECTORY" "SOURCES" ${ARGN})
  if(NOT A_DIRECTORY)
    set(A_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(out ${A_DIRECTORY}/${output})
  string(MAKE_C_IDENTIFIER "${target}_${output}" stem)
  set(sources)
  foreach(s IN LISTS A_SOURCES)
    get_filename_component(abs ${s} ABSOLUTE)
    list(APPEND sources ${abs})
  endforeach()
  set(outputs ${out})
  set(embed_args)
  if(A_EMBED)
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${stem}.cpp)
    list(APPEND outputs ${cpp})
    set(embed_args --embed ${cpp})
  endif()
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND rescomp -o ${out} ${embed_args} --depfile ${out}.d ${sources}
    DEPENDS rescomp ${sources}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${output}"
    VERBATIM)
  add_custom_target(${stem}_rsrc DEPENDS ${outputs})
  add_dependencies(${target} ${stem}_rsrc)
  get_target_property(fuzzTarget ${target} QZ_FUZZ_TARGET)
  if(A_EMBED AND fuzzTarget)
    # A fuzz target's resources go into its folder's replay program, once
    # for all the targets that embed the same sources.
    list(JOIN sources "|" key)
    string(MD5 key "${key}")
    set_target_properties(${target} PROPERTIES QZ_FUZZ_EMBED_KEY ${key} QZ_FUZZ_EMBED_SOURCE ${cpp})
  elseif(A_EMBED)
    target_sources(${target} PRIVATE ${cpp})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "EXECUTABLE")
      # A program finds its own resources by name, like a plug-in's.
      target_link_options(${target} PRIVATE "LINKER:--export-dynamic-symbol=qz_module_resources")
    endif()
  endif()
endfunction()

# qz_program_resources(<target>)
#   Embeds the program's own resources into a target: every .r source kept
#   beside the code that reads it, under the subsystem folders. The server
#   program and the tests of those subsystems carry the same image.
function(qz_program_resources target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/foundation/*.r
    ${CMAKE_SOURCE_DIR}/engine/*.r
    ${CMAKE_SOURCE_DIR}/shell/*.r
    ${CMAKE_SOURCE_DIR}/language/*.r
    ${CMAKE_SOURCE_DIR}/network/*.r
    ${CMAKE_SOURCE_DIR}/web/*.r
    ${CMAKE_SOURCE_DIR}/commands/*.r
    ${CMAKE_SOURCE_DIR}/impexp/*.r
    # The host's own; a plug-in's resources go into its .RSR alone.
    ${CMAKE_SOURCE_DIR}/plugins/host/*.r
    ${CMAKE_SOURCE_DIR}/chart/*.r
    ${CMAKE_SOURCE_DIR}/framework/*.r
    ${CMAKE_SOURCE_DIR}/forms/*.r
    ${CMAKE_SOURCE_DIR}/toolkit/*.r
    ${CMAKE_SOURCE_DIR}/quickreport/*.r
    ${CMAKE_SOURCE_DIR}/debugger/*.r)
  # The text converter's tables, generated at build time (framework/core).
  list(APPEND sources ${QZ_CONVERTER_TABLE_SOURCES})
  # The command syntaxes, compiled at build time (language/).
  list(APPEND sources ${QZ_COMMAND_SYNTAX_SOURCES})
  # The shell's own forms, compiled at build time (shell/forms).
  list(APPEND sources ${QZ_SHELL_FORMS_SOURCES})
  # The debugger's forms, compiled at build time (debugger/forms).
  list(APPEND sources ${QZ_DEBUGGER_FORMS_SOURCES})
  # The quick-report editor's dialog forms (quickreport/forms).
  list(APPEND sources ${QZ_QUICKREPORT_FORMS_SOURCES})
  # The chart types' forms (chart/forms).
  list(APPEND sources ${QZ_CHART_FORMS_SOURCES})
  # The picture chart's default series pictures (chart/types).
  list(APPEND sources ${QZ_CHART_PICTURES_SOURCES})
  list(REMOVE_DUPLICATES sources)
  if(sources)
    qz_resources(${target} ${target}.rsr SOURCES ${sources} EMBED)
    if(TARGET qz_converter_tables)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_converter_tables)
    endif()
    if(TARGET qz_command_syntax)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_command_syntax)
    endif()
    if(TARGET qz_shell_forms)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_shell_forms)
    endif()
    if(TARGET qz_debugger_forms)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_debugger_forms)
    endif()
    if(TARGET qz_quickreport_forms)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_quickreport_forms)
    endif()
    if(TARGET qz_chart_forms)
      string(MAKE_C_IDENTIFIER "${target}_${target}.rsr" stem)
      add_dependencies(${stem}_rsrc qz_chart_forms)
    endif()
  endif()
endfunction()

# qz_form_resources(<name> <folder> <entries...>)
#   Compiles form texts <folder>/<file>.qzform (tools/formcomp) at build
#   time into 'FOQZ' resources, one per entry "<id> <file> <form name>", and
#   writes the resource source that names them. Makes the target qz_<name>
#   and sets the cache variable QZ_<NAME>_SOURCES to that source, which the
#   program's resources take.
function(qz_form_resources name folder)
  string(TOUPPER "${name}" upper)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.r)
  set(text "# Generated by qz_form_resources: the forms of ${folder}.\n")
  set(outputs)
  foreach(entry IN LISTS ARGN)
    string(REGEX MATCH "^([0-9]+) ([^ ]+) (.+)$" matched "${entry}")
    set(id ${CMAKE_MATCH_1})
    set(file ${CMAKE_MATCH_2})
    set(form ${CMAKE_MATCH_3})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/forms/${file}.foqz)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/forms
      COMMAND formcomp ${folder}/${file}.qzform ${out}
      DEPENDS formcomp ${folder}/${file}.qzform
      COMMENT "Compiling the form ${form}"
      VERBATIM)
    list(APPEND outputs ${out})
    string(APPEND text "resource 'FOQZ' ${id} \"${form}\"\n  file \"${out}\"\nend\n")
  endforeach()
  file(CONFIGURE OUTPUT ${source} CONTENT "${text}")
  add_custom_target(qz_${name} DEPENDS ${outputs})
  set(QZ_${upper}_SOURCES ${source} CACHE INTERNAL "Resource source of the ${name}")
endfunction()

# The program's plug-ins' folder: "WinQZX" beside QZServer, where the host
# finds the plug-ins of the program's folder.
set(QZ_PLUGIN_FOLDER ${CMAKE_BINARY_DIR}/shell/WinQZX)
add_custom_target(qz_plugins)

# qz_plugin(<target> <name> SOURCES <files...> RESOURCES <.r files...> [DEPS <libraries...>])
#   A plug-in of the program: <name>.so and its companion <name>.RSR built
#   into the program's plug-ins' folder, so the program loads it at start.
#   The plug-in reaches the server only through the call-back it receives;
#   the layer's symbols it leaves undefined resolve in the host process
#   (QZServer exports them); its own symbols are hidden but for those it
#   marks QZ_PLUGIN_EXPORT (platform/mod/plugin_export.h). DEPS are static libraries linked in whole
#   inside the plug-in, such as the framework's plug-in build. Building the
#   program builds every plug-in (qz_plugins).
function(qz_plugin target name)
  cmake_parse_arguments(A "" "" "SOURCES;RESOURCES;DEPS" ${ARGN})
  add_library(${target} MODULE ${A_SOURCES})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name}
    LIBRARY_OUTPUT_DIRECTORY ${QZ_PLUGIN_FOLDER}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(A_DEPS)
    target_link_libraries(${target} PRIVATE ${A_DEPS})
  endif()
  # What the static libraries linked in define stays the plug-in's own (not
  # exported), and the plug-in's calls of its own routines bind inside it:
  # the host exports its symbols, and a name both define must never reach
  # the host's routine from within the plug-in.
  target_link_options(${target} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:-Bsymbolic")
  qz_resources(${target} ${name}.RSR SOURCES ${A_RESOURCES} DIRECTORY ${QZ_PLUGIN_FOLDER})
  add_dependencies(qz_plugins ${target})
endfunction()
