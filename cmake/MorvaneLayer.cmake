# morvane_layer(<target> <dir>): one static library built from every source under <dir>.
# Sources are globbed so that a feature folder needs no edit here; CONFIGURE_DEPENDS
# re-runs the glob when files are added or removed.
function(morvane_layer target dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${dir}/*.cpp" "${dir}/*.hpp")
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        # A layer without code yet still exists, so that later layers can name it.
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        return()
    endif()
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.hpp")
    add_library(${target} STATIC ${sources} ${headers})
    # Includes are written from src/, e.g. "core/text/Text.hpp". A lower layer cannot
    # compile an include of a higher one because the higher layer's dependencies
    # (Qt, X11) are not on its include path; tests/layering checks it explicitly.
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PRIVATE morvane_warnings)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # With Ninja, autogen reruns only when its recorded inputs change, so a header added
    # to a globbed folder would miss moc until a clean build. Every configure (which a
    # glob change triggers) makes it rescan.
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
endfunction()

# morvane_test(<name> <dir> LIBS ... [QT_APP Core|Gui|Widgets] [LABELS ...] [ENV ...]): one
# GoogleTest executable from every test source under <dir>, its tests registered with
# CTest one by one. With QT_APP, the shared test main makes that kind of Qt application
# once for the whole run.
function(morvane_test name dir)
    cmake_parse_arguments(ARG "" "QT_APP" "LIBS;LABELS;ENV" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.hpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    if(ARG_QT_APP)
        string(TOUPPER "${ARG_QT_APP}" qt_app)
        target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp")
        target_compile_definitions(${name} PRIVATE MORVANE_TEST_QT_${qt_app})
        set(test_main GTest::gtest)
    else()
        set(test_main GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} morvane_test_support GTest::gmock ${test_main} morvane_warnings)
    if(ARG_QT_APP STREQUAL "Widgets")
        morvane_precompile(${name} MORVANE_PCH_TEST MORVANE_PCH_QT_CORE MORVANE_PCH_QT_APP
            MORVANE_PCH_QT_WIDGETS MORVANE_PCH_QT_TEST)
    elseif(ARG_QT_APP)
        morvane_precompile(${name} MORVANE_PCH_TEST MORVANE_PCH_QT_CORE MORVANE_PCH_QT_APP
            MORVANE_PCH_QT_TEST)
    else()
        morvane_precompile(${name} MORVANE_PCH_TEST)
    endif()
    # gtest_discover_tests passes properties on as a flat list, so a list-valued
    # ENVIRONMENT would be split into bogus properties: one variable at most.
    list(LENGTH ARG_ENV env_count)
    if(env_count GREATER 1)
        message(FATAL_ERROR "morvane_test: give at most one ENV variable")
    endif()
    set(props "")
    if(ARG_ENV)
        list(APPEND props ENVIRONMENT "${ARG_ENV}")
    endif()
    if(ARG_LABELS)
        list(APPEND props LABELS "${ARG_LABELS}")
    endif()
    if(props)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()
