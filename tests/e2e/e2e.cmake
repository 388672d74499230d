# End-to-end tests: the built vorskala in a real terminal emulator (tmux).
# The game's user has a home of its own in the build folder.
set(VORSKALA_E2E_ENV VORSKALA_E2E_STATE=${CMAKE_BINARY_DIR}/e2e-state)
set(VORSKALA_E2E_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/e2e.sh)
foreach(case play sigterm sighup sigint ctrl_c uncoded_keys suspend small_window flood not_a_terminal options)
  add_test(NAME e2e.${case} COMMAND bash ${VORSKALA_E2E_SCRIPT} ${case} $<TARGET_FILE:vorskala>)
  set_tests_properties(e2e.${case} PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77 LABELS e2e ENVIRONMENT "${VORSKALA_E2E_ENV}")
endforeach()

# Bad input and faults: floods, broken bytes, signals in pauses, a terminal
# that goes away, job control and resizing in a pause, refused terminals and
# locales, memcheck.
set(VORSKALA_ROBUSTNESS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/robustness.sh)
set(VORSKALA_ROBUSTNESS_CASES
    bad_input control_strings paste_256k paste_10mb
    sigterm_intro_page sighup_intro_page sigint_intro_page
    sigterm_jingle sighup_jingle sigint_jingle
    sigterm_credits sighup_credits sigint_credits
    hangup_prompt hangup_intro_page input_gone_prompt input_gone_intro_page stalled_sigterm stalled_sighup
    suspend_pause suspend_modes stop_cont_modes resize_pause
    two_terminals term_dumb term_vt100 term_unset term_erasing colours_direct colours_palette colours_screen colours_kept locale_posix locale_latin1
    valgrind)
foreach(case ${VORSKALA_ROBUSTNESS_CASES})
  add_test(NAME e2e.robustness.${case} COMMAND bash ${VORSKALA_ROBUSTNESS_SCRIPT} ${case} $<TARGET_FILE:vorskala>)
  set_tests_properties(e2e.robustness.${case} PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77 LABELS e2e ENVIRONMENT "${VORSKALA_E2E_ENV}")
endforeach()
# The journal: runs continued after a kill and a hang-up, journals refused,
# recordings played back, --replay.
foreach(case kill_yard sighup_pause finished damaged two_games record replay)
  add_test(NAME e2e.journal.${case} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/journal.sh ${case} $<TARGET_FILE:vorskala>)
  set_tests_properties(e2e.journal.${case} PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77 LABELS e2e ENVIRONMENT "${VORSKALA_E2E_ENV}")
endforeach()
# Crashes: the terminal given back by the crash handler.
foreach(case sigsegv_hub sigsegv_intro_page sigabrt_hub sigabrt_intro_page)
  add_test(NAME e2e.robustness.${case} COMMAND bash ${VORSKALA_ROBUSTNESS_SCRIPT} ${case} $<TARGET_FILE:vorskala>)
  set_tests_properties(e2e.robustness.${case} PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77 LABELS e2e ENVIRONMENT "${VORSKALA_E2E_ENV}")
endforeach()
set_tests_properties(e2e.robustness.paste_256k e2e.robustness.paste_10mb e2e.robustness.valgrind
                     PROPERTIES TIMEOUT 240)
