# Frame cost of 50 aircraft on their Bezier paths, headless.
add_executable(bench_paths ${CMAKE_CURRENT_LIST_DIR}/bench_paths.cpp)
target_link_libraries(bench_paths PRIVATE ravo_paths benchmark::benchmark_main ravo_warnings)
