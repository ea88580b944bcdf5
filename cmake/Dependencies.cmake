# Every dependency is a Debian 12 package installed by scripts/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json 3 REQUIRED)

# The small C libraries the program calls into are linked from their packages' static
# archives: each shared one costs every start its loading and symbol binding before the
# first frame (about 5 ms of a 140 ms start, most of it libcrypto's) for the few functions
# used. A security update of one of them reaches the program when it is built again.
# `target` is made, or, when it is one of a package's imported targets, pointed at the archive.
function(morvane_static_archive target name)
    find_library(MORVANE_ARCHIVE_${name} NAMES lib${name}.a REQUIRED)
    if(NOT TARGET ${target})
        add_library(${target} STATIC IMPORTED)
    endif()
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${MORVANE_ARCHIVE_${name}}")
    if(ARGN)
        set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
    endif()
endfunction()

find_package(OpenSSL REQUIRED COMPONENTS Crypto)
morvane_static_archive(OpenSSL::Crypto crypto ${CMAKE_DL_LIBS} Threads::Threads)
pkg_check_modules(UUID REQUIRED uuid)
morvane_static_archive(morvane_uuid uuid)
target_include_directories(morvane_uuid INTERFACE ${UUID_INCLUDE_DIRS})
pkg_check_modules(CMARK_GFM REQUIRED libcmark-gfm)
morvane_static_archive(morvane_cmark_gfm_core cmark-gfm)
morvane_static_archive(morvane_cmark_gfm_extensions cmark-gfm-extensions morvane_cmark_gfm_core)
add_library(morvane_cmark_gfm INTERFACE)
target_include_directories(morvane_cmark_gfm INTERFACE ${CMARK_GFM_INCLUDE_DIRS})
target_link_libraries(morvane_cmark_gfm INTERFACE morvane_cmark_gfm_extensions)

find_package(SQLite3 REQUIRED)
morvane_static_archive(SQLite::SQLite3 sqlite3 m ${CMAKE_DL_LIBS} Threads::Threads)
find_package(SQLiteCpp REQUIRED)

if(MORVANE_WITH_QT)
    find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets DBus Concurrent Test Svg)
    # QtTest names the test's source and build folders in every compile of a program that links
    # it (for QFINDTESTDATA, which nothing here uses): those paths would make the compiler
    # cache miss for every checkout of the same code.
    get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES
        INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
    find_package(QCoro6 REQUIRED COMPONENTS Core)
    find_package(X11 REQUIRED)
    if(NOT X11_Xtst_FOUND)
        message(FATAL_ERROR "libXtst is required (package libxtst-dev)")
    endif()
    morvane_static_archive(X11::Xext Xext X11::X11)
    morvane_static_archive(X11::Xtst Xtst X11::Xext X11::X11)
endif()

if(MORVANE_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(MORVANE_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
