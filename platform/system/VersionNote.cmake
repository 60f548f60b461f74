# qv_add_version_note(<target>): gives a program its version record (the project version) as an
# ELF note, through a small source generated for that program from the layout in
# system/version_note.h.
include_guard(GLOBAL)

set(QV_VERSION_NOTE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/version_note.cpp.in)

function(qv_add_version_note target)
  math(EXPR QV_VERSION_MS "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR QV_VERSION_LS "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}" OUTPUT_FORMAT HEXADECIMAL)
  set(QV_NOTE_TARGET ${target})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.cpp)
  configure_file(${QV_VERSION_NOTE_TEMPLATE} ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  target_link_libraries(${target} PRIVATE qvsystem)
endfunction()
