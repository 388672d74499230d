# End-to-end tests: the built vorskala in a real terminal emulator (tmux).
set(VORSKALA_E2E_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/e2e.sh)
foreach(case play sigterm sighup sigint ctrl_c suspend small_window flood not_a_terminal options)
  add_test(NAME e2e.${case} COMMAND bash ${VORSKALA_E2E_SCRIPT} ${case} $<TARGET_FILE:vorskala>)
  set_tests_properties(e2e.${case} PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77 LABELS e2e)
endforeach()
