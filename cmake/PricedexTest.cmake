# One helper registers every test executable: a GoogleTest logic test, linked
# to the libraries it exercises, run by ctest from a scratch working directory.
function(pricedex_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main pricedex_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600
        ENVIRONMENT "PRICEDEX_CLI=$<TARGET_FILE:pricedex-cli>")
endfunction()

# The same test program run a second time on the database server that PRICEDEX_TEST_POSTGRES
# names; its tests say they are skipped when no server is named.
function(pricedex_on_database_server name)
    add_test(NAME ${name}_on_server COMMAND ${name})
    set_tests_properties(${name}_on_server PROPERTIES TIMEOUT 600
        ENVIRONMENT "PRICEDEX_CLI=$<TARGET_FILE:pricedex-cli>;PRICEDEX_TEST_ENGINE=postgresql"
        SKIP_REGULAR_EXPRESSION "no database server for this run")
endfunction()

# A Qt Test window test, run offscreen.
function(pricedex_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test pricedex_testsupport)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/runtime-dir")
endfunction()
