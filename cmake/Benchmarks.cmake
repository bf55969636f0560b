# Every bench/<name>.cpp is a Google Benchmark program bench_<name>. They print figures only.
find_package(benchmark REQUIRED)
file(GLOB VORKA6_BENCHES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(src ${VORKA6_BENCHES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(bench_${name} ${src})
    target_include_directories(bench_${name} PRIVATE
        ${CMAKE_SOURCE_DIR}
        $<TARGET_PROPERTY:Vorka6,INCLUDE_DIRECTORIES>)
    target_compile_definitions(bench_${name} PRIVATE VORKA6_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_link_libraries(bench_${name} PRIVATE Vorka6 benchmark::benchmark)
endforeach()
