# Shared compile settings, the container keys and a helper that builds one
# library from every source file under a folder.

# The two keys of the encrypted data container. They are build configuration:
# the shipped data are packed with them and the game reads them back with them.
# Each is 15 printable characters (the 16th byte of the key buffer is zero).
set(GAME_DATA_KEY1 "k3yOne.Pq7Rt2Zx" CACHE STRING "Container key 1 (15 printable characters)")
set(GAME_DATA_KEY2 "kEy2.Lm9Vb4Nc8W" CACHE STRING "Container key 2 (15 printable characters)")
foreach(k GAME_DATA_KEY1 GAME_DATA_KEY2)
  string(LENGTH "${${k}}" _len)
  if(NOT _len EQUAL 15)
    message(FATAL_ERROR "${k} must be exactly 15 characters long")
  endif()
  if(NOT "${${k}}" MATCHES "^[!-~]+$")
    message(FATAL_ERROR "${k} must hold printable characters only")
  endif()
endforeach()

add_library(game_warnings INTERFACE)
target_compile_options(game_warnings INTERFACE -Wall -Wextra)

add_library(game_sanitize INTERFACE)
# GCC leaves the float-to-integer overflow check out of -fsanitize=undefined;
# a stored number converted out of range is undefined behaviour all the same,
# so the check is asked for by name.
if(GAME_SANITIZE)
  target_compile_options(game_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer -fno-sanitize-recover=undefined,float-cast-overflow)
  target_link_options(game_sanitize INTERFACE -fsanitize=address,undefined,float-cast-overflow)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # RapidJSON's internal stack adds to its still-null start pointer before
    # its first allocation; clang's pointer-overflow check stops every parse
    # there, inside the library's own header.
    target_compile_options(game_sanitize INTERFACE -fno-sanitize=pointer-overflow)
  endif()
endif()
# Sanitized fuzz builds instrument the game code as well, so that the fuzzers
# see its coverage and the sanitizers check it; the targets link the fuzzer.
if(GAME_BUILD_FUZZ AND GAME_SANITIZE)
  target_compile_options(game_sanitize INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(GAME_TSAN)
  target_compile_options(game_sanitize INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(game_sanitize INTERFACE -fsanitize=thread)
endif()
# Sanitizer builds keep the engine's main-thread checks whatever the build type.
if(GAME_SANITIZE OR GAME_TSAN)
  target_compile_definitions(game_sanitize INTERFACE GAME_THREAD_CHECKS=1)
endif()

# game_library(NAME DIR [DEPS ...] [INCLUDES ...] [EXCLUDE subdir ...]): a static
# library of every .cpp under DIR except those under the EXCLUDE folders
# (relative to DIR), with the INCLUDES as its public include roots.
function(game_library name dir)
  cmake_parse_arguments(GL "" "" "DEPS;INCLUDES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  foreach(_skip ${GL_EXCLUDE})
    list(FILTER _srcs EXCLUDE REGEX "^${dir}/${_skip}/")
  endforeach()
  add_library(${name} STATIC ${_srcs})
  target_link_libraries(${name} PUBLIC ${GL_DEPS} game_warnings game_sanitize)
  target_include_directories(${name} PUBLIC ${GL_INCLUDES})
endfunction()

if(GAME_BUILD_FUZZ AND GAME_SANITIZE)
  # Instrument everything for coverage; the fuzz targets add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The scheme and host of the event-message server ("https://events.example"),
# without a path. Empty by default: the title's request then has no web
# address and fails at once, so nothing is contacted. The desktop host can
# set another at run time (--event-endpoint).
set(GAME_EVENT_ENDPOINT "" CACHE STRING "Scheme and host of the event-message server (empty: none)")

# The pause menu's two social buttons open these pages in the system browser.
# Our own placeholder addresses; a release build sets the real ones.
set(GAME_SOCIAL_PAGE_URL "https://social.example/action-rpg" CACHE STRING "The game's social page (pause menu)")
set(GAME_VIDEO_PLAYLIST_URL "https://video.example/action-rpg/playlist" CACHE STRING "The game's video playlist (pause menu)")
