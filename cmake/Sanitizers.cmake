# QUILLMARK_SANITIZE: a build instrumented with the sanitizers it names, as
# -fsanitize takes them ("address,undefined"), in a build directory of its
# own (./build.sh test uses build/asan). Every report stops the program
# that made it, so a fault fails its test; the standard containers check
# their indexes as well.
set(QUILLMARK_SANITIZE "" CACHE STRING
    "Sanitizers to build with, as -fsanitize takes them (address,undefined); empty for none")

if(QUILLMARK_SANITIZE)
  add_compile_options(-fsanitize=${QUILLMARK_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILLMARK_SANITIZE})
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  # The runtime's options, compiled into every program (a test, a script
  # and a run by hand behave alike); the environment's still come after.
  set(QM_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/sanitizers/lsan.supp)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/sanitizers/options.cpp.in
                 ${CMAKE_BINARY_DIR}/sanitizer_options.cpp @ONLY)
endif()

# qm_not_sanitized(<target>): a library loaded into programs of other
# builds (LD_PRELOAD into GNU RCS's tools), which carry no sanitizer runtime.
function(qm_not_sanitized target)
  if(QUILLMARK_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
    target_link_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

# qm_sanitize_programs(): the runtime's options in every program declared
# so far; called once at the end of the top-level CMakeLists.txt.
function(qm_sanitize_programs)
  if(QUILLMARK_SANITIZE)
    qm_sanitize_programs_in(${CMAKE_SOURCE_DIR})
  endif()
endfunction()

function(qm_sanitize_programs_in directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/sanitizer_options.cpp)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    qm_sanitize_programs_in(${subdirectory})
  endforeach()
endfunction()
