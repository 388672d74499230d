# The terminal's abilities come from the terminfo database through libtinfo
# (libncurses-dev, installed by scripts/setup.sh).
find_library(TINFO_LIBRARY tinfo REQUIRED)
find_path(TINFO_INCLUDE_DIR term.h REQUIRED)
target_link_libraries(vorskala_tty PRIVATE ${TINFO_LIBRARY})
target_include_directories(vorskala_tty PRIVATE ${TINFO_INCLUDE_DIR})
