# Stored preferences: in-memory reads against SQLite lookups, and write-through write cost.
add_executable(bench_prefs ${CMAKE_CURRENT_LIST_DIR}/bench_prefs.cpp)
target_link_libraries(bench_prefs PRIVATE benchmark::benchmark_main ravo_prefs PkgConfig::SQLITE3 ravo_warnings)
