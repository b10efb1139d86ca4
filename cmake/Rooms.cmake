# The rooms of the house (docs/architecture.md). A room is a directory of
# the tree; its code may include the headers of its own room and of the
# rooms below it, and nothing else.
#
#   qm_room(<name> DIR <dir> [BELOW <rooms...>] [LIBRARY <target>]
#           [EXCLUDE <files...>] [LINKS <libs...>])
#
# declares the room <name> in <dir>, directly above the rooms BELOW (which
# are declared first). With LIBRARY, every .cpp directly in <dir> but those
# EXCLUDEd becomes that static library, linked PUBLIC to the libraries of
# the rooms BELOW, or to LINKS where those are given instead. Without
# LIBRARY the room's libraries are made elsewhere and named with
# qm_room_links() (the platform layer's).
#
# The order is kept by the build in two ways:
# - a view: the library is compiled with one include path only, a
#   directory of links to the headers its room may see (build/rooms/<name>),
#   so that including a room above is a compile error;
# - a link check: the library is linked whole, with nothing but the rooms
#   below, into a program of its own (build/rooms/<name>-links), so that a
#   call into a room above is a link error.
# A view holds the headers directly in each room's directory: a directory
# inside a room is a room of its own (runner/shared, runner/harbel), and
# the platform layer's inner headers are its own business.

set(QM_ROOMS_DIR ${CMAKE_BINARY_DIR}/rooms)

function(qm_room name)
  cmake_parse_arguments(ARG "" "DIR;LIBRARY" "BELOW;EXCLUDE;LINKS" ${ARGN})
  if(NOT ARG_DIR OR NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${ARG_DIR})
    message(FATAL_ERROR "room ${name}: no directory '${ARG_DIR}'")
  endif()
  # What the room sees: itself and, through the rooms directly below, every
  # room below it.
  get_property(rooms GLOBAL PROPERTY QM_ROOMS)
  if(name IN_LIST rooms)
    message(FATAL_ERROR "room ${name} is declared twice")
  endif()
  set(sees ${name})
  foreach(below ${ARG_BELOW})
    if(NOT below IN_LIST rooms)
      message(FATAL_ERROR "room ${name}: the room '${below}' below it is not declared yet")
    endif()
    get_property(below_sees GLOBAL PROPERTY QM_ROOM_${below}_SEES)
    list(APPEND sees ${below_sees})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY QM_ROOM_${name}_DIR ${ARG_DIR})
  set_property(GLOBAL PROPERTY QM_ROOM_${name}_SEES ${sees})
  set_property(GLOBAL PROPERTY QM_ROOM_${name}_BELOW ${ARG_BELOW})
  set_property(GLOBAL APPEND PROPERTY QM_ROOMS ${name})
  qm_make_view(${name})

  if(NOT ARG_LIBRARY)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${ARG_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "room ${name}: no sources in ${ARG_DIR}")
  endif()
  add_library(${ARG_LIBRARY} STATIC ${sources})
  if(DEFINED ARG_LINKS)
    set(links ${ARG_LINKS})
  else()
    set(links)
    foreach(below ${ARG_BELOW})
      get_property(below_libraries GLOBAL PROPERTY QM_ROOM_${below}_LIBRARIES)
      list(APPEND links ${below_libraries})
    endforeach()
  endif()
  target_link_libraries(${ARG_LIBRARY} PUBLIC ${links})
  qm_sees(${ARG_LIBRARY} ${name})
  qm_room_links(${name} ${ARG_LIBRARY})
  qm_link_check(${ARG_LIBRARY})
endfunction()

# qm_room_links(<room> <targets...>): what rooms above the room link.
function(qm_room_links room)
  set_property(GLOBAL APPEND PROPERTY QM_ROOM_${room}_LIBRARIES ${ARGN})
endfunction()

# qm_sees(<target> <room>): the target includes what the room may include.
function(qm_sees target room)
  target_include_directories(${target} PRIVATE ${QM_ROOMS_DIR}/${room})
endfunction()

# The view of a room: build/rooms/<name>/<dir>/<header> for each room it
# sees, each a link to the header in the tree. Made afresh at each
# configure; a header added or removed makes the build configure again.
function(qm_make_view name)
  set(view ${QM_ROOMS_DIR}/${name})
  file(REMOVE_RECURSE ${view})
  get_property(sees GLOBAL PROPERTY QM_ROOM_${name}_SEES)
  foreach(room ${sees})
    get_property(dir GLOBAL PROPERTY QM_ROOM_${room}_DIR)
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    file(MAKE_DIRECTORY ${view}/${dir})
    foreach(header ${headers})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir}/${header} ${view}/${dir}/${header} SYMBOLIC)
    endforeach()
  endforeach()
endfunction()

# The link check of a room's library: every object of it, linked with the
# rooms below and nothing else. It is part of every build.
function(qm_link_check target)
  set(main ${QM_ROOMS_DIR}/link_check_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT "// Links a room's library whole with the rooms below it.\nint main() { return 0; }\n")
  set(check ${target}_links_down)
  add_executable(${check} ${main})
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  set_target_properties(${check} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QM_ROOMS_DIR}/checks)
endfunction()

# The table of rooms for the include check (tests/rooms): one line per
# room, "<name> <dir> <rooms it sees...>".
function(qm_write_room_table file)
  set(table "")
  get_property(rooms GLOBAL PROPERTY QM_ROOMS)
  foreach(room ${rooms})
    get_property(dir GLOBAL PROPERTY QM_ROOM_${room}_DIR)
    get_property(sees GLOBAL PROPERTY QM_ROOM_${room}_SEES)
    string(REPLACE ";" " " sees "${sees}")
    string(APPEND table "${room} ${dir} ${sees}\n")
  endforeach()
  file(WRITE ${file} "${table}")
endfunction()
