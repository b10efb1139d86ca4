# The fuzz targets in the main build: fuzz/CMakeLists.txt is built with
# clang in a build directory of its own (build/fuzz) as part of every build,
# and each target runs for a bounded time as a test (label "fuzz": ctest -LE
# fuzz leaves them out of a quick local run; -DQUILLMARK_FUZZ=OFF leaves
# them out of the build).
option(QUILLMARK_FUZZ "Build the fuzz targets with clang and run each as a test" ON)
set(QUILLMARK_FUZZ_SECONDS 8 CACHE STRING "How long each fuzz target runs in its test")

if(QUILLMARK_FUZZ)
  find_program(QUILLMARK_FUZZ_CXX NAMES clang++-14 clang++)
  if(NOT QUILLMARK_FUZZ_CXX)
    message(FATAL_ERROR "clang++ was not found for the fuzz targets: install clang-14 and "
                        "libclang-rt-14-dev (build.sh's PACKAGES), or configure with -DQUILLMARK_FUZZ=OFF")
  endif()
  include(ExternalProject)
  ExternalProject_Add(fuzz_targets
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${QUILLMARK_FUZZ_CXX} -DQUILLMARK_WERROR=${QUILLMARK_WERROR}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
  foreach(source ${fuzz_sources})
    get_filename_component(program ${source} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${program})
    add_test(NAME fuzz_${name}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_target.sh ${CMAKE_BINARY_DIR}/fuzz/${program}
                     ${QUILLMARK_FUZZ_SECONDS} ${CMAKE_CURRENT_LIST_DIR}/corpus/${name}
                     ${CMAKE_BINARY_DIR}/fuzz-runs/${name})
    set_tests_properties(fuzz_${name} PROPERTIES LABELS fuzz TIMEOUT 120)
  endforeach()
endif()
