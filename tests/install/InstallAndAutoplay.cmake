# Installs the built game under a fresh prefix and plays a level with the installed copy from another
# working directory, without EMBERBLADE_CONTENT_DIR: it must read the content installed beside it.
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstallAndAutoplay.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/elsewhere")
set(prefix "${WORK_DIR}/prefix")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
foreach(file bin/emberblade share/emberblade/content/levels/Level01.json share/emberblade/content/Config/GameplayConfig.json)
  if(NOT EXISTS "${prefix}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(GLOB_RECURSE sources "${prefix}/share/emberblade/content/*.cpp" "${prefix}/share/emberblade/content/*.h")
if(sources)
  message(FATAL_ERROR "sources were installed with the content: ${sources}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=EMBERBLADE_CONTENT_DIR
                        "${prefix}/bin/emberblade" --verbose --data-dir "${WORK_DIR}/data" autoplay --levels 1
                WORKING_DIRECTORY "${WORK_DIR}/elsewhere"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "level 1 fill [0-9.]+ burnt [0-9.]+ travel [0-9.]+ (complete|gameover) frames [0-9]+")
  message(FATAL_ERROR "installed autoplay printed no level line:\n${out}\n${err}")
endif()
if(NOT "${out}${err}" MATCHES "content from ${prefix}/share/emberblade/content")
  message(FATAL_ERROR "installed autoplay did not read the installed content:\n${out}\n${err}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
