# The board: kelto1-board (the server, its store and its tools) and kelto1-board-verifier
# (the sandboxed process that races one replay again). Debian's libraries throughout.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KELTO1_SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(KELTO1_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(KELTO1_SECCOMP REQUIRED IMPORTED_TARGET libseccomp)
pkg_check_modules(KELTO1_ICU REQUIRED IMPORTED_TARGET icu-uc)
pkg_check_modules(KELTO1_PQXX REQUIRED IMPORTED_TARGET libpqxx)
find_package(nlohmann_json 3 REQUIRED)
find_package(prometheus-cpp REQUIRED COMPONENTS core)
find_package(Threads REQUIRED)
# Debian builds cpp-httplib as a shared library, with OpenSSL, so the client speaks HTTPS.
pkg_check_modules(KELTO1_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

# The verifier: the game's core on the simulated machine, and the seccomp filter. Nothing
# of the network or the database is linked into it.
add_library(kelto1_board_verify STATIC src/board/verify_race.cpp src/board/verdict.cpp src/board/sandbox.cpp)
target_link_libraries(kelto1_board_verify PUBLIC kelto1_core kelto1_headless PkgConfig::KELTO1_SECCOMP)
add_executable(kelto1-board-verifier src/board/verifier_main.cpp)
target_link_libraries(kelto1-board-verifier PRIVATE kelto1_board_verify)

add_library(kelto1_board STATIC
  src/board/sqlite_store.cpp src/board/pg_store.cpp src/board/identity.cpp src/board/challenge.cpp src/board/metrics.cpp
  src/board/workers.cpp src/board/server.cpp src/board/client.cpp src/board/bench.cpp)
target_link_libraries(kelto1_board PUBLIC kelto1_board_verify PkgConfig::KELTO1_HTTPLIB PkgConfig::KELTO1_SQLITE PkgConfig::KELTO1_PQXX PkgConfig::KELTO1_SODIUM
  PkgConfig::KELTO1_ICU nlohmann_json::nlohmann_json prometheus-cpp::core Threads::Threads)
add_executable(kelto1-board src/board/board_main.cpp)
target_link_libraries(kelto1-board PRIVATE kelto1_board)
add_dependencies(kelto1-board kelto1-board-verifier)

# The board page, beside the program (kelto1-board --page).
file(GLOB KELTO1_BOARD_PAGE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/board/*)
foreach(f IN LISTS KELTO1_BOARD_PAGE)
  get_filename_component(n ${f} NAME)
  configure_file(${f} ${CMAKE_BINARY_DIR}/board-page/${n} COPYONLY)
endforeach()
