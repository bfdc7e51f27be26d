find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network Qml Quick Svg)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(Olm 3.2.13 REQUIRED CONFIG)
find_package(md4c REQUIRED CONFIG)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Debian's libopus comes without a CMake package.
find_library(OPUS_LIBRARY opus REQUIRED)
find_path(OPUS_INCLUDE_DIR opus/opus.h REQUIRED)
add_library(Opus::opus UNKNOWN IMPORTED)
set_target_properties(Opus::opus PROPERTIES
    IMPORTED_LOCATION ${OPUS_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${OPUS_INCLUDE_DIR})

# Neither does the QR code generator.
find_library(QRCODEGEN_LIBRARY qrcodegencpp REQUIRED)
find_path(QRCODEGEN_INCLUDE_DIR qrcodegen.hpp PATH_SUFFIXES qrcodegen REQUIRED)
add_library(Qrcodegen::qrcodegen UNKNOWN IMPORTED)
set_target_properties(Qrcodegen::qrcodegen PROPERTIES
    IMPORTED_LOCATION ${QRCODEGEN_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${QRCODEGEN_INCLUDE_DIR})

if(WIN32)
    # Only Boost's headers serve both systems, so its JSON library is compiled here.
    file(CONFIGURE OUTPUT boost_json.cpp CONTENT "#include <boost/json/src.hpp>\n")
    add_library(boost_json STATIC ${CMAKE_CURRENT_BINARY_DIR}/boost_json.cpp)
    target_include_directories(boost_json SYSTEM PUBLIC ${OSTREL_SYSROOT}/include)
    add_library(Boost::json ALIAS boost_json)
    target_link_libraries(OpenSSL::Crypto INTERFACE crypt32 ws2_32)
else()
    find_package(Boost 1.81 REQUIRED CONFIG COMPONENTS json)
endif()

# SQLCipher: SQLite with the database file encrypted. Its amalgamation is compiled here for either system, with
# the options that a configure step would have found, and its symbols stay inside whatever links it.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/sqlcipher
    OUTPUT_VARIABLE OSTREL_SQLCIPHER OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scripts/sqlcipher)
add_library(sqlcipher STATIC ${OSTREL_SQLCIPHER}/sqlite3.c)
target_include_directories(sqlcipher SYSTEM PUBLIC ${OSTREL_SQLCIPHER})
# Temporary tables and indexes in memory, unless asked otherwise: SQLCipher wants no plain temporary file. Its
# log would go to the standard error, while its failures reach us anyway.
target_compile_definitions(sqlcipher PRIVATE
    SQLITE_HAS_CODEC SQLITE_TEMP_STORE=2 SQLITE_OMIT_LOAD_EXTENSION SQLCIPHER_OMIT_LOG)
if(NOT WIN32)
    # Without usleep, a busy time-out sleeps in whole seconds.
    target_compile_definitions(sqlcipher PRIVATE
        HAVE_USLEEP=1 HAVE_FDATASYNC=1 HAVE_LOCALTIME_R=1 HAVE_GMTIME_R=1 HAVE_STRCHRNUL=1)
endif()
# Third-party code: optimised in every build, and neither warned about nor sanitised, like the system libraries.
target_compile_options(sqlcipher PRIVATE -O2 -w -fno-sanitize=all)
set_target_properties(sqlcipher PROPERTIES C_VISIBILITY_PRESET hidden)
target_link_libraries(sqlcipher PRIVATE OpenSSL::Crypto)
