# qv_add_version_note(<target>): gives a program its version record (the project version) as an
# ELF note, through a small source generated for that program from the layout in
# system/version_note.h.
include_guard(GLOBAL)

function(qv_add_version_note target)
  math(EXPR QV_VERSION_MS "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR QV_VERSION_LS "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}" OUTPUT_FORMAT HEXADECIMAL)
  set(QV_NOTE_TARGET ${target})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
  # The template beside this file, found from the function itself: the include guard skips the
  # file's top level in every folder but the first that includes it.
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version_note.cpp.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  target_link_libraries(${target} PRIVATE qvsystem)
endfunction()
