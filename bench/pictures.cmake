# Loading a player's picture: the whole check and decode against the decoder alone.
add_executable(bench_pictures ${CMAKE_CURRENT_LIST_DIR}/bench_pictures.cpp)
target_link_libraries(bench_pictures PRIVATE benchmark::benchmark_main ravo_packages ravo_warnings)
