# GLINTVALE_SANITIZE=ON builds all of our code, tests and benchmarks with
# AddressSanitizer and UndefinedBehaviorSanitizer; any report fails the test
# that caused it. Use a build folder of its own (`make test SANITIZE=1` uses
# build-sanitize). Depends on nothing of the game.
option(GLINTVALE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(GLINTVALE_SANITIZER_ENVIRONMENT "")
set(GLINTVALE_SANITIZER_GPU_ENVIRONMENT "")
if(GLINTVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The instrumentation confuses GCC's flow-based warnings (a resize() seen as
  # a memset of 2^64 bytes); the plain build still checks these, as errors.
  add_compile_options(-Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds
                      -Wno-maybe-uninitialized)
  # Given to every test through CTest, so nobody has to export them:
  # - ASan: stop at the first error (with a non-zero status, which CTest
  #   counts as a failure), and check the C++ container annotations.
  # - UBSan: a stack trace with every report; -fno-sanitize-recover above
  #   already makes each report fatal.
  # - LSan stays on for our code. Dawn (a prebuilt library, not instrumented)
  #   and the Vulkan loader with Mesa's driver keep allocations alive until the
  #   process ends on purpose; the suppressions file names only those libraries,
  #   so a leak whose stack passes through our code alone still fails.
  set(asan halt_on_error=1:detect_container_overflow=1:strict_init_order=1:detect_stack_use_after_return=1)
  set(GLINTVALE_SANITIZER_ENVIRONMENT
      "ASAN_OPTIONS=${asan}:detect_leaks=1"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt:print_suppressions=0")
  # - Tests on a GPU device check memory errors and undefined behaviour but
  #   not leaks. Lavapipe allocates from the shader code it compiles at run
  #   time and keeps those blocks until the process ends; the Vulkan loader
  #   unloads the driver before LSan reports, so the blocks point into no
  #   module that a suppression could name (LSan's exact unwinder, which
  #   might reach a named frame, makes one test take many minutes).
  set(GLINTVALE_SANITIZER_GPU_ENVIRONMENT
      "ASAN_OPTIONS=${asan}:detect_leaks=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
