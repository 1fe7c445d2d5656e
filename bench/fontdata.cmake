glyvora_add_bench(bench_fontdata SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/fontdata.cpp LIBS glyvora_fontdata)
target_compile_definitions(bench_fontdata PRIVATE GLYVORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
