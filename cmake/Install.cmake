# Installs the program into a folder of its own together with the files it
# reads from beside itself, puts a "tessaloop" command on the PATH and a menu
# entry with its icons, its AppStream metadata, shell completion, manual page,
# copyright and changelog, and describes the Debian package that CPack builds.

set(TESSALOOP_INSTALL_DIR lib/tessaloop)

# Qt, FFmpeg and every other library come from the system's own folders.
# The decoder program lies beside the program, which starts it from there.
set_target_properties(tessaloop tessaloop-decode PROPERTIES INSTALL_RPATH "")
install(TARGETS tessaloop tessaloop-decode RUNTIME DESTINATION ${TESSALOOP_INSTALL_DIR})
install(FILES
  ${TESSALOOP_PROGRAM_DIR}/HAND-M.CUR
  ${TESSALOOP_PROGRAM_DIR}/drag.ico
  ${TESSALOOP_PROGRAM_DIR}/tessaloop.png
  DESTINATION ${TESSALOOP_INSTALL_DIR})
install(DIRECTORY ${TESSALOOP_PROGRAM_DIR}/Samples DESTINATION ${TESSALOOP_INSTALL_DIR})
# An optional skin, when the program folder of the build carries one.
install(DIRECTORY ${TESSALOOP_PROGRAM_DIR}/x DESTINATION ${TESSALOOP_INSTALL_DIR} OPTIONAL)

# The command on the PATH is a relative link, so the program still finds its
# companions beside its real location.
file(CREATE_LINK ../${TESSALOOP_INSTALL_DIR}/tessaloop ${CMAKE_BINARY_DIR}/tessaloop-command SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/tessaloop-command DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME tessaloop)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaloop.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.tessaloop.Tessaloop.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TESSALOOP_PROGRAM_DIR}/tessaloop.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
foreach(size 48 64 128)
  install(FILES ${TESSALOOP_PROGRAM_DIR}/tessaloop-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME tessaloop.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaloop.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Completion of the command's options, values and files, where bash (with the
# bash-completion package) and Debian's zsh look for it.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/tessaloop.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tessaloop)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/_tessaloop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# The manual page and the package's changelog, compressed without a time
# stamp so that the same source gives the same files.
find_program(TESSALOOP_GZIP gzip REQUIRED)
set(TESSALOOP_GZIPPED)
foreach(source tessaloop.1 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${source}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/${source}
            ${CMAKE_BINARY_DIR}/packaging/${source}
    COMMAND ${TESSALOOP_GZIP} -n -9 -f ${CMAKE_BINARY_DIR}/packaging/${source}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND TESSALOOP_GZIPPED ${compressed})
endforeach()
add_custom_target(tessaloop_packaging_docs ALL DEPENDS ${TESSALOOP_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/tessaloop.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tessaloop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaloop)
set(CPACK_PACKAGE_VENDOR Quorvella)
set(CPACK_PACKAGE_CONTACT "Tessaloop support <support@tessaloop.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Joins MP3 files into one MP3 file")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tessaloop)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION "Tessaloop joins an ordered list of MP3 files into one MP3 file,\nJoined.mp3, two channels at 48000 Hz, at a chosen bitrate, with no gap\nat the joints. FFmpeg decodes the files and SoX encodes the result.\nIt joins in a window or, with --join, from the command line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sox, libsox-fmt-mp3, ffmpeg, fonts-liberation, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
