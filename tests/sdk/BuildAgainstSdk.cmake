# Configures and builds a separate CMake project against the installed SDK, then optionally runs
# its program and matches what it prints.
#   cmake -DPREFIX=... -DSOURCE=... -DBINARY=... [-DGENERATOR=... -DCXX=... -DLAUNCHER=...]
#         [-DPROGRAM=name -DRUN_ARGS=a;b -DEXPECT=regex] [-DTHEN_ARGS=a;b -DTHEN_EXPECT=regex] -P BuildAgainstSdk.cmake
file(REMOVE_RECURSE "${BINARY}")
set(configure "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_BUILD_TYPE=Release)
if(GENERATOR)
  list(APPEND configure -G "${GENERATOR}")
endif()
if(CXX)
  list(APPEND configure -DCMAKE_CXX_COMPILER=${CXX})
endif()
if(LAUNCHER)
  list(APPEND configure -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
execute_process(COMMAND ${configure} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${SOURCE} against ${PREFIX} failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" -j 4 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building ${SOURCE} failed (${rc}):\n${out}\n${err}")
endif()

# Runs the program once with `args` from an unrelated folder and checks its output against `expect`.
function(run_and_match args expect)
  file(MAKE_DIRECTORY "${BINARY}/elsewhere")
  execute_process(COMMAND "${BINARY}/${PROGRAM}" ${args} WORKING_DIRECTORY "${BINARY}/elsewhere"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${args} failed (${rc}):\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "${expect}")
    message(FATAL_ERROR "${PROGRAM} ${args} printed no match for '${expect}':\n${out}\n${err}")
  endif()
  message(STATUS "${PROGRAM} ${args}:\n${out}")
endfunction()

if(PROGRAM)
  run_and_match("${RUN_ARGS}" "${EXPECT}")
  if(THEN_ARGS)
    run_and_match("${THEN_ARGS}" "${THEN_EXPECT}")
  endif()
endif()
