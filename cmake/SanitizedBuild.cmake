# VORKA6_SANITIZE: every target of this build (JUCE's module code, the plug-in library, the
# VST3, the standalone app, all test programs) with AddressSanitizer and
# UndefinedBehaviorSanitizer. VORKA6_FUZZ adds libFuzzer coverage instrumentation to all of it
# and builds the fuzz targets of tests/fuzz. Both need clang; use a build folder of their own
# (scripts/sanitize configures build-sanitize/).
option(VORKA6_SANITIZE "Build every target with ASan and UBSan (clang)" OFF)
option(VORKA6_FUZZ "Build the libFuzzer targets of tests/fuzz (needs VORKA6_SANITIZE)" OFF)

if(VORKA6_FUZZ AND NOT VORKA6_SANITIZE)
    message(FATAL_ERROR "VORKA6_FUZZ needs VORKA6_SANITIZE=ON")
endif()

if(VORKA6_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "VORKA6_SANITIZE needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    set(VORKA6_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all)
    if(VORKA6_FUZZ)
        list(APPEND VORKA6_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
    endif()
    # -O1 keeps the suite and the fuzzers quick and the build short; line tables give
    # symbolised stack traces. These come after the build type's flags, so they win.
    add_compile_options(${VORKA6_SANITIZER_FLAGS} -O1 -gline-tables-only -fno-omit-frame-pointer)
    add_link_options(${VORKA6_SANITIZER_FLAGS})
endif()

# The VST3 module is linked with --no-undefined by JUCE; sanitized, it takes the sanitizer
# runtime from the program that loads it (the host test), which clang links statically.
function(vorka6_sanitized_module target)
    if(VORKA6_SANITIZE AND TARGET ${target})
        target_link_options(${target} PRIVATE -Wl,-z,undefs)
    endif()
endfunction()

# Run-time options of the sanitized programs: every test of this build gets them (call
# vorka6_apply_sanitizer_options() at the end of each folder that adds tests), and
# scripts/fuzz sources sanitizer-options.sh (written here) for the fuzz targets.
# Leak reports that are JUCE's or the system's are suppressed in tests/sanitizers/lsan.supp.
set(VORKA6_ASAN_OPTIONS "detect_leaks=1:check_initialization_order=1:strict_init_order=1:handle_abort=1:print_summary=1")
set(VORKA6_UBSAN_OPTIONS "print_stacktrace=1:halt_on_error=1")
set(VORKA6_LSAN_OPTIONS "suppressions=${CMAKE_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")

function(vorka6_apply_sanitizer_options)
    if(NOT VORKA6_SANITIZE)
        return()
    endif()
    set(env "ASAN_OPTIONS=${VORKA6_ASAN_OPTIONS}" "UBSAN_OPTIONS=${VORKA6_UBSAN_OPTIONS}" "LSAN_OPTIONS=${VORKA6_LSAN_OPTIONS}")
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(t ${tests})
        get_test_property(${t} ENVIRONMENT current)
        if(NOT current) # a test that sets its own options keeps them
            set_tests_properties(${t} PROPERTIES ENVIRONMENT "${env}")
        endif()
    endforeach()
endfunction()

if(VORKA6_SANITIZE)
    file(WRITE ${CMAKE_BINARY_DIR}/sanitizer-options.sh
        "export ASAN_OPTIONS='${VORKA6_ASAN_OPTIONS}'\n"
        "export UBSAN_OPTIONS='${VORKA6_UBSAN_OPTIONS}'\n"
        "export LSAN_OPTIONS='${VORKA6_LSAN_OPTIONS}'\n")
endif()
