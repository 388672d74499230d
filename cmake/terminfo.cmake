# The terminal's abilities come from the terminfo database: through libtinfo
# where it is a library of its own (Debian, Fedora: libncurses-dev, installed
# by scripts/setup.sh), else through the curses library that holds it
# (ncursesw, ncurses or curses, as on Arch, macOS and the BSDs).
find_library(TINFO_LIBRARY tinfo)
find_path(TINFO_INCLUDE_DIR term.h)
if(TINFO_LIBRARY AND TINFO_INCLUDE_DIR)
  target_link_libraries(vorskala_tty PRIVATE ${TINFO_LIBRARY})
  target_include_directories(vorskala_tty PRIVATE ${TINFO_INCLUDE_DIR})
else()
  set(CURSES_NEED_WIDE TRUE)
  find_package(Curses QUIET)
  if(NOT CURSES_FOUND)
    set(CURSES_NEED_WIDE FALSE)
    find_package(Curses QUIET)
  endif()
  if(NOT CURSES_FOUND)
    message(FATAL_ERROR "No terminfo library: neither libtinfo nor a curses library was found (Debian: libncurses-dev)")
  endif()
  message(STATUS "No separate libtinfo: terminfo from ${CURSES_LIBRARIES}")
  target_link_libraries(vorskala_tty PRIVATE ${CURSES_LIBRARIES})
  target_include_directories(vorskala_tty PRIVATE ${CURSES_INCLUDE_DIRS})
endif()
