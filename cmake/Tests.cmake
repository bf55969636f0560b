# One GoogleTest executable per folder under tests/ (common/, host/, fixtures/ and fuzz/ aside).
# Each runs through tests/run-with-home.sh, which gives it a fresh empty HOME.
find_package(GTest REQUIRED)
enable_testing()

file(GLOB VORKA6_TEST_COMMON CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/common/*.cpp)
file(GLOB VORKA6_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)

function(vorka6_add_test_executable name)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
    add_executable(tests_${name} ${srcs} ${VORKA6_TEST_COMMON})
    target_include_directories(tests_${name} PRIVATE
        ${CMAKE_SOURCE_DIR}
        $<TARGET_PROPERTY:Vorka6,INCLUDE_DIRECTORIES>)
    target_link_libraries(tests_${name} PRIVATE Vorka6 GTest::gtest GTest::gmock)
    target_compile_definitions(tests_${name} PRIVATE
        VORKA6_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        VORKA6_BINARY_DIR="${CMAKE_BINARY_DIR}")
    add_test(NAME ${name}
        COMMAND ${CMAKE_SOURCE_DIR}/tests/run-with-home.sh $<TARGET_FILE:tests_${name}>)
endfunction()

foreach(dir ${VORKA6_TEST_DIRS})
    get_filename_component(name ${dir} NAME)
    if(IS_DIRECTORY ${dir} AND NOT name MATCHES "^(common|host|fixtures|fuzz)$")
        file(GLOB has_sources ${dir}/*.cpp)
        if(has_sources)
            vorka6_add_test_executable(${name})
        endif()
    endif()
endforeach()

if(EXISTS ${CMAKE_SOURCE_DIR}/tests/host/CMakeLists.txt)
    add_subdirectory(tests/host)
endif()

# Test programs that put windows on the shared virtual display (and move keyboard focus
# between them) run one at a time, so one cannot take focus from another's window.
foreach(t editor standalone)
    if(TEST ${t})
        set_tests_properties(${t} PROPERTIES RESOURCE_LOCK x11-desktop)
    endif()
endforeach()

# The standalone window tests read window-manager hints and resize windows as a window manager.
if(TARGET tests_standalone)
    find_package(X11 REQUIRED)
    target_link_libraries(tests_standalone PRIVATE X11::X11)
endif()

# tools/check_warnings.py (run by scripts/test on the build log) on a made-up log.
add_test(NAME check_warnings COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/CheckWarningsTest.sh)
