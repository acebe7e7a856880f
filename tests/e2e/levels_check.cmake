# The level checker over all thirty levels: each winnable, none won by a bare tap, every
# hint leading to the win. It prints its table; the exit code is the verdict.
# Both wait until all thirty level templates are authored; until then CTest lists them as
# skipped and says how many exist.
file(GLOB SPINSIGHT_LEVEL_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/levels/Level_*.json")
list(LENGTH SPINSIGHT_LEVEL_FILES SPINSIGHT_LEVEL_COUNT)
if(TARGET spinsight-levels AND SPINSIGHT_LEVEL_COUNT LESS 30)
  add_test(NAME levels_check COMMAND ${CMAKE_COMMAND} -E echo
    "only ${SPINSIGHT_LEVEL_COUNT} of 30 level templates are authored")
  set_tests_properties(levels_check PROPERTIES DISABLED TRUE)
  if(TARGET test_e2e)
    target_compile_definitions(test_e2e PRIVATE SPINSIGHT_LEVELS_AUTHORED=${SPINSIGHT_LEVEL_COUNT}
      SPINSIGHT_LEVELS_BINARY="$<TARGET_FILE:spinsight-levels>")
    add_dependencies(test_e2e spinsight-levels)
  endif()
elseif(TARGET spinsight-levels)
  add_test(NAME levels_check COMMAND spinsight-levels)
  set_tests_properties(levels_check PROPERTIES TIMEOUT 300
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  # The end-to-end play-through takes its winning lines from the checker.
  if(TARGET test_e2e)
    target_compile_definitions(test_e2e PRIVATE SPINSIGHT_LEVELS_AUTHORED=30
      SPINSIGHT_LEVELS_BINARY="$<TARGET_FILE:spinsight-levels>")
    add_dependencies(test_e2e spinsight-levels)
  endif()
endif()
