# qm_area_library(<target> <dir> [LIBS ...]): a static library of every .cpp
# directly in <dir>; nothing is made while the area has no sources yet.
function(qm_area_library target dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_LIBS)
      target_link_libraries(${target} PUBLIC ${ARG_LIBS})
    endif()
  endif()
endfunction()

# qm_link_existing(<target> <libs...>): links those of the libraries that exist.
function(qm_link_existing target)
  foreach(lib ${ARGN})
    if(TARGET ${lib})
      target_link_libraries(${target} INTERFACE ${lib})
    endif()
  endforeach()
endfunction()
