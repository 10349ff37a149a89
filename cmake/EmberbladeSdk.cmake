# The engine and framework as an SDK: `cmake --install` puts their public headers under
# PREFIX/include/emberblade/{engine,framework}/..., the static libraries under PREFIX/lib, a CMake
# package (find_package(Emberblade)) and a pkg-config file. Headers keep the include form the
# sources use ("engine/core/Runtime.h"), with PREFIX/include/emberblade on the include path.
include(CMakePackageConfigHelpers)

set(EMBERBLADE_INSTALL_INCLUDE ${CMAKE_INSTALL_INCLUDEDIR}/emberblade)
set(EMBERBLADE_INSTALL_CMAKE ${CMAKE_INSTALL_LIBDIR}/cmake/Emberblade)

# Included only by the sources beside them: they stay in the tree.
set(EMBERBLADE_INTERNAL_HEADERS
  engine/core/RoutineEntry.h
  engine/physics/PhysicsInternal.h
  engine/physics/CellBroadphase.h
  engine/net/HttpCompletions.h
  engine/render/GlApi.h
  engine/render/GlShaders.h
  engine/render/UiPass.h)

set(EMBERBLADE_PUBLIC_HEADERS)
foreach(layer engine framework)
  file(GLOB_RECURSE found RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.inl)
  list(APPEND EMBERBLADE_PUBLIC_HEADERS ${found})
endforeach()
list(REMOVE_ITEM EMBERBLADE_PUBLIC_HEADERS ${EMBERBLADE_INTERNAL_HEADERS})
list(SORT EMBERBLADE_PUBLIC_HEADERS)
foreach(header ${EMBERBLADE_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${EMBERBLADE_INSTALL_INCLUDE}/${dir})
endforeach()

install(TARGETS engine framework EXPORT EmberbladeTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT EmberbladeTargets NAMESPACE Emberblade:: DESTINATION ${EMBERBLADE_INSTALL_CMAKE})

set(EMBERBLADE_SDK_HAVE_EGL ${EGL_FOUND})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/EmberbladeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/EmberbladeConfig.cmake INSTALL_DESTINATION ${EMBERBLADE_INSTALL_CMAKE}
  PATH_VARS EMBERBLADE_INSTALL_INCLUDE)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/EmberbladeConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/EmberbladeConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/EmberbladeConfigVersion.cmake
        DESTINATION ${EMBERBLADE_INSTALL_CMAKE})

# pkg-config: the same flags for a build that does not use CMake.
set(EMBERBLADE_PC_REQUIRES "epoxy sqlite3 zlib fmt bullet")
if(EGL_FOUND)
  string(APPEND EMBERBLADE_PC_REQUIRES " egl")
endif()
file(RELATIVE_PATH EMBERBLADE_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/emberblade.pc.in ${CMAKE_CURRENT_BINARY_DIR}/emberblade.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/emberblade.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The API reference from the public headers and docs/api (Debian's doxygen; optional).
find_package(Doxygen QUIET)
if(DOXYGEN_FOUND)
  list(TRANSFORM EMBERBLADE_PUBLIC_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE doc_headers)
  list(JOIN doc_headers " " EMBERBLADE_DOC_HEADERS)
  configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${CMAKE_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs COMMAND Doxygen::doxygen ${CMAKE_BINARY_DIR}/Doxyfile
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM
                    COMMENT "API reference into ${CMAKE_BINARY_DIR}/docs/html")
else()
  add_custom_target(docs COMMAND ${CMAKE_COMMAND} -E echo "docs: doxygen is not installed (apt-get install doxygen)"
                    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
endif()
