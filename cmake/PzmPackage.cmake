# The runtime package (cpack -G DEB in the build folder): the stripped player
# and giftpack in /usr/bin, with every library they link found by
# dpkg-shlibdeps, and what the player opens by name at run time: the audio
# libraries (loaded when the player starts, so unseen by dpkg-shlibdeps), the
# fonts fontconfig puts in place of the gifts' font names, and the General MIDI
# soundfont of the songs. Someone who receives gifts installs it once. It
# also carries the portable players, for the gifts its giftpack makes. Beside
# them: the manual pages, the copyright file and the changelog, compressed
# as Debian's policy wants (gzip -9n: no name or time in the header, so the
# same sources give the same package).
if(NOT TARGET stripped-player)
  return()
endif()
install(PROGRAMS ${PZM_SHIPPED_PLAYER} DESTINATION bin RENAME pazzelmoor-gift)
install(TARGETS giftpack RUNTIME DESTINATION bin)
# The portable players, which giftpack puts under the gifts it makes: files
# installed as they are (never stripped: the runtime follows the launcher).
if(PZM_PORTABLE_PLAYERS)
  install(PROGRAMS ${PZM_PORTABLE_PLAYERS} DESTINATION lib/pazzelmoor-gift)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
          RENAME pazzelmoor-gift)
endif()

set(PZM_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(PZM_PACKAGE_GZ ${CMAKE_BINARY_DIR}/package)
set(PZM_MAN_PAGES pazzelmoor-gift.1 giftpack.1 pazzelmoor-gift-maker.1)
set(gz_files)
foreach(source IN LISTS PZM_MAN_PAGES ITEMS changelog)
  if(source STREQUAL changelog)
    set(from ${PZM_PACKAGING}/changelog)
  else()
    set(from ${PZM_PACKAGING}/man/${source})
  endif()
  set(to ${PZM_PACKAGE_GZ}/${source}.gz)
  add_custom_command(
    OUTPUT ${to}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PZM_PACKAGE_GZ}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${from} ${to}
    DEPENDS ${from}
    VERBATIM)
  list(APPEND gz_files ${to})
endforeach()
# The copyright file, with a paragraph naming the Debian packages whose files
# the portable players' runtimes carry.
set(runtime_stamps)
foreach(runtime IN LISTS PZM_PORTABLE_RUNTIMES)
  list(APPEND runtime_stamps ${runtime}.stamp)
endforeach()
add_custom_command(
  OUTPUT ${PZM_PACKAGE_GZ}/copyright
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PZM_PACKAGE_GZ}
  COMMAND bash ${PZM_PACKAGING}/bundled-copyright.sh ${PZM_PACKAGING}/copyright ${PZM_PACKAGE_GZ}/copyright
          ${PZM_PORTABLE_RUNTIMES}
  DEPENDS ${PZM_PACKAGING}/copyright ${PZM_PACKAGING}/bundled-copyright.sh ${runtime_stamps}
  VERBATIM)
add_custom_target(package-files ALL DEPENDS ${gz_files} ${PZM_PACKAGE_GZ}/copyright)
foreach(page IN LISTS PZM_MAN_PAGES)
  install(FILES ${PZM_PACKAGE_GZ}/${page}.gz DESTINATION share/man/man1)
endforeach()
install(FILES ${PZM_PACKAGE_GZ}/changelog.gz ${PZM_PACKAGE_GZ}/copyright DESTINATION share/doc/pazzelmoor-gift)
# What software centres show of the Gift Maker (its desktop entry and icon
# are installed with it, maker/).
if(TARGET pazzelmoor-gift-maker)
  install(FILES ${PZM_PACKAGING}/example.pazzelmoor.giftmaker.metainfo.xml DESTINATION share/metainfo)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pazzelmoor-gift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle gifts: the player they need and the tools that make them")
set(CPACK_PACKAGE_DESCRIPTION "A gift is one executable file that carries one jigsaw puzzle: the player
with a JPEG picture, optionally a song, and the puzzle's title, messages
and settings appended. Started, a gift cuts its picture into pieces the
same way on every run and lets the receiver solve the puzzle with the
mouse, with hints, arrangement, rotation, an automatic solver and the
gift's song as background music; a game in progress is saved between runs.

This package holds what gifts run on, the Gift Maker, a desktop program
that makes a gift from a photo and a song with a preview of the real cut,
and giftpack, which makes gifts on the command line and looks inside them.")
set(CPACK_PACKAGE_CONTACT "The Pazzelmoor Gift team <gift@pazzelmoor.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A game player and its tool in /usr/bin (gifts are given that player's
# path), so not the games section, which keeps its programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), qt6-image-formats-plugins, timgm6mb-soundfont, fonts-liberation2, fonts-dejavu-core, fonts-comic-neue")
set(CPACK_STRIP_FILES ON)
include(CPack)
