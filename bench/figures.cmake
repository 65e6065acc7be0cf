# Frame cost of 100 walking pedestrians and 20 cyclists in view, headless, on the game's content.
add_executable(bench_figures ${CMAKE_CURRENT_LIST_DIR}/bench_figures.cpp)
target_compile_definitions(bench_figures PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(bench_figures PRIVATE ravo_bench_support benchmark::benchmark_main ravo_warnings)
