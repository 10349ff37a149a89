# Installs the build into a fresh prefix for the tests that build against the installed SDK.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P InstallSdk.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}): ${err}")
endif()
foreach(file lib/cmake/Emberblade/EmberbladeConfig.cmake lib/cmake/Emberblade/EmberbladeConfigVersion.cmake
             lib/pkgconfig/emberblade.pc include/emberblade/engine/core/Runtime.h include/emberblade/framework/core/Orvane.h)
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
# Internal headers stay in the source tree; no sources and no empty folders are installed.
file(GLOB_RECURSE wrong "${PREFIX}/include/*.cpp" "${PREFIX}/include/emberblade/engine/physics/PhysicsInternal.h"
     "${PREFIX}/share/emberblade/content/*.cpp" "${PREFIX}/share/emberblade/content/*.h")
if(wrong)
  message(FATAL_ERROR "installed what should stay in the tree: ${wrong}")
endif()
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${PREFIX}/*")
foreach(folder ${folders})
  if(IS_DIRECTORY "${folder}")
    file(GLOB inside "${folder}/*")
    if(NOT inside)
      message(FATAL_ERROR "the install has an empty folder: ${folder}")
    endif()
  endif()
endforeach()
