# Every dependency is a Debian 12 package installed by scripts/install-deps.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json 3 REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
pkg_check_modules(CMARK_GFM REQUIRED IMPORTED_TARGET libcmark-gfm)
find_library(CMARK_GFM_EXTENSIONS_LIBRARY NAMES cmark-gfm-extensions REQUIRED)
add_library(morvane_cmark_gfm INTERFACE)
target_link_libraries(morvane_cmark_gfm INTERFACE PkgConfig::CMARK_GFM ${CMARK_GFM_EXTENSIONS_LIBRARY})

find_package(SQLite3 REQUIRED)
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
endif()

if(MORVANE_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(MORVANE_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
