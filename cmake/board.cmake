# The board: kelto1-board (the server, its store and its tools) and kelto1-board-verifier
# (the sandboxed process that races one replay again). Debian's libraries throughout.
# A machine without the board's libraries builds the game without it (scripts/install_deps.sh
# board brings them); ./test.sh installs them, so its build always has the board.
find_package(PkgConfig QUIET)
set(KELTO1_BOARD_MISSING "")
if(PkgConfig_FOUND)
  foreach(module sqlite3 libsodium libseccomp icu-uc cpp-httplib libpqxx)
    string(MAKE_C_IDENTIFIER ${module} id)
    pkg_check_modules(KELTO1_${id} QUIET IMPORTED_TARGET ${module})
    if(NOT KELTO1_${id}_FOUND)
      list(APPEND KELTO1_BOARD_MISSING ${module})
    endif()
  endforeach()
else()
  list(APPEND KELTO1_BOARD_MISSING pkg-config)
endif()
find_package(nlohmann_json 3 QUIET)
find_package(prometheus-cpp QUIET COMPONENTS core)
if(NOT nlohmann_json_FOUND)
  list(APPEND KELTO1_BOARD_MISSING nlohmann-json3-dev)
endif()
if(NOT prometheus-cpp_FOUND)
  list(APPEND KELTO1_BOARD_MISSING prometheus-cpp-dev)
endif()
if(KELTO1_BOARD_MISSING)
  message(STATUS "kelto1-board is not built: missing ${KELTO1_BOARD_MISSING} (scripts/install_deps.sh board)")
  return()
endif()
find_package(Threads REQUIRED)

# The verifier: the game's core on the simulated machine, and the seccomp filter. Nothing
# of the network or the database is linked into it.
add_library(kelto1_board_verify STATIC src/board/verify_race.cpp src/board/verdict.cpp src/board/sandbox.cpp)
target_link_libraries(kelto1_board_verify PUBLIC kelto1_core kelto1_headless PkgConfig::KELTO1_libseccomp)
add_executable(kelto1-board-verifier src/board/verifier_main.cpp)
target_link_libraries(kelto1-board-verifier PRIVATE kelto1_board_verify)

add_library(kelto1_board STATIC
  src/board/sqlite_store.cpp src/board/pg_store.cpp src/board/identity.cpp src/board/challenge.cpp src/board/metrics.cpp
  src/board/workers.cpp src/board/server.cpp src/board/client.cpp src/board/bench.cpp)
target_link_libraries(kelto1_board PUBLIC kelto1_board_verify PkgConfig::KELTO1_cpp_httplib PkgConfig::KELTO1_sqlite3 PkgConfig::KELTO1_libpqxx PkgConfig::KELTO1_libsodium
  PkgConfig::KELTO1_icu_uc nlohmann_json::nlohmann_json prometheus-cpp::core Threads::Threads)
add_executable(kelto1-board src/board/board_main.cpp)
target_link_libraries(kelto1-board PRIVATE kelto1_board)
add_dependencies(kelto1-board kelto1-board-verifier)

# The board page, beside the program (kelto1-board --page).
file(GLOB KELTO1_BOARD_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/board/*)
foreach(f IN LISTS KELTO1_BOARD_PAGE)
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${CMAKE_BINARY_DIR}/board-page/${n} COPYONLY)
endforeach()
