# Start-up benchmark: whole game processes (needs the tests' child-process helper).
if(TARGET ravo_game_process)
  add_executable(bench_startup startup_bench.cpp)
  target_compile_definitions(bench_startup PRIVATE RAVO_GAME="$<TARGET_FILE:ravo-drive>")
  target_link_libraries(bench_startup PRIVATE ravo_game_process benchmark::benchmark_main ravo_warnings)
endif()
