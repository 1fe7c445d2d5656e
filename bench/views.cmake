glyvora_add_bench(bench_views SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views.cpp LIBS glyvora_browser)
