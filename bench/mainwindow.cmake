glyvora_add_bench(bench_mainwindow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow.cpp LIBS glyvora_browser)
