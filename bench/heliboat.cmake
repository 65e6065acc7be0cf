# What the helicopter and the boat add to a headless frame, and 10 particle systems of 500
# particles each, simulated; on the vehicles' test content.
add_executable(bench_heliboat ${CMAKE_CURRENT_LIST_DIR}/heliboat_bench.cpp)
target_compile_definitions(bench_heliboat PRIVATE RAVO_VEHICLES_CONTENT="${CMAKE_SOURCE_DIR}/tests/vehicles/content")
target_link_libraries(bench_heliboat PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)
