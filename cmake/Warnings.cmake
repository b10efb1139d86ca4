# The warnings every build of the tree shows (the fuzz build includes this
# file too). They are errors only where QUILLMARK_WERROR asks for it, as
# ./build.sh test does for CI: a developer whose newer compiler finds
# something new still gets a build.
#
# -Wsign-conversion is not among them: in this code it fires on the Win16
# message model itself (an LPARAM is signed, a WPARAM unsigned, and an index
# of -1 sent as a WPARAM is how CB_ERR and "no selection" travel), and on
# loop counters known to be in range; a cast at each would say nothing. An
# index that really went negative is caught at run time instead, by the
# sanitizer build's checked containers (cmake/Sanitizers.cmake).
option(QUILLMARK_WERROR "Treat compiler warnings as errors" OFF)

set(QM_WARNINGS -Wall -Wextra -Wno-unused-parameter
    -Wshadow -Wformat=2 -Wnull-dereference -Wold-style-cast)
add_compile_options(${QM_WARNINGS})
if(QUILLMARK_WERROR)
  add_compile_options(-Werror)
endif()
