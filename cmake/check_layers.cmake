# Fails when a source file includes across the layers the wrong way: engine/ knows nothing of
# the sdk, the game or the app; sdk/ nothing of the game or the app; the game folders reach the
# outside services only through services/ and never include the libraries behind the engine.
# Run as: cmake -DROOT=<source dir> -P cmake/check_layers.cmake
set(GAME_DIRS game puzzle hints ui audio services events)
set(GAME_INCLUDES "game/|puzzle/|hints/|ui/|audio/|services/|events/")
set(LIBRARIES "SDL|box2d|curl|sqlite3|libav|libsw")

set(failures "")
function(check dirs pattern why)
  set(found "${failures}")
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp")
    foreach(f IN LISTS files)
      file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${pattern})")
      foreach(line IN LISTS lines)
        file(RELATIVE_PATH rel "${ROOT}" "${f}")
        string(STRIP "${line}" line)
        string(APPEND found "\n  ${rel}: ${line} (${why})")
      endforeach()
    endforeach()
  endforeach()
  set(failures "${found}" PARENT_SCOPE)
endfunction()

check("engine" "${GAME_INCLUDES}|sdk/|app/|tools/" "the engine knows no game")
check("sdk" "${GAME_INCLUDES}|app/|tools/" "the sdk knows no game")
check("game;puzzle;hints;ui;audio;events" "sdk/" "only services/ talks to the sdk")
check("${GAME_DIRS}" "app/|tools/|${LIBRARIES}" "the game sees only the engine and the sdk")

if(failures)
  message(FATAL_ERROR "includes against the layers:${failures}")
endif()
message(STATUS "layers kept")
