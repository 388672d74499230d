# Calls of the terminal backend that not every POSIX system has: where they
# are missing, console/tty uses the plain POSIX forms.
include(CheckCXXSymbolExists)
include(CheckIncludeFileCXX)
set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
check_cxx_symbol_exists(pipe2 "fcntl.h;unistd.h" VORSKALA_HAVE_PIPE2)
unset(CMAKE_REQUIRED_DEFINITIONS)
check_include_file_cxx(sys/sysmacros.h VORSKALA_HAVE_SYS_SYSMACROS_H)
target_compile_definitions(vorskala_tty PRIVATE
  VORSKALA_HAVE_PIPE2=$<BOOL:${VORSKALA_HAVE_PIPE2}>
  VORSKALA_HAVE_SYS_SYSMACROS_H=$<BOOL:${VORSKALA_HAVE_SYS_SYSMACROS_H}>)
