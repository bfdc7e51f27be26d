# Cross-compiles for Windows against the libraries that scripts/windows prepares.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(OSTREL_MINGW_RUNTIME /usr/lib/gcc/${triplet}/12-posix)
get_filename_component(OSTREL_SYSROOT ${CMAKE_CURRENT_LIST_DIR}/../build/windows/sysroot ABSOLUTE)
if(NOT EXISTS ${OSTREL_SYSROOT})
    message(FATAL_ERROR "The libraries for Windows are missing: run scripts/windows")
endif()

# GCC 12 crashes on our coroutines, so clang compiles, against the C++ library that Qt was built with.
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${triplet})
set(CMAKE_CXX_COMPILER_TARGET ${triplet})
set(CMAKE_RC_COMPILER ${triplet}-windres)
string(JOIN " " CMAKE_CXX_FLAGS_INIT
    -nostdinc++ -isystem ${OSTREL_MINGW_RUNTIME}/include/c++ -isystem ${OSTREL_MINGW_RUNTIME}/include/c++/${triplet}
    -femulated-tls # as that library does
    -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${OSTREL_MINGW_RUNTIME} -pthread -fstack-protector-strong")
endforeach()

set(CMAKE_FIND_ROOT_PATH ${OSTREL_SYSROOT} /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
foreach(kind INCLUDE LIBRARY PACKAGE)
    set(CMAKE_FIND_ROOT_PATH_MODE_${kind} ONLY)
endforeach()
set(QT_HOST_PATH ${OSTREL_SYSROOT}/host CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR ${OSTREL_SYSROOT}/host/lib/x86_64-linux-gnu/cmake CACHE PATH "")
