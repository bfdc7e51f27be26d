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

# Only the lite runtime, which the media helper's messages need; protoc is Debian's, of the same version.
recipe_protobuf() {
    bookworm_source protobuf
    keep_licence protobuf source/LICENSE
    cmake -S source -B build "${cross_options[@]}" -Dprotobuf_BUILD_{TESTS,PROTOC_BINARIES,LIBPROTOC,SHARED_LIBS}=OFF \
        -Dprotobuf_WITH_ZLIB=OFF
    cmake --build build -j "$jobs" --target libprotobuf-lite
    mkdir -p "$prefix"/{include,lib}
    cp build/libprotobuf-lite.a "$prefix/lib"
    (cd source/src && find google \( -name '*.h' -o -name '*.inc' \) -exec cp --parents -t "$prefix/include" {} +)
}

# The media library comes built from npm, with its own licence only. What it contains, as its symbols show, is
# also packaged by Debian, whose copyright files give the licences.
recipe_rtc_licences() {
    local contained=(webrtc=libwebrtc-audio-processing-1-3 boringssl=android-libboringssl srtp=libsrtp2-1
        vpx=libvpx9 aom=libaom3 dav1d=libdav1d7 openh264=libopenh264-8 yuv=libyuv0 abseil=libabsl20240722
        tokio=librust-tokio-dev rustls=librust-rustls-dev ring=librust-ring-dev prost=librust-prost-dev)
    trixie_unpack . "${contained[@]#*=}"
    keep_licence livekit /usr/share/common-licenses/Apache-2.0
    for part in "${contained[@]}"; do keep_licence "livekit-${part%=*}" "usr/share/doc/${part#*=}/copyright"; done
}

recipe_qrcodegen() {
    trixie_source qr-code-generator
    keep_licence qrcodegen source/debian/copyright
    $triplet-g++-posix -O2 -std=c++17 -c source/cpp/qrcodegen.cpp
    mkdir -p "$prefix"/{include/qrcodegen,lib}
    $triplet-ar rcs "$prefix/lib/libqrcodegencpp.a" qrcodegen.o
    cp source/cpp/qrcodegen.hpp "$prefix/include/qrcodegen"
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
