# tests_neural_sanitized: the model loader's failure table and the layer kernels, header-only
# (no JUCE), built with AddressSanitizer and UndefinedBehaviorSanitizer and run by ctest.
file(GLOB VORKA6_NEURAL_SANITIZED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/neural/sanitized/*.cpp)
if(VORKA6_NEURAL_SANITIZED_SOURCES AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    set(VORKA6_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_executable(tests_neural_sanitized ${VORKA6_NEURAL_SANITIZED_SOURCES})
    target_include_directories(tests_neural_sanitized PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(tests_neural_sanitized PRIVATE -O1 -g ${VORKA6_SANITIZE_FLAGS})
    target_link_options(tests_neural_sanitized PRIVATE ${VORKA6_SANITIZE_FLAGS})
    target_link_libraries(tests_neural_sanitized PRIVATE nlohmann_json::nlohmann_json GTest::gtest_main
        juce::juce_recommended_warning_flags)
    add_test(NAME neural_sanitized
        COMMAND ${CMAKE_SOURCE_DIR}/tests/run-with-home.sh $<TARGET_FILE:tests_neural_sanitized>)
    set_tests_properties(neural_sanitized PROPERTIES
        ENVIRONMENT "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
