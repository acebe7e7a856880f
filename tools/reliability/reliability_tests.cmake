# The reliability drivers' short forms (seconds), included by tests/CMakeLists.txt; the long
# forms are run by hand (docs/reliability.md).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME reliability_monkey
    COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_LIST_DIR}/monkey.py"
      --binary $<TARGET_FILE:spinsight> --seeds 4 --events 40 --jobs 2)
  add_test(NAME reliability_crash_trial
    COMMAND ${Python3_EXECUTABLE} "${CMAKE_CURRENT_LIST_DIR}/crash_trial.py"
      --binary $<TARGET_FILE:spinsight> --trials 6 --levels 3)
  set_tests_properties(reliability_monkey reliability_crash_trial PROPERTIES TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
