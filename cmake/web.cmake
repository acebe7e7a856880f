# The browser build's libraries, from the prefix tools/web/build-deps.sh fills (it prints it;
# pass it as CMAKE_PREFIX_PATH). They are static and named by their full paths: emscripten
# reads -lSDL2 as its own port, which it would try to download.
list(GET CMAKE_PREFIX_PATH 0 SPINSIGHT_WEB_PREFIX)
if(NOT SPINSIGHT_WEB_PREFIX OR NOT EXISTS "${SPINSIGHT_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no browser libraries in CMAKE_PREFIX_PATH='${CMAKE_PREFIX_PATH}': "
    "run tools/web/build.sh (or pass the prefix tools/web/build-deps.sh prints)")
endif()

# One imported library: `name` from lib/<file> with the prefix's headers, after `deps`.
function(spinsight_web_library name file)
  set(path "${SPINSIGHT_WEB_PREFIX}/lib/${file}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing: run tools/web/build-deps.sh")
  endif()
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION "${path}"
    INTERFACE_INCLUDE_DIRECTORIES "${SPINSIGHT_WEB_PREFIX}/include;${SPINSIGHT_WEB_PREFIX}/include/SDL2"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()

spinsight_web_library(SDL2::SDL2 libSDL2.a)
spinsight_web_library(Freetype::Freetype libfreetype.a)
spinsight_web_library(ZLIB::ZLIB libz.a)
spinsight_web_library(PNG::PNG libpng16.a ZLIB::ZLIB)
spinsight_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 Freetype::Freetype)
spinsight_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
spinsight_web_library(box2d::box2d libbox2d.a)
spinsight_web_library(SQLite::SQLite3 libsqlite3.a)

# Header-only, installed into the prefix from Debian's source (no /usr/include here).
if(NOT EXISTS "${SPINSIGHT_WEB_PREFIX}/include/nlohmann/json.hpp")
  message(FATAL_ERROR "nlohmann/json.hpp is not in ${SPINSIGHT_WEB_PREFIX}: run tools/web/build-deps.sh")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SPINSIGHT_WEB_PREFIX}/include")

# No threads in the browser: what would start one has a browser form instead.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# FFmpeg's H.264 decoder, MP4 demuxer and scaler: the video decoder is the native one.
spinsight_web_library(FFmpeg::avutil libavutil.a)
spinsight_web_library(FFmpeg::avcodec libavcodec.a FFmpeg::avutil)
spinsight_web_library(FFmpeg::avformat libavformat.a FFmpeg::avcodec FFmpeg::avutil)
spinsight_web_library(FFmpeg::swscale libswscale.a FFmpeg::avutil)
set(SPINSIGHT_VIDEO_LIBS FFmpeg::avformat FFmpeg::avcodec FFmpeg::swscale FFmpeg::avutil)
set(SPINSIGHT_HTTP_LIBS "")
# Packed into the page's data file at this path (--preload-file).
set(SPINSIGHT_DATA_DIR "/data")
set(SPINSIGHT_TESTS OFF CACHE BOOL "" FORCE)
set(SPINSIGHT_BENCH OFF CACHE BOOL "" FORCE)
# Coroutines come from std::experimental in this standard library (engine/core/coroutine.h).
target_compile_options(spinsight_warnings INTERFACE -Wno-deprecated-experimental-coroutine)
