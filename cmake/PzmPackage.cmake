# The runtime package (cpack -G DEB in the build folder): the stripped player
# and giftpack in /usr/bin, with every library they link found by
# dpkg-shlibdeps, and what the player opens by name at run time: the audio
# libraries (loaded when the player starts, so unseen by dpkg-shlibdeps) and
# OpenSSL's libcrypto (loaded for the first digest, likewise), the fonts
# fontconfig puts in place of the gifts' font names, and the General MIDI
# soundfont of the songs. Someone who receives gifts installs it once. It
# also carries the portable players, for the gifts its giftpack makes.
if(NOT TARGET stripped-player)
  return()
endif()
install(PROGRAMS ${PZM_SHIPPED_PLAYER} DESTINATION bin RENAME pazzelmoor-gift)
install(TARGETS giftpack RUNTIME DESTINATION bin)
# The portable players, which giftpack puts under the gifts it makes: files
# installed as they are (never stripped: the runtime follows the launcher).
if(PZM_PORTABLE_PLAYERS)
  install(PROGRAMS ${PZM_PORTABLE_PLAYERS} DESTINATION lib/pazzelmoor-gift)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pazzelmoor-gift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jigsaw-puzzle gifts: the player they need and giftpack to make them")
set(CPACK_PACKAGE_DESCRIPTION "A gift is one executable file that carries one jigsaw puzzle: a picture \
and optionally a song. This package holds what a gift runs on, and giftpack, which makes gifts and looks \
inside them.")
set(CPACK_PACKAGE_CONTACT "The Pazzelmoor Gift team <gift@pazzelmoor.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-mixer-2.0-0 (>= 2.6.0), libssl3, timgm6mb-soundfont, fonts-liberation2, fonts-dejavu-core, fonts-comic-neue")
set(CPACK_STRIP_FILES ON)
include(CPack)
