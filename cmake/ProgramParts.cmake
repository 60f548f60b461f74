# The parts of the suite's programs.
#
# A window program in <name>/ (optimizer/, wizard/) is made of two libraries:
#   qv_add_model_part(<name>): qv<name>_model from <name>/model/*.cpp; free of wx, linking only the
#     core, so that its tests run without a display. Headers others include lie in
#     model/include/<name>/ ("<name>/progress.h"); the rest of the folder is private.
#   qv_add_ui_part(<name>): qv<name>_ui from <name>/ui/*.cpp, over the model and platform/ui.
#     Each widget's header lies in ui/include/<name>/ beside its model's name ("<name>/progress_ui.h").
# Every program of the suite (QvMain, QvWizard, QvConsole) is made by qv_add_program.
include_guard(GLOBAL)
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/../platform/system/VersionNote.cmake)

# The build tree's one folder of programs, so that each finds the others beside itself as it does
# when installed.
set(QV_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)
set(QV_LEAK_SUPPRESSIONS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/leak_suppressions.cpp)

function(qv_add_model_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(qv${name}_model STATIC ${sources})
  target_include_directories(qv${name}_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(qv${name}_model PUBLIC qvcore qvsystem)
endfunction()

function(qv_add_ui_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(qv${name}_ui STATIC ${sources})
  target_include_directories(qv${name}_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(qv${name}_ui PUBLIC qv${name}_model qvui)
endfunction()

# qv_add_leak_suppressions(<target>): what GTK, GLib, D-Bus and fontconfig keep for the life of a
# process is theirs, not a leak of the program's; a build with the leak checker reads this list.
function(qv_add_leak_suppressions target)
  target_sources(${target} PRIVATE ${QV_LEAK_SUPPRESSIONS_SOURCE})
endfunction()

# qv_add_program(<name> SOURCES <file>... LINKS <library>...): a program of the suite, built into
# the folder of programs with its version record and installed into bin/.
function(qv_add_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  add_executable(${name} ${arg_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_PROGRAM_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINKS})
  qv_add_leak_suppressions(${name})
  qv_add_version_note(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
