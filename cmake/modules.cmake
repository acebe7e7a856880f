# Collects every source of a folder into a static library. Registration of component kinds
# happens in static initialisers, so executables link these whole (see spinsight_link).
function(spinsight_module name)
  cmake_parse_arguments(M "" "" "DIRS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    set(stub "${CMAKE_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE spinsight_warnings)
endfunction()

# Links the project's libraries whole, so that no registration is dropped by the linker.
function(spinsight_link target)
  target_link_libraries(${target} PRIVATE
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,spinsight_game>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,spinsight_sdk>"
    "$<LINK_LIBRARY:WHOLE_ARCHIVE,spinsight_engine>"
    spinsight_warnings)
endfunction()
