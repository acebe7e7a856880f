# Installs the game the way a Debian game is laid out and packs it as a .deb (`package`
# target). The program finds its data at ../share/spinsight/data beside its own folder, so an
# unpacked package runs from any root.
set(SPINSIGHT_MAINTAINER "Spinsight developers <developers@spinsight.invalid>"
  CACHE STRING "Maintainer named in the package")

set(pkg "${CMAKE_SOURCE_DIR}/packaging")
set(gz_dir "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${gz_dir}")
# Debian wants the manual and the changelog compressed without a timestamp (gzip -n).
find_program(GZIP_PROGRAM gzip REQUIRED)
foreach(doc spinsight.6 changelog)
  add_custom_command(OUTPUT "${gz_dir}/${doc}.gz"
    COMMAND "${GZIP_PROGRAM}" -9nc "${pkg}/${doc}" > "${gz_dir}/${doc}.gz"
    DEPENDS "${pkg}/${doc}" VERBATIM)
  list(APPEND gz_docs "${gz_dir}/${doc}.gz")
endforeach()
add_custom_target(spinsight_package_docs ALL DEPENDS ${gz_docs})

install(TARGETS spinsight RUNTIME DESTINATION games)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/" DESTINATION share/spinsight/data
  PATTERN "src" EXCLUDE)
install(FILES "${pkg}/spinsight.desktop" DESTINATION share/applications)
install(FILES "${pkg}/spinsight.png" DESTINATION share/icons/hicolor/256x256/apps)
install(FILES "${CMAKE_SOURCE_DIR}/data/sprites/ui/src/logo_disc.svg"
  DESTINATION share/icons/hicolor/scalable/apps RENAME spinsight.svg)
install(FILES "${gz_dir}/spinsight.6.gz" DESTINATION share/man/man6)
install(FILES "${pkg}/copyright" "${gz_dir}/changelog.gz" DESTINATION share/doc/spinsight)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spinsight)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait puzzle game of rotating discs")
# CPack makes the summary the synopsis line and indents this text under it.
set(CPACK_PACKAGE_DESCRIPTION "Each level shows rotatable discs carrying items. Turn a disc and let go:\nit snaps to a quarter turn, and the main character looks along straight\nlines for the first target it can see, walks to it, collects it, wins or\nloses. Thirty levels, hints and a level list.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPINSIGHT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# FFmpeg and libcurl are opened on first use, so dpkg-shlibdeps cannot see them. The game
# plays without them (no promotion videos, no network), hence Recommends, which apt installs
# by default. The packages are named after the sonames the headers were built for; libcurl
# from 7.85 takes the protocol list the client sets.
set(dlopened)
foreach(lib avutil avcodec avformat swscale)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${lib}_VERSION}")
  list(APPEND dlopened "lib${lib}${major}")
endforeach()
list(APPEND dlopened "libcurl4 (>= 7.85.0)")
list(JOIN dlopened ", " dlopened)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, ${dlopened}")
# The SDL mixer is opened when sound first starts, so it is not seen either; without it the game
# is silent, which no player wants, hence Depends (dpkg-shlibdeps' findings are added to it).
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" mixer_version "${SDL2_mixer_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= ${mixer_version})")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
