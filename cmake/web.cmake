# The browser build (the "web" preset, Emscripten's compiler): the libraries the desktop build
# takes from Debian's binary packages are compiled here from Debian's source packages, which
# scripts/web-sources fetched into build/web-deps/src/; the header-only ones are Debian's own
# headers. The layers are static archives linked whole into one WebAssembly module.

set(DEPOTDRIVE_WEB_SOURCES ${CMAKE_SOURCE_DIR}/build/web-deps/src CACHE PATH
  "Bullet's and SQLite's sources for the web build (scripts/web-sources)")
foreach(ready bullet/.ready sqlite/.ready)
  if(NOT EXISTS ${DEPOTDRIVE_WEB_SOURCES}/${ready})
    message(FATAL_ERROR "The web build needs Bullet's and SQLite's sources in "
      "${DEPOTDRIVE_WEB_SOURCES}: run scripts/setup web")
  endif()
endforeach()

# Emscripten's system headers stand in for the machine's, so /usr/include is not searched;
# the header-only libraries are seen through a folder of their own.
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(lib nlohmann glm stb)
  if(NOT IS_DIRECTORY /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup web")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${web_headers}/${lib} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(glm::glm INTERFACE IMPORTED)
# The desktop build's glm comes with these definitions from its CMake package.
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${web_headers})
target_include_directories(glm::glm SYSTEM INTERFACE ${web_headers})
add_library(Threads::Threads INTERFACE IMPORTED)

# Their own code, not ours: built optimised and without our warnings whatever the build type.
set(third_party_flags -O2 -w)

# SQLite from its single file, for one thread and without loadable extensions.
add_library(web_sqlite STATIC ${DEPOTDRIVE_WEB_SOURCES}/sqlite/sqlite3.c)
target_include_directories(web_sqlite SYSTEM PUBLIC ${DEPOTDRIVE_WEB_SOURCES}/sqlite)
target_compile_options(web_sqlite PRIVATE ${third_party_flags})
target_compile_definitions(web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_DQS=0)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

# Bullet's collision, dynamics and maths from their one-file builds, in single precision as
# Debian builds them.
set(bullet ${DEPOTDRIVE_WEB_SOURCES}/bullet/src)
add_library(web_bullet STATIC ${bullet}/btLinearMathAll.cpp ${bullet}/btBulletCollisionAll.cpp
  ${bullet}/btBulletDynamicsAll.cpp)
target_include_directories(web_bullet SYSTEM PUBLIC ${bullet})
target_compile_options(web_bullet PRIVATE ${third_party_flags})
# The desktop names the library finds it under (bullet.pc).
add_library(PkgConfig::BULLET ALIAS web_bullet)

# The layers are archives here (a WebAssembly module has no shared libraries); the binary
# takes every object of each, so the components' registering static objects are all kept.
set(DEPOTDRIVE_LAYER_TYPE STATIC)

# The page's settings, for the binary (SHELL: keeps each option beside its value, which CMake
# would otherwise fold into one when options repeat) (the top CMakeLists.txt).
# WebGL 2 for the GL renderer, Emscripten's OpenAL on Web Audio, fetch for the remote
# configuration, IndexedDB under the saves. Asyncify lets the frame loop give the browser its
# turn at the end of each frame (the window's swap) and resume there.
set(DEPOTDRIVE_WEB_LINK_OPTIONS
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=262144
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/page_start.js"
  # The game's data, read as on the desktop from the folder DEPOTDRIVE_ROOT names (the page
  # sets it to /game), and the DejaVu font the desktop takes from fonts-dejavu-core.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/game/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
  "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
)
# The page's folder: plain static files that any web server can serve (scripts/web).
set(DEPOTDRIVE_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/build/web)
# What the C++ library of Emscripten's release lacks of C++20 (its <coroutine>).
include_directories(SYSTEM BEFORE ${CMAKE_SOURCE_DIR}/platform/web/compat)
