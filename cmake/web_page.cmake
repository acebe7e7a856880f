# The page: build-web/web/ holds index.html and main.js (from web/), spinsight.js,
# spinsight.wasm and spinsight.data (data/ packed at /data).
set(SPINSIGHT_PAGE_DIR "${CMAKE_BINARY_DIR}/web")
set_target_properties(spinsight PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SPINSIGHT_PAGE_DIR}")

# Glue that runs before the program (the page's storage, say): every web/*.pre.js, in name
# order, and web/storage.js.
file(GLOB SPINSIGHT_PRE_JS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/*.pre.js")
if(EXISTS "${CMAKE_SOURCE_DIR}/web/storage.js")
  list(APPEND SPINSIGHT_PRE_JS "${CMAKE_SOURCE_DIR}/web/storage.js")
endif()
set(pre_js_flags)
foreach(file IN LISTS SPINSIGHT_PRE_JS)
  list(APPEND pre_js_flags "SHELL:--pre-js \"${file}\"")
endforeach()

# SDL's audio calls these from its own JavaScript. (In a file: a '$' would not survive the
# command line's quoting.)
set(library_funcs "${CMAKE_BINARY_DIR}/web_library_funcs.json")
file(WRITE "${library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

target_link_options(spinsight PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_funcs}"
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"callMain\",\"UTF8ToString\"]"
  "-sEXPORTED_FUNCTIONS=[\"_main\"]"
  -lidbfs.js
  ${pre_js_flags}
  "SHELL:--preload-file \"${CMAKE_SOURCE_DIR}/data@/data\""
  "SHELL:--exclude-file \"${CMAKE_SOURCE_DIR}/data/*/src\"")
# The data file is made by the link, so a changed data file or glue file links again.
file(GLOB_RECURSE SPINSIGHT_PACKED_DATA CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/*")
list(FILTER SPINSIGHT_PACKED_DATA EXCLUDE REGEX "/data/[^/]+/src/")
set_property(TARGET spinsight APPEND PROPERTY LINK_DEPENDS ${SPINSIGHT_PRE_JS} ${SPINSIGHT_PACKED_DATA})

# The page's own files beside the program, copied again whenever they change.
set(page_files)
foreach(file index.html main.js)
  add_custom_command(OUTPUT "${SPINSIGHT_PAGE_DIR}/${file}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${SPINSIGHT_PAGE_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/web/${file}" "${SPINSIGHT_PAGE_DIR}/${file}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${file}" VERBATIM)
  list(APPEND page_files "${SPINSIGHT_PAGE_DIR}/${file}")
endforeach()
add_custom_target(spinsight_page ALL DEPENDS ${page_files})
add_dependencies(spinsight spinsight_page)

# A newer node than Debian's finds Debian's acorn (used by emscripten's optimizer at link
# time) only through NODE_PATH; set for the link itself, so a plain `cmake --build build-web`
# links too.
set(node_path "$ENV{NODE_PATH}")
if(NOT node_path)
  set(node_path /usr/share/nodejs)
endif()
set_target_properties(spinsight PROPERTIES
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${node_path}")
