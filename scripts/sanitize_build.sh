# The sanitizer build's folder and configure options, read by
# scripts/test.sh --sanitize and scripts/fuzz.sh: clang 16 with
# AddressSanitizer and UndefinedBehaviorSanitizer, and libFuzzer's coverage
# in the libraries, so that one build runs the tests and the fuzzers.
sanitize_build=build-sanitize
sanitize_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DKBX2_SANITIZE=ON
  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16)
