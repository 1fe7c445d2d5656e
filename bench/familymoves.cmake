glyvora_add_bench(bench_familymoves SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/familymoves.cpp LIBS glyvora_shell)
