# Helpers shared by every folder's CMakeLists.

# Our own code builds with warnings as errors.
function(glintvale_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                                           -Wnon-virtual-dtor -Werror)
endfunction()

# glintvale_library(<name> SOURCES ... [DEPS ...]) makes the target
# glintvale_<name> with the alias glintvale::<name>, including from src/.
function(glintvale_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(glintvale_${name} STATIC ${ARG_SOURCES})
  add_library(glintvale::${name} ALIAS glintvale_${name})
  target_include_directories(glintvale_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(glintvale_${name} PUBLIC ${ARG_DEPS})
  glintvale_warnings(glintvale_${name})
endfunction()

# glintvale_test(<name> SOURCES ... [DEPS ...] [GPU] [X11]) makes one GoogleTest
# executable and registers it with CTest. GPU tests carry the label "gpu" and
# run with Mesa's shader cache and the runtime folder in temporary places.
# X11 tests carry the label "x11" and each runs inside a 1920 x 1080 Xvfb
# server of its own (scripts/with-xvfb.sh), so any number of them can run side
# by side under `ctest -j`: every test that opens a window says X11 here.
# In a sanitizer build every test also gets the sanitizers' run-time options.
function(glintvale_test name)
  cmake_parse_arguments(ARG "GPU;X11" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  glintvale_warnings(test_${name})
  set(labels "")
  set(environment ${GLINTVALE_SANITIZER_ENVIRONMENT})
  if(ARG_X11)
    add_test(NAME ${name}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-xvfb.sh -s 1920x1080x24
              $<TARGET_FILE:test_${name}>)
    list(APPEND labels x11)
  else()
    add_test(NAME ${name} COMMAND test_${name})
  endif()
  if(ARG_GPU)
    set(tmp ${CMAKE_BINARY_DIR}/gpu-tmp)
    file(MAKE_DIRECTORY ${tmp}/mesa-cache ${tmp}/runtime)
    list(APPEND labels gpu)
    list(APPEND environment MESA_SHADER_CACHE_DIR=${tmp}/mesa-cache XDG_RUNTIME_DIR=${tmp}/runtime)
  endif()
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  if(environment)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  endif()
endfunction()

# glintvale_bench(<name> SOURCES ... [DEPS ...]) makes one Google Benchmark
# executable bench_<name>; benchmarks report, they never gate the tests.
function(glintvale_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  glintvale_warnings(bench_${name})
endfunction()

# glintvale_embed(<target> <symbol> <file>) compiles the bytes of <file> into
# <target> as `extern const std::string_view glintvale::assets::<symbol>`.
function(glintvale_embed target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSYMBOL=${symbol} -DINPUT=${file} -DOUTPUT=${out}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/EmbedFile.cmake
    COMMENT "Embedding ${file}" VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
