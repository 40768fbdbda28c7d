# web.cmake: the game for the browser (the web preset, cmake/web_toolchain.cmake): the same sources as
# the desktop build on the wasm libraries of tools/web/setup.sh, linked into the site build/web/site/
# (index.html, index.js, index.wasm, index.worker.js, index.data with the assets), and the headless
# runner again for node (build/web/node/ropeguard.js) to check that replays play the same here.
#
# What the page (web/shell.html, emscripten's {{{ SCRIPT }}} in it) gives the game:
#   - a <canvas id="canvas">, set as Module.canvas, sized by CSS (the game follows its size; SDL sees
#     a CSS size other than the canvas's own as the page's, and resizes the canvas with the window);
#   - Module.arguments: the command line (--screen, --seed, --bot, --bestscore-url, ...);
#   - Module.print / Module.printErr: the game's log lines ("First frame presented", ...);
#   - a cross-origin isolated page (COOP same-origin, COEP require-corp): threads need it;
# and what the game gives the page:
#   - the data folder (SDL's pref path, /libsdl/ropeguard/ropeguard, or --data-dir) kept in IndexedDB
#     (src/app/web/storage.js): window events "ropeguard-saves-failed" (detail: the reason, also
#     printed as "Saves not kept in the browser: <reason>") and "ropeguard-saves-kept" (printed as
#     "Saves kept in the browser again");
#   - Module.onExit(code) when a run ends (--seconds, the quit button);
#   - sound unlocked by the first tap, click or key (SDL's audio context resumes itself then).
set(rg_prefix ${ROPEGUARD_WEB_CACHE}/prefix)

# Ours, not the stand-ins in emscripten's own sysroot that would fetch its ports.
find_package(SDL2 REQUIRED CONFIG PATHS ${rg_prefix}/lib/cmake/SDL2 NO_DEFAULT_PATH)
find_package(SDL2_ttf REQUIRED CONFIG)
add_library(SDL2_ttf::SDL2_ttf ALIAS SDL2_ttf::SDL2_ttf-static)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
# Ogg's autoconf build leaves no CMake package (and Vorbis's asks for one): both by their files.
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)  # the desktop build's name for it
target_include_directories(PkgConfig::VORBISFILE INTERFACE ${rg_prefix}/include)
target_link_libraries(PkgConfig::VORBISFILE INTERFACE
  ${rg_prefix}/lib/libvorbisfile.a ${rg_prefix}/lib/libvorbis.a ${rg_prefix}/lib/libogg.a)
add_library(CURL::libcurl INTERFACE IMPORTED)  # no libcurl here: the browser's fetch (http_client_fetch.cpp)

# Exceptions are part of the game's C++; threads need a cross-origin isolated page (COOP and COEP).
# USE_SDL=0: emscripten's SDL 1 headers and JavaScript stay out of the way of the SDL2 built here.
# Its library's coroutines are still "experimental" (engine/std_compat.h).
add_compile_options(-fexceptions -pthread -sUSE_SDL=0 -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -pthread -sUSE_SDL=0)

add_subdirectory(common)
add_subdirectory(src)

# rg_swap_sources(TARGET REGEX FILES...): the target's sources matching REGEX replaced by FILES.
function(rg_swap_sources target regex)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources EXCLUDE REGEX "${regex}")
  set_target_properties(${target} PROPERTIES SOURCES "${sources};${ARGN}")
endfunction()
set(rg_web_src ${PROJECT_SOURCE_DIR}/src)
# No run-time loader on the web: the libraries the desktop opens when first needed are linked in.
rg_swap_sources(rg_engine "(^|/)shared_library\\.cpp$" ${rg_web_src}/engine/web/shared_library_linked.cpp)
rg_swap_sources(rg_engine_sdl "^$" ${rg_web_src}/engine/sdl/web/linked_ttf.cpp)
target_link_libraries(rg_engine_sdl PUBLIC SDL2_ttf::SDL2_ttf)
rg_swap_sources(rg_platform "(^|/)(curl_library|http_client)\\.cpp$" ${rg_web_src}/platform/web/http_client_fetch.cpp)
rg_swap_sources(ropeguard "(^|/)app_shell\\.cpp$" ${rg_web_src}/app/web/app_shell_web.cpp)
# The verifier's scratch folders (locked and renamed into place, Linux's way) serve the best-score
# service only, which never runs in a browser.
rg_swap_sources(rg_game "(^|/)(replay_verifier|scratch_folder)\\.cpp$")

# Every durable write (a file's or SQLite's fsync) also asks for the data folder to reach IndexedDB.
# SDL's audio calls these JavaScript helpers without asking for them; given in a file, as the "$" in
# their names would not pass through the shell.
file(WRITE ${PROJECT_BINARY_DIR}/library_functions.txt "$autoResumeAudioContext\n$dynCall\n")
set(rg_common_link
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sTOTAL_STACK=1048576 -sPTHREAD_POOL_SIZE=12 -sFORCE_FILESYSTEM=1 -Wl,--wrap=fsync -Wno-pthreads-mem-growth
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/library_functions.txt)
target_link_options(ropeguard PRIVATE ${rg_common_link}
  -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -lidbfs.js -sMINIFY_HTML=0 -sMIN_WEBGL_VERSION=1
  --shell-file ${PROJECT_SOURCE_DIR}/web/shell.html
  --pre-js ${rg_web_src}/app/web/storage.js
  --preload-file ${PROJECT_SOURCE_DIR}/assets@/assets)
# The page's program is the whole game, window included (the window's definition kept beside the
# assets' place in the browser's file system).
set_target_properties(ropeguard PROPERTIES COMPILE_DEFINITIONS "ROPEGUARD_WINDOW;ROPEGUARD_ASSETS_DIR=\"/assets\"")
set_target_properties(ropeguard PROPERTIES OUTPUT_NAME index SUFFIX .html
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site
                      LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/shell.html;${rg_web_src}/app/web/storage.js")
include(${PROJECT_SOURCE_DIR}/web/site.cmake)  # the page's own files and offline copy beside the game

# The same executable for node, reading and writing the machine's own files (NODERAWFS): the replay
# check runs it as it runs the desktop's.
get_target_property(rg_app_sources ropeguard SOURCES)
list(TRANSFORM rg_app_sources PREPEND ${rg_web_src}/app/ REGEX "^[^/]+$")
add_executable(ropeguard_node ${rg_app_sources})
get_target_property(rg_app_libraries ropeguard LINK_LIBRARIES)
target_link_libraries(ropeguard_node PRIVATE ${rg_app_libraries})
target_compile_definitions(ropeguard_node PRIVATE ROPEGUARD_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
target_link_options(ropeguard_node PRIVATE ${rg_common_link} -sENVIRONMENT=node -sNODERAWFS=1
  --pre-js ${rg_web_src}/app/web/node_environment.js
  -sEXIT_RUNTIME=1)  # the process ends when main returns, as the desktop's does
set_target_properties(ropeguard_node PROPERTIES OUTPUT_NAME ropeguard SUFFIX .js
                      RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node
                      LINK_DEPENDS ${rg_web_src}/app/web/node_environment.js)
