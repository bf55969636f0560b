# libFuzzer targets: every tests/fuzz/<name>.cpp is fuzz_<name>, linked with the sanitized
# plug-in library. Only with -DVORKA6_FUZZ=ON (which needs -DVORKA6_SANITIZE=ON and clang).
# scripts/fuzz makes the seed corpus (with fuzz_seeds) and runs each target for a bounded time.
if(VORKA6_FUZZ)
    file(GLOB VORKA6_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*.cpp)
    set(VORKA6_FUZZ_TARGETS)
    foreach(src ${VORKA6_FUZZ_SOURCES})
        get_filename_component(name ${src} NAME_WE)
        add_executable(fuzz_${name} ${src})
        target_include_directories(fuzz_${name} PRIVATE
            ${CMAKE_SOURCE_DIR}
            $<TARGET_PROPERTY:Vorka6,INCLUDE_DIRECTORIES>)
        target_link_libraries(fuzz_${name} PRIVATE Vorka6)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        list(APPEND VORKA6_FUZZ_TARGETS fuzz_${name})
    endforeach()

    # Writes the seeds the product itself makes (host state, preset, settings, WAV files).
    file(GLOB VORKA6_FUZZ_SEED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/seeds/*.cpp)
    if(VORKA6_FUZZ_SEED_SOURCES)
        add_executable(fuzz_seeds ${VORKA6_FUZZ_SEED_SOURCES})
        target_include_directories(fuzz_seeds PRIVATE
            ${CMAKE_SOURCE_DIR}
            $<TARGET_PROPERTY:Vorka6,INCLUDE_DIRECTORIES>)
        target_link_libraries(fuzz_seeds PRIVATE Vorka6)
    endif()
endif()
