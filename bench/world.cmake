# Benchmarks of the gameplay world: the load of "GamePlay" and its frame cost with traffic, in a
# city and on a country road, with and without parked cars and walkers, on the game's content.
add_executable(bench_world world_bench.cpp)
target_compile_definitions(bench_world PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(bench_world PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)
