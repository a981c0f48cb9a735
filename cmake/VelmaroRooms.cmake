# A room is a folder of the program with one concern and one CMake target.
# Its headers are included by the room's name ("board/records.h"), and only
# a target that links the room's target finds them: each room gets an include
# folder of its own in the build tree holding nothing but a link to the room.
# An include the wrong way between rooms then fails to compile.
function(velmaro_room target)
  get_filename_component(room "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(folder "${CMAKE_BINARY_DIR}/rooms/${room}")
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${folder}/${room}" SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")
    target_include_directories(${target} PRIVATE "${folder}")
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${folder}")
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${folder}")
  else()
    target_include_directories(${target} PUBLIC "${folder}")
  endif()
endfunction()

# velmaro-cli's picture module links the rooms' libraries: position-independent
# code, whose calls within a library stay direct and inlinable as in a program.
function(velmaro_library_code target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()

# A room's headers alone, for a test program that builds one of the room's
# files by itself.
function(velmaro_room_headers target room)
  target_include_directories(${target} PRIVATE "${CMAKE_BINARY_DIR}/rooms/${room}")
endfunction()
