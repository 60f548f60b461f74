# The two parts of a window program in <name>/ (optimizer/, wizard/), each made into a library once
# its folder holds sources:
#   qv_add_model_part(<name>): qv<name>_model from <name>/model/*.cpp; free of wx, linking only the
#     core, so that its tests run without a display. Headers others include lie in
#     model/include/<name>/ ("<name>/progress.h"); the rest of the folder is private.
#   qv_add_ui_part(<name>): qv<name>_ui from <name>/ui/*.cpp, over the model and platform/ui.
#     Each widget's header lies in ui/include/<name>/ beside its model's name ("<name>/progress_ui.h").
include_guard(GLOBAL)

function(qv_add_model_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(qv${name}_model STATIC ${sources})
  target_include_directories(qv${name}_model PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(qv${name}_model PUBLIC qvcore qvsystem)
endfunction()

function(qv_add_ui_part name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(qv${name}_ui STATIC ${sources})
  target_include_directories(qv${name}_ui PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(qv${name}_ui PUBLIC $<TARGET_NAME_IF_EXISTS:qv${name}_model> qvui)
endfunction()
