# tw_add_test(NAME SOURCES... LIBS...): one GoogleTest program run by CTest as one test.
# The shared main fails any test that leaves KSObjects alive or autorelease pools open.
function(tw_add_test name)
    cmake_parse_arguments(TW "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${TW_SOURCES})
    target_link_libraries(${name} PRIVATE tw_test_main ${TW_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "TW_SOURCE_DIR=${PROJECT_SOURCE_DIR};TW_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

