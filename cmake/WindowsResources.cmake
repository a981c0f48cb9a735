# A Windows program's resources: the icon packaging/windows/velmaro.ico, the
# version (the project's, with the company and product "Velmaro" and the
# program's own description) and, when given, its manifest:
#   velmaro_windows_resources(<target> "<description>" [MANIFEST <file>])
# Elsewhere it adds nothing, so the programs' CMakeLists call it everywhere.
if(WIN32)
  enable_language(RC)
endif()

function(velmaro_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 2 resources "" MANIFEST "")
  if(resources_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velmaro_windows_resources: unknown arguments ${resources_UNPARSED_ARGUMENTS}")
  endif()
  set(velmaro_description ${description})
  set(velmaro_file_name ${target})
  set(velmaro_icon ${PROJECT_SOURCE_DIR}/packaging/windows/velmaro.ico)
  set(depends ${velmaro_icon})
  if(resources_MANIFEST)
    cmake_path(ABSOLUTE_PATH resources_MANIFEST OUTPUT_VARIABLE manifest)
    # 1 is the manifest of a program, 24 the manifest's resource type (RT_MANIFEST).
    set(velmaro_manifest_resource "1 24 \"${manifest}\"")
    list(APPEND depends ${manifest})
  endif()
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/resources.rc.in ${resources} @ONLY)
  # windres reads the icon and the manifest, which no dependency scan sees.
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS "${depends}")
  target_sources(${target} PRIVATE ${resources})
endfunction()
