# The level checker over all thirty levels: each winnable, none won by a bare tap, every
# hint leading to the win. It prints its table; the exit code is the verdict.
if(TARGET spinsight-levels)
  add_test(NAME levels_check COMMAND spinsight-levels)
  set_tests_properties(levels_check PROPERTIES TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  # The end-to-end play-through takes its winning lines from the checker.
  if(TARGET test_e2e)
    target_compile_definitions(test_e2e PRIVATE
      SPINSIGHT_LEVELS_BINARY="$<TARGET_FILE:spinsight-levels>")
    add_dependencies(test_e2e spinsight-levels)
  endif()
endif()
