# Installs the build into a fresh prefix and runs the installed program there with no
# --resources: it must find the content installed beside it (not the build tree's), and the
# launcher entry and the icon must be in their places.
#   cmake -DBUILD=<build dir> -DPROGRAM=<the build tree's halyard> -DPREFIX=<folder to install into>
#         -P InstallAndRun.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${PREFIX} failed (${rc})")
endif()
foreach(installed bin/halyard share/applications/halyard.desktop share/icons/hicolor/256x256/apps/halyard.png
                  share/halyard/Resources/Localized_en)
  if(NOT EXISTS "${PREFIX}/${installed}")
    message(FATAL_ERROR "${installed} was not installed")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/halyard.desktop" entry)
if(NOT entry MATCHES "Exec=halyard\n" OR NOT entry MATCHES "Icon=halyard\n")
  message(FATAL_ERROR "the launcher entry does not start halyard with its icon:\n${entry}")
endif()
execute_process(COMMAND "${PREFIX}/bin/halyard" --headless --exit-at-home --data "${PREFIX}/data"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${rc}):\n${out}${err}")
endif()
string(FIND "${out}${err}" "content from ${PREFIX}/bin/../share/halyard/Resources/" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed program did not read the installed content:\n${out}${err}")
endif()
# Whatever the build tree's program misses (content not made yet), the installed one misses
# no more.
execute_process(COMMAND "${PROGRAM}" --headless --exit-at-home --data "${PREFIX}/data-built"
                OUTPUT_VARIABLE builtOut ERROR_VARIABLE builtErr)
function(missing text result)
  string(REGEX MATCHALL "[^\n]*(not found|cannot)[^\n]*" lines "${text}")
  list(SORT lines)
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()
missing("${out}${err}" installedMisses)
missing("${builtOut}${builtErr}" builtMisses)
if(NOT installedMisses STREQUAL builtMisses)
  message(FATAL_ERROR "the installed program misses other content than the build tree's:\n${installedMisses}\n"
                      "against\n${builtMisses}")
endif()
if(NOT "${out}${err}" MATCHES "the world map is shown")
  message(FATAL_ERROR "the installed program never reached the world map:\n${out}${err}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
