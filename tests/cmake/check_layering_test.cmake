# The layering check against small trees laid out like src/, each holding one file:
# a file that keeps to its room passes, and each way of breaking the layering fails
# the check with a line naming the file and what it reached.
#   cmake -DMAP=<build>/layering/modules.cmake -DCHECK=cmake/check_layering.cmake -DWORK=<scratch> -P this file
cmake_minimum_required(VERSION 3.25)

# file | its include lines | what the check must say ("" : it passes) | a change to the module map, if any
set(cases
  "game/run/fine.cpp|#include \"platform/ads_service.h\"\\n#include <glm/glm.hpp>\\n#include <vector>|"
  "game/services/window.cpp|#include <SDL.h>|src/game/services/window.cpp:1: <SDL.h> comes with SDL2::SDL2, which fs_game does not link"
  "game/core/draw.h|#include <GLES3/gl3.h>|<GLES3/gl3.h> comes with PkgConfig::EPOXY, which fs_game"
  "game/meta/save.cpp|#include <cstdint>\\n#  include <sqlite3.h>|src/game/meta/save.cpp:2: <sqlite3.h> comes with SQLite::SQLite3, which fs_game"
  "engine/net.cpp|#include <sys/socket.h>|src/engine/net.cpp:1: <sys/socket.h> is a socket header, which no module includes"
  "game/services/tls.cpp|#include <openssl/ssl.h>|<openssl/ssl.h> comes with OpenSSL::SSL or OpenSSL::Crypto, which fs_game"
  "game/services/ads.cpp|#include \"platform/ads/test_ads_service.h\"|\"platform/ads/test_ads_service.h\" belongs to fs_platform_ads, which fs_game does not link (the engine and the game see platform services only"
  "engine/upward.cpp|#include \"game/core/game_manager.h\"|\"game/core/game_manager.h\" belongs to fs_game, which fs_engine does not link"
  "platform/upward.cpp|#include \"engine/engine.h\"|\"engine/engine.h\" belongs to fs_engine, which fs_platform does not link"
  "platform/store/sideways.cpp|#include \"platform/net/http_client.h\"|belongs to fs_platform_net, which fs_platform_store does not link"
  "app/fixture.cpp|#include \"support/test_engine.h\"|src/app/fixture.cpp:1: \"support/test_engine.h\" is no header of src/"
  "platform/nowhere/lost.cpp|#include <vector>|src/platform/nowhere/lost.cpp: belongs to no module"
  "game/services/window.cpp|#include <SDL.h>|fs_game links SDL2::SDL2, but the engine and the game see the outside world only through|set(FS_MODULE_fs_game_PRIVATE SDL2::SDL2)"
  "game/services/ads.cpp|#include \"platform/ads_service.h\"|fs_game links fs_platform_ads, but|set(FS_MODULE_fs_game_PUBLIC fs_engine fs_platform_ads)"
)

set(failures "")
set(n 0)
foreach(c IN LISTS cases)
  math(EXPR n "${n} + 1")
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 path)
  list(GET parts 1 text)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  string(REPLACE "\\n" "\n" text "${text}")

  set(tree ${WORK}/case${n})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${path} "${text}\n")
  set(map ${MAP})
  if(count GREATER 3)
    list(GET parts 3 change)
    file(READ ${MAP} map_text)
    set(map ${WORK}/case${n}.map.cmake)
    file(WRITE ${map} "${map_text}${change}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DSOURCE_DIR=${tree} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${path}: should pass, but the check said:\n${said}")
    endif()
  else()
    string(FIND "${said}" "${expected}" at)
    if(rc EQUAL 0)
      list(APPEND failures "${path}: should fail, but the check passed")
    elseif(at EQUAL -1)
      list(APPEND failures "${path}: failed without saying \"${expected}\"; it said:\n${said}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
  foreach(f IN LISTS failures)
    message(NOTICE "${f}")
  endforeach()
  message(FATAL_ERROR "layering check: cases went wrong (see above)")
endif()
