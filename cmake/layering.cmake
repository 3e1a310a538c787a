# The layering check: every build reads the #include lines of src/ and fails when
# one reaches outside its module's room. A file may include
#   - headers of its own module,
#   - headers of the modules its module links, and of the modules those link PUBLIC
#     (what their headers show), and so on down,
#   - headers of an outside library (below) only where its module sees that library
#     the same way,
#   - any other system header (the C and C++ libraries, POSIX).
# On top of that the engine and the game never see a platform backend, nor the
# window, GL, database, socket, TLS, HTTP, font or desktop-bus libraries, whatever
# their links say: they talk to platform/'s interfaces, and the program hands the
# concrete services in. scripts and tests can run the check by hand:
#   cmake -DMAP=build/debug/layering/modules.cmake -P cmake/check_layering.cmake

# The headers each outside library brings, as regular expressions matched against
# the whole of an <include>. Sockets come with no library we link (the HTTP client
# speaks through libcurl), so no module may include them.
set(FS_OUTSIDE_HEADERS
  "SDL2::SDL2=SDL[^/]*\\.h|SDL2/.*"
  "PkgConfig::SDL2_IMAGE=SDL_image\\.h"
  "PkgConfig::EPOXY=epoxy/.*|GL/.*|GLES[0-9]*/.*|EGL/.*|KHR/.*"
  "SQLite::SQLite3=sqlite3(ext)?\\.h"
  "OpenSSL::SSL=openssl/.*"
  "OpenSSL::Crypto=openssl/.*"
  "CURL::libcurl=curl/.*"
  "PkgConfig::FREETYPE=ft2build\\.h|freetype/.*"
  "ZLIB::ZLIB=zlib\\.h"
  "PkgConfig::LIBNOTIFY=libnotify/.*|gio/.*|glib(-object)?\\.h|glib/.*|gdk-pixbuf/.*"
  "box2d::box2d=box2d/.*"
  "glm::glm=glm/.*"
  "nlohmann_json::nlohmann_json=nlohmann/.*"
  "sockets=sys/socket\\.h|sys/un\\.h|netinet/.*|arpa/.*|netdb\\.h"
)

# Modules that see only the interfaces, and what they never see.
set(FS_INTERFACES_ONLY fs_engine fs_game)
set(FS_NEVER_SEEN_BY_INTERFACES_ONLY
  "fs_platform_.*"
  SDL2::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::EPOXY SQLite::SQLite3 OpenSSL::SSL OpenSSL::Crypto
  CURL::libcurl PkgConfig::FREETYPE ZLIB::ZLIB PkgConfig::LIBNOTIFY sockets)

# Writes the module map for the check and runs the check as part of every build of
# the default target. Called once every module of src/ is declared.
function(fs_layering_check)
  set(src ${PROJECT_SOURCE_DIR}/src)
  get_property(all GLOBAL PROPERTY FS_MODULES)
  set(map "# Written by cmake/layering.cmake: the modules of src/ and what each links.\n")
  string(APPEND map "set(FS_SOURCE_DIR \"${src}\")\n")
  set(modules "")
  set(files "")
  foreach(m ${all})
    get_property(dir GLOBAL PROPERTY FS_MODULE_${m}_DIR)
    if(NOT dir MATCHES "^${src}(/|$)")
      continue() # test support and other helpers outside src/
    endif()
    file(RELATIVE_PATH rel ${src} ${dir})
    get_property(recurse GLOBAL PROPERTY FS_MODULE_${m}_RECURSE)
    get_property(public GLOBAL PROPERTY FS_MODULE_${m}_PUBLIC)
    get_property(private GLOBAL PROPERTY FS_MODULE_${m}_PRIVATE)
    list(APPEND modules ${m})
    string(APPEND map "set(FS_MODULE_${m}_DIR \"${rel}\")\n")
    string(APPEND map "set(FS_MODULE_${m}_RECURSE \"${recurse}\")\n")
    string(APPEND map "set(FS_MODULE_${m}_PUBLIC \"${public}\")\n")
    string(APPEND map "set(FS_MODULE_${m}_PRIVATE \"${private}\")\n")
  endforeach()
  string(APPEND map "set(FS_MODULES \"${modules}\")\n")
  string(REPLACE "\\" "\\\\" outside "${FS_OUTSIDE_HEADERS}")
  string(APPEND map "set(FS_OUTSIDE_HEADERS \"${outside}\")\n")
  string(APPEND map "set(FS_INTERFACES_ONLY \"${FS_INTERFACES_ONLY}\")\n")
  string(APPEND map "set(FS_NEVER_SEEN_BY_INTERFACES_ONLY \"${FS_NEVER_SEEN_BY_INTERFACES_ONLY}\")\n")
  set(map_file ${CMAKE_BINARY_DIR}/layering/modules.cmake)
  file(CONFIGURE OUTPUT ${map_file} CONTENT "${map}" @ONLY)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${src}/*.h ${src}/*.cpp)
  set(stamp ${CMAKE_BINARY_DIR}/layering/checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMAP=${map_file} -P ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${map_file} ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake
    COMMENT "Checking that every include of src/ stays within its module's room"
    VERBATIM)
  add_custom_target(layering ALL DEPENDS ${stamp})
endfunction()
