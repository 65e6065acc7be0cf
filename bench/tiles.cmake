# Cost growth with the world's size: "GamePlay" headless with its cities copied 1, 2 and 4 times,
# frame cost with and without tile streaming, and the scene load time.
add_executable(bench_tiles ${CMAKE_CURRENT_LIST_DIR}/bench_tiles.cpp)
target_compile_definitions(bench_tiles PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(bench_tiles PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)
