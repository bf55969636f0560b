# libFuzzer targets: every tests/fuzz/<name>.cpp is fuzz_<name>, linked with the sanitized
# plug-in library. Only with -DVORKA6_FUZZ=ON (which needs -DVORKA6_SANITIZE=ON and clang).
# scripts/fuzz makes the seed corpus (with fuzz_seeds) and runs each target for a bounded time.
if(VORKA6_FUZZ)
    function(vorka6_fuzz_program name)
        add_executable(${name} ${ARGN})
        target_include_directories(${name} PRIVATE
            ${CMAKE_SOURCE_DIR}
            $<TARGET_PROPERTY:Vorka6,INCLUDE_DIRECTORIES>)
        target_link_libraries(${name} PRIVATE Vorka6)
    endfunction()

    file(GLOB VORKA6_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
    foreach(src ${VORKA6_FUZZ_SOURCES})
        get_filename_component(name ${src} NAME_WE)
        vorka6_fuzz_program(fuzz_${name} ${src})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    endforeach()

    # Writes the seeds the product itself makes (host states, presets, settings, WAV files).
    vorka6_fuzz_program(fuzz_seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/MakeSeeds.cpp)
endif()
