# The cross-build as cached steps, each keyed on its recipe and on the steps that it builds on.

triplet=x86_64-w64-mingw32
declare -A built # step -> the folder that holds its result

cross_options=(
    -GNinja -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64
    -DCMAKE_C_COMPILER=/usr/bin/$triplet-gcc-posix -DCMAKE_CXX_COMPILER=/usr/bin/$triplet-g++-posix
    -DCMAKE_RC_COMPILER=/usr/bin/$triplet-windres -DCMAKE_FIND_ROOT_PATH=/usr/$triplet
    -DCMAKE_FIND_ROOT_PATH_MODE_{LIBRARY,INCLUDE}=ONLY
    -DCMAKE_{EXE,SHARED,MODULE}_LINKER_FLAGS=-fstack-protector-strong
)

# step NAME [NEEDED_STEP...]: makes sure that the function recipe_NAME has filled ${built[NAME]}.
step() {
    local name=$1 needed key
    shift
    key=$({
        declare -f "recipe_$name"
        echo "${cross_options[*]}"
        for needed; do basename "${built[$needed]}"; done
    } | sha256sum | cut -c1-12)
    built[$name]=$cache/windows/$name-$key
    cached "windows/$name-$key" run_recipe "$name"
}

# A recipe starts in an empty scratch folder and installs into $prefix. What it prints is shown only if it fails.
run_recipe() {
    local name=$1 prefix=$2 started=$SECONDS
    local scratch=$prefix.scratch log=$prefix.log
    say "Preparing $name for Windows"
    rm -rf "$scratch"
    mkdir "$scratch"
    (cd "$scratch" && "recipe_$name") &>"$log" &
    # Waiting for a job keeps `set -e` in force inside it, which `recipe || ...` would not.
    wait $! || { tail -n 40 "$log" >&2; fail "$name could not be built; see $log"; }
    rm -rf "$scratch"
    say "$name took $((SECONDS - started)) s"
}

# cmake_install OPTION...: configures ./source, builds it and installs it.
cmake_install() {
    cmake -S source -B build "${cross_options[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    ninja_install
}

ninja_install() {
    cmake --build build -j "$jobs"
    cmake --install build --strip
}

# keep_licence NAME FILE...: joins the files into the text that ships as licenses/NAME.txt.
keep_licence() {
    mkdir -p "$prefix/licenses"
    cat "${@:2}" >"$prefix/licenses/$1.txt"
}
