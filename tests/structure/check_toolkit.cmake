cmake_minimum_required(VERSION 3.25)
# Fails when a library outside the shell and the program links the GUI
# toolkit or GLFW (report written at configure time).
if(NOT EXISTS ${REPORT})
  message(FATAL_ERROR "no toolkit report at ${REPORT}; re-run CMake")
endif()
file(READ ${REPORT} report)
if(NOT report STREQUAL "")
  message(FATAL_ERROR "the GUI toolkit or GLFW outside src/app and src/main:\n${report}")
endif()
message(STATUS "the GUI toolkit and GLFW stay in src/app and src/main")
