# The sanitizer build's folder and configure options, read by
# scripts/test.sh --sanitize and scripts/fuzz.sh: clang 16 with
# AddressSanitizer and UndefinedBehaviorSanitizer, and libFuzzer's coverage
# in the libraries, so that one build runs the tests and the fuzzers.
sanitize_build=build-sanitize
sanitize_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKBX2_SANITIZE=ON
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
# Readable stacks in the sanitizers' reports: clang 16's own symbolizer when
# installed, else addr2line (the machine's older llvm-symbolizer does not
# talk to clang 16's runtime).
symbolizer=/usr/lib/llvm-16/bin/llvm-symbolizer
[ -x "$symbolizer" ] || symbolizer=$(command -v addr2line || true)
export ASAN_SYMBOLIZER_PATH=$symbolizer
