# Render benchmarks: mesh generation and the per-frame visibility count.
add_executable(bench_render render_bench.cpp)
target_link_libraries(bench_render PRIVATE ravo_render ravo_test_support benchmark::benchmark_main ravo_warnings)
