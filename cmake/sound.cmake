# The real speaker plays through ALSA (libasound2-dev, installed by
# scripts/setup.sh), found through pkg-config or else by CMake's FindALSA. Without it, or with -DVORSKALA_SOUND=OFF, the game is
# built with the silent speaker: the timing lives in the sound queue, so the
# game plays exactly as on a machine without a sound device.
option(VORSKALA_SOUND "Play sound through ALSA" ON)
if(VORSKALA_SOUND)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(ALSA QUIET IMPORTED_TARGET alsa)
  endif()
  if(ALSA_FOUND)
    set(VORSKALA_ALSA PkgConfig::ALSA)
  else()
    # Without pkg-config (or ALSA's file for it): CMake's own search for the
    # headers and the library, so that a machine lacking only pkg-config does
    # not build a silent game.
    find_package(ALSA QUIET)
    set(VORSKALA_ALSA ALSA::ALSA)
  endif()
  if(NOT ALSA_FOUND)
    # Not cached: once the files are installed, the next configure finds them.
    message(STATUS "ALSA development files not found (libasound2-dev): building a silent game")
    set(VORSKALA_SOUND OFF)
  endif()
endif()
if(VORSKALA_SOUND)
  target_sources(vorskala_tty PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/console/tty/alsa_speaker.cpp)
  target_link_libraries(vorskala_tty PUBLIC ${VORSKALA_ALSA})
  target_compile_definitions(vorskala_tty PUBLIC VORSKALA_SOUND=1)
else()
  if(NOT DEFINED ALSA_FOUND)
    message(STATUS "VORSKALA_SOUND is OFF: building a silent game")
  endif()
  target_compile_definitions(vorskala_tty PUBLIC VORSKALA_SOUND=0)
endif()
