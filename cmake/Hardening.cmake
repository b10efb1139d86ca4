# The hardening a distribution asks of a packaged program: buffer checks in
# the C library's functions, a guard on the stack, a position-independent
# program, and a read-only table of resolved symbols, all resolved at start.
# On by default, so that what the tests run is what is installed; a build
# with the sanitizers turns it off (the checks get in each other's way).
option(QUILLMARK_HARDENING "Build with the hardening flags of distribution packages" ON)

if(QUILLMARK_HARDENING AND NOT QUILLMARK_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # The checks need optimisation; the C library warns without it.
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
