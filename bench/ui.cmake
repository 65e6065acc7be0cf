# Benchmarks of the input, UI and animation layers.
add_executable(bench_ui ui_bench.cpp)
target_link_libraries(bench_ui PRIVATE ravo_ui ravo_anim ravo_test_support benchmark::benchmark_main ravo_warnings)
