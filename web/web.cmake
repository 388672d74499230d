# The browser edition, built with Emscripten (emcmake): the game, the shared
# key decoder and the page's backends in one .js + .wasm. The waits suspend
# through Asyncify; the scene transfers are C++ exceptions.
# The machine's clock is the terminal edition's (plain POSIX, performance.now() here).
add_executable(vorskala_web web/main.cpp console/web/web_backends.cpp)
target_link_libraries(vorskala_web PRIVATE vorskala_game vorskala_journal vorskala_ansi vorskala_posix)
# The journal's version, as the terminal edition's: a run of one plays in the other.
target_compile_definitions(vorskala_web PRIVATE VORSKALA_VERSION="${PROJECT_VERSION}")
set_target_properties(vorskala_web PROPERTIES OUTPUT_NAME vorskala SUFFIX .js)
set(VORSKALA_WEB_FLAGS -fexceptions)
target_compile_options(vorskala_web PRIVATE ${VORSKALA_WEB_FLAGS})
target_compile_options(vorskala_game PRIVATE ${VORSKALA_WEB_FLAGS})
target_compile_options(vorskala_console PRIVATE ${VORSKALA_WEB_FLAGS})
target_compile_options(vorskala_ansi PRIVATE ${VORSKALA_WEB_FLAGS})
target_compile_options(vorskala_posix PRIVATE ${VORSKALA_WEB_FLAGS})
target_compile_options(vorskala_journal PRIVATE ${VORSKALA_WEB_FLAGS})
target_link_options(vorskala_web PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=4194304
  -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1048576
  -sFILESYSTEM=0
  -sEXIT_RUNTIME=0)
