# The zoomable scroll window's arithmetic, free of any window toolkit, so that it links into
# tests that run without a display. The window built on it lives beside it in this folder.
add_library(qvzoom_model STATIC ${CMAKE_CURRENT_LIST_DIR}/zoom_view_model.cpp)
target_include_directories(qvzoom_model PUBLIC ${CMAKE_CURRENT_LIST_DIR})
