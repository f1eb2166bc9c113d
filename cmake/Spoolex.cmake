# Shared build settings, applied per target (no directory-wide flags).

add_library(spoolex_build_options INTERFACE)
target_compile_options(spoolex_build_options INTERFACE -Wall -Wextra)
target_compile_definitions(spoolex_build_options INTERFACE
  SPOOLEX_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  SPOOLEX_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  SPOOLEX_VERSION_PATCH=${PROJECT_VERSION_PATCH}
  SPOOLEX_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
target_include_directories(spoolex_build_options INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(SPOOLEX_SANITIZE)
  target_compile_options(spoolex_build_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(spoolex_build_options INTERFACE -fsanitize=address,undefined)
endif()

# spoolex_add_library(NAME SOURCES ... LIBS ...)
# One static library per source folder; NAME is the folder name, the target is spoolex_NAME.
function(spoolex_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(spoolex_${name} STATIC ${ARG_SOURCES})
  target_link_libraries(spoolex_${name} PUBLIC spoolex_build_options ${ARG_LIBS})
endfunction()

# spoolex_add_test(NAME SOURCES ... LIBS ... [LABELS ...])
# One Qt Test executable per test class, registered with ctest under NAME.
# Tests run on the offscreen platform and read the test services' variables
# from the environment that scripts/test.sh exports.
function(spoolex_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE spoolex_build_options Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SPOOLEX_SOURCE_DIR=${PROJECT_SOURCE_DIR};SPOOLEX_BUILD_DIR=${PROJECT_BINARY_DIR}"
    TIMEOUT 300)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()
