# The real speaker plays through ALSA (libasound2-dev, installed by scripts/setup.sh).
find_package(PkgConfig REQUIRED)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(vorskala_tty PUBLIC PkgConfig::ALSA)
