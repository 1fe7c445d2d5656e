glyvora_add_bench(bench_views SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/views.cpp LIBS glyvora_browser)
# The installed-font list lives in glyvora_platform, which comes after
# fontconfig on the link line; name fontconfig once more at the end.
target_link_libraries(bench_views PRIVATE glyvora_platform fontconfig)
