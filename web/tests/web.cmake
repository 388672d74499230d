# The browser edition's tests: the site built with Emscripten (scripts/web.sh,
# a fixture every web test needs), then Debian's Chromium, headless, driving
# it with real key events. Only when asked for (VORSKALA_BROWSER_TESTS, as
# scripts/test.sh does, after installing what they need): the site is built
# in this build folder and installs nothing. The sanitizer build leaves them
# out: nothing of the native code under the sanitizers runs in them.
if(VORSKALA_BROWSER_TESTS AND NOT VORSKALA_SANITIZE)
  find_program(VORSKALA_NODE node)
  if(VORSKALA_NODE)
    set(VORSKALA_WEB_SITE ${CMAKE_BINARY_DIR}/web/site)
    add_test(NAME web.build COMMAND ${PROJECT_SOURCE_DIR}/scripts/web.sh --no-setup --out ${CMAKE_BINARY_DIR}/web)
    # Built under a packager's host flags, which the Emscripten build must not take.
    set_tests_properties(web.build PROPERTIES FIXTURES_SETUP web_site TIMEOUT 900 LABELS web
                         ENVIRONMENT "CXXFLAGS=-O2 -fstack-protector-strong;LDFLAGS=-Wl,-z,relro")
    # One test: web/tests/<case>.test.mjs, skipped while the site is not built.
    function(vorskala_web_test name case timeout environment)
      add_test(NAME web.${name}
               COMMAND sh -c "test -f '${VORSKALA_WEB_SITE}/vorskala.wasm' || exit 77; exec \"$0\" --test \"$1\""
                       ${VORSKALA_NODE} ${PROJECT_SOURCE_DIR}/web/tests/${case}.test.mjs)
      set_tests_properties(web.${name} PROPERTIES FIXTURES_REQUIRED web_site TIMEOUT ${timeout} SKIP_RETURN_CODE 77
                           LABELS web
                           ENVIRONMENT "${environment};VORSKALA_SITE=${VORSKALA_WEB_SITE};VORSKALA_ARTIFACTS=${CMAKE_BINARY_DIR}/web-artifacts")
    endfunction()
    # The share link's codec needs node alone.
    add_test(NAME web.link COMMAND ${VORSKALA_NODE} --test ${PROJECT_SOURCE_DIR}/web/tests/link.test.mjs)
    set_tests_properties(web.link PROPERTIES TIMEOUT 120 LABELS web)
    foreach(case start play hotkey sound layout phone focus reader help blink colours mute)
      vorskala_web_test(${case} ${case} 240 "VORSKALA_BIN=$<TARGET_FILE:vorskala>")
    endforeach()
    # The app's files and serving; then the main paths and the app's offline
    # start and update in each engine, each test written once and driven
    # through web/tests/engines.mjs.
    vorskala_web_test(app app 300 "VORSKALA_ENGINE=chromium")
    foreach(engine chromium firefox webkit)
      foreach(case engines offline)
        vorskala_web_test(${case}.${engine} ${case} 300 "VORSKALA_ENGINE=${engine}")
      endforeach()
      # Runs kept, continued, shared and replayed; a pause waited out.
      vorskala_web_test(runs.${engine} runs 600 "VORSKALA_ENGINE=${engine}")
    endforeach()
  endif()
endif()
