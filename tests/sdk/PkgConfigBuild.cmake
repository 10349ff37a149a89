# A program built with nothing but `pkg-config emberblade` against the installed SDK, then run.
#   cmake -DPREFIX=... -DBINARY=... -DCXX=... -P PkgConfigBuild.cmake
file(REMOVE_RECURSE "${BINARY}")
file(MAKE_DIRECTORY "${BINARY}")
file(WRITE "${BINARY}/main.cpp" [=[
#include "engine/core/Runtime.h"
#include "framework/boot/GameStart.h"
#include "framework/core/Orvane.h"

int main() {
    engine::Runtime runtime;
    OVCore::GameStart game;
    game.name = "pc-check";
    game.firstScene = "Main";
    OVCore::StartGame(runtime, std::move(game));
    runtime.RunFrames(3);
    Orvane::SetInt("progress_manager_level", 2);
    return Orvane::GetInt("progress_manager_level", 0) == 2 ? 0 : 1;
}
]=])
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/lib/pkgconfig")
execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs emberblade RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE err
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config emberblade failed (${rc}): ${err}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND "${CXX}" "${BINARY}/main.cpp" -o "${BINARY}/pc-check" ${flags}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building with pkg-config's flags failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND "${BINARY}/pc-check" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the pkg-config build ran wrong (${rc}):\n${out}\n${err}")
endif()
