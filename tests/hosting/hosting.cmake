# The hosting kit (hosting/) run as a host would run it, inside the build
# folder: sshd's, HAProxy's and systemd's own checks of their files, the
# launcher, a watchable game under the locked tmux, the silent mode's system
# calls under strace. Each case skips where its tool is missing.
set(VORSKALA_HOSTING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/hosting.sh)
foreach(case sshd_config launcher log_line record idle tmux_locked tmux_shared repaint silent haproxy systemd)
  add_test(NAME hosting.${case}
           COMMAND bash ${VORSKALA_HOSTING_SCRIPT} ${case} $<TARGET_FILE:vorskala> ${CMAKE_CURRENT_BINARY_DIR}/hosting)
  set_tests_properties(hosting.${case} PROPERTIES TIMEOUT 90 SKIP_RETURN_CODE 77 LABELS hosting)
endforeach()
set_tests_properties(hosting.idle PROPERTIES TIMEOUT 150)
