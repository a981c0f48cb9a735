# A Windows program's resources: the icon packaging/windows/velmaro.ico and
# the version (the project's, with the company and product "Velmaro" and the
# program's own description); the window's manifest comes with its
# program (app/program/velmaro.rc):
#   velmaro_windows_resources(<target> "<description>")
# Elsewhere it adds nothing, so the programs' CMakeLists call it everywhere.
if(WIN32)
  enable_language(RC)
endif()

function(velmaro_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(velmaro_description ${description})
  set(velmaro_file_name ${target})
  set(velmaro_icon ${PROJECT_SOURCE_DIR}/packaging/windows/velmaro.ico)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/resources.rc.in ${resources} @ONLY)
  # windres reads the icon, which no dependency scan sees.
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${velmaro_icon})
  target_sources(${target} PRIVATE ${resources})
endfunction()
