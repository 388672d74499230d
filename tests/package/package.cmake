# What a player installs: the version everywhere, the game's linking and its
# AppStream file; then, when asked for (VORSKALA_PACKAGE_TESTS, as
# scripts/test.sh does) and in the ordinary build only (elsewhere they would repeat themselves slowly, as they
# build the game afresh), the Debian package, its reproducibility, a
# packager's debhelper build, the source tarball and the builds without ALSA,
# without the test libraries, with GoogleTest but not GoogleMock and without a
# separate libtinfo.
set(VORSKALA_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/package.sh)
set(VORSKALA_PACKAGE_CASES version sound_linking metainfo)
if(VORSKALA_PACKAGE_TESTS AND NOT VORSKALA_SANITIZE AND VORSKALA_SOUND)
  list(APPEND VORSKALA_PACKAGE_CASES deb maintainer reproducible debhelper source no_alsa alsa_without_pkgconfig no_test_libraries gtest_only
       portable)
endif()
foreach(case ${VORSKALA_PACKAGE_CASES})
  add_test(NAME package.${case}
           COMMAND bash ${VORSKALA_PACKAGE_SCRIPT} ${case} $<TARGET_FILE:vorskala> ${PROJECT_VERSION} ${VORSKALA_SOUND}
                   ${PROJECT_BINARY_DIR}/vorskala.6)
  set_tests_properties(package.${case} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS package)
endforeach()
if(TEST package.debhelper)
  # The whole suite again, inside dpkg-buildpackage.
  set_tests_properties(package.debhelper PROPERTIES TIMEOUT 1800)
endif()
