find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Network Qml Quick Svg)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(SQLite3 REQUIRED)
find_package(Olm 3.2.13 REQUIRED CONFIG)
find_package(md4c REQUIRED CONFIG)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# Debian's libopus comes without a CMake package.
find_library(OPUS_LIBRARY opus REQUIRED)
find_path(OPUS_INCLUDE_DIR opus/opus.h REQUIRED)
add_library(Opus::opus UNKNOWN IMPORTED)
set_target_properties(Opus::opus PROPERTIES
    IMPORTED_LOCATION ${OPUS_LIBRARY} INTERFACE_INCLUDE_DIRECTORIES ${OPUS_INCLUDE_DIR})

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
