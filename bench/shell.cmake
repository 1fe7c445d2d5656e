glyvora_add_bench(bench_shell SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shell.cpp LIBS glyvora_shell)
