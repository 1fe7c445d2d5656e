glyvora_add_bench(bench_prefs SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/prefs.cpp LIBS glyvora_prefs)
