glyvora_add_bench(bench_mainwindow SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mainwindow.cpp LIBS glyvora_browser)
# The installed-font list in glyvora_platform needs fontconfig, which the
# link line names before that library's last occurrence: keep it loaded.
target_link_options(bench_mainwindow PRIVATE -Wl,--no-as-needed)
target_link_libraries(bench_mainwindow PRIVATE glyvora_platform fontconfig)
