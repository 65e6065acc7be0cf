# Physics step cost: our world with vehicles against a plain Bullet world of the same scene.
add_executable(bench_physics ${CMAKE_CURRENT_LIST_DIR}/bench_physics.cpp)
target_link_libraries(bench_physics PRIVATE ravo_bench_bullet benchmark::benchmark_main ravo_warnings)
