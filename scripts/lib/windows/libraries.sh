# The other libraries, all static.

recipe_olm() {
    bookworm_source olm
    keep_licence olm source/debian/copyright source/LICENSE
    cmake_install -DBUILD_SHARED_LIBS=OFF -DOLM_TESTS=OFF
}

recipe_md4c() {
    trixie_source md4c
    keep_licence md4c source/LICENSE.md
    cmake_install -DBUILD_SHARED_LIBS=OFF -DBUILD_MD2HTML_EXECUTABLE=OFF
}

recipe_opus() {
    trixie_source opus
    keep_licence opus source/COPYING
    cmake_install -DBUILD_SHARED_LIBS=OFF
}

recipe_sqlite() {
    trixie_source sqlite3
    keep_licence sqlite source/LICENSE.md
    # The amalgamation is plain C for any system, but the tools that generate it run here.
    (mkdir build && cd build && ../source/configure --disable-tcl && make sqlite3.c)
    $triplet-gcc-posix -O2 -DSQLITE_ENABLE_FTS5 -DSQLITE_OMIT_LOAD_EXTENSION -c build/sqlite3.c
    mkdir "$prefix"/{include,lib}
    $triplet-ar rcs "$prefix/lib/libsqlite3.a" sqlite3.o
    cp build/sqlite3.h "$prefix/include"
}

recipe_libcrypto() {
    bookworm_source openssl
    keep_licence openssl source/LICENSE.txt
    cd source
    # TLS is Schannel's job, and no configuration or module is ever loaded from disk.
    ./Configure mingw64 --cross-compile-prefix=$triplet- --libdir=lib \
        no-{shared,module,dso,engine,autoload-config,tests,legacy,sock,dtls,comp} \
        no-{cmp,cms,ct,ocsp,ts,srp,sm2,sm3,sm4,aria,camellia,ec2m}
    make -j "$jobs" build_generated
    make -j "$jobs" libcrypto.a
    mkdir -p "$prefix"/{include/openssl,lib}
    cp include/openssl/*.h "$prefix/include/openssl"
    cp libcrypto.a "$prefix/lib"
}

recipe_libwebp() {
    bookworm_source libwebp
    keep_licence libwebp source/COPYING source/PATENTS
    cmake_install -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_{ANIM_UTILS,CWEBP,DWEBP,GIF2WEBP,IMG2WEBP,VWEBP,WEBPINFO,WEBPMUX,EXTRAS}=OFF
}
