glyvora_add_bench(bench_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/startup.cpp LIBS glyvora_shell)
