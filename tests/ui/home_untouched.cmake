# Runs the desktop tests that write settings and open the system's pickers with HOME set to an
# empty folder, and fails when anything was left in it.
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "HOME=${HOME_DIR}" --unset=XDG_CONFIG_HOME
          --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME --unset=XDG_STATE_HOME
          QT_QPA_PLATFORM=offscreen "${UI_TESTS}" "--gtest_filter=${FILTER}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the tests failed: ${result}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true "${HOME_DIR}/*")
file(REMOVE_RECURSE "${HOME_DIR}")
if(left)
  message(FATAL_ERROR "left in the home folder: ${left}")
endif()
