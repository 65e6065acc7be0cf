# Frame cost of the gameplay scene with traffic, and of the traffic spawner's step alone.
add_executable(bench_traffic ${CMAKE_CURRENT_LIST_DIR}/bench_traffic.cpp)
target_compile_definitions(bench_traffic PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(bench_traffic PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)
