# A test that cannot run on a Windows build (it needs a tool or a feature
# that system has not) is left out of that build but still listed, as
# skipped with its reason:
#   brisnel_skip_on_windows(TARGET Suite.Name "reason")
function(brisnel_skip_on_windows target name reason)
  if(NOT WIN32)
    return()
  endif()
  string(REPLACE "." ";" parts "${name}")
  list(GET parts 0 suite)
  list(GET parts 1 test)
  string(REPLACE "\"" "\\\"" reason "${reason}")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/skipped/${suite}_${test}.cpp)
  file(WRITE ${source}.new "#include <gtest/gtest.h>\n\nTEST(${suite}, ${test}) { GTEST_SKIP() << \"${reason}\"; }\n")
  file(COPY_FILE ${source}.new ${source} ONLY_IF_DIFFERENT)
  target_sources(${target} PRIVATE ${source})
endfunction()
