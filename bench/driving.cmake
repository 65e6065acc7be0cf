# Benchmarks of the vehicles and cameras layers: the input adapters' physics-step work and the
# vehicle camera's per-frame work, in a whole headless session on the vehicles test content.
add_executable(bench_driving driving_bench.cpp)
target_compile_definitions(bench_driving PRIVATE RAVO_DRIVING_TEST_CONTENT="${CMAKE_SOURCE_DIR}/tests/vehicles/content")
target_link_libraries(bench_driving PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)

# The whole "GamePlay" frame while driving a route, against plain Bullet stepping the same world
# alone, with 0 to 50 traffic vehicles (its own main: it exits with 1 when the car does not drive).
add_executable(bench_gameplay gameplay_bench.cpp)
target_compile_definitions(bench_gameplay PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(bench_gameplay PRIVATE ravo_bench_support ravo_bench_bullet benchmark::benchmark ravo_warnings)
