# tw_add_test(NAME SOURCES... LIBS...): one GoogleTest program run by CTest as one test.
# The shared main fails any test that leaves KSObjects alive or autorelease pools open; the
# test-support library (testsupport/include/testsupport/) is linked in too.
function(tw_add_test name)
    cmake_parse_arguments(TW "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${TW_SOURCES})
    target_link_libraries(${name} PRIVATE tw_test_main tw_test_support ${TW_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "TW_SOURCE_DIR=${PROJECT_SOURCE_DIR};TW_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# tw_add_resources(TARGET): lays out the source tree's resources/Resources.bundle/ next to the
# target's binary after every build, where the program looks for its resource folder.
function(tw_add_resources target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory
                ${PROJECT_SOURCE_DIR}/resources/Resources.bundle
                $<TARGET_FILE_DIR:${target}>/Resources.bundle
        VERBATIM)
endfunction()
