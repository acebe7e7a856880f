# A module is the static library of one source folder. Nothing registers itself before main()
# (each module lists its kinds in one function), so modules link as plain static libraries.
# A source named *_web.cpp builds only for the browser; NATIVE_ONLY names the files (relative
# to the top folder) that the browser build leaves out, usually the ones a *_web.cpp replaces.
function(spinsight_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;PUBLIC_LIBS;PRIVATE_LIBS;NATIVE_ONLY" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  spinsight_platform_sources(sources ${M_NATIVE_ONLY})
  if(NOT sources)
    set(stub "${CMAKE_BINARY_DIR}/${name}_empty.cpp")
    file(WRITE "${stub}" "")
    list(APPEND sources "${stub}")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE spinsight_warnings ${M_PRIVATE_LIBS} PUBLIC ${M_PUBLIC_LIBS})
  foreach(dep IN LISTS M_DEPS)
    target_link_libraries(${name} PUBLIC ${dep})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY SPINSIGHT_MODULES ${name})
endfunction()

# Keeps in the list named `var` the sources of the platform being built: the browser build
# drops the files named after `var` (relative to the top folder), a native build every
# *_web.cpp.
function(spinsight_platform_sources var)
  set(sources ${${var}})
  if(EMSCRIPTEN)
    foreach(file IN LISTS ARGN)
      list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/${file}")
    endforeach()
  else()
    list(FILTER sources EXCLUDE REGEX "_web\\.cpp$")
  endif()
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# Links modules (and, through them, what they depend on) into a program.
function(spinsight_link target)
  target_link_libraries(${target} PRIVATE ${ARGN} spinsight_warnings)
endfunction()
