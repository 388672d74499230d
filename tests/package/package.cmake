# What a player installs: the version everywhere, the game's linking, and,
# in the ordinary build only (elsewhere they would repeat themselves slowly,
# as they build the game afresh), the Debian package, the source tarball and
# the build where no ALSA is found.
set(VORSKALA_PACKAGE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/package.sh)
set(VORSKALA_PACKAGE_CASES version sound_linking)
if(NOT VORSKALA_SANITIZE AND VORSKALA_SOUND)
  list(APPEND VORSKALA_PACKAGE_CASES deb source no_alsa)
endif()
foreach(case ${VORSKALA_PACKAGE_CASES})
  add_test(NAME package.${case}
           COMMAND bash ${VORSKALA_PACKAGE_SCRIPT} ${case} $<TARGET_FILE:vorskala> ${PROJECT_VERSION} ${VORSKALA_SOUND}
                   ${PROJECT_BINARY_DIR}/vorskala.6)
  set_tests_properties(package.${case} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77 LABELS package)
endforeach()
