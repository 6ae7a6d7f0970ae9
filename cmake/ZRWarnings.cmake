include(CheckCXXCompilerFlag)

if(ZR_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZR_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()

set(ZR_SANITIZER_FLAGS "")
if(ZR_SANITIZE OR ZR_FUZZ)
  set(ZR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # Stack use after return: compiled in here where the compiler has the switch (GCC
  # always instruments); ASAN_OPTIONS=detect_stack_use_after_return=1 turns it on.
  set(CMAKE_REQUIRED_FLAGS -fsanitize=address)
  check_cxx_compiler_flag(-fsanitize-address-use-after-return=runtime ZR_HAVE_ASAN_UAR)
  unset(CMAKE_REQUIRED_FLAGS)
  if(ZR_HAVE_ASAN_UAR)
    list(APPEND ZR_SANITIZER_FLAGS -fsanitize-address-use-after-return=runtime)
  endif()
  if(ZR_FUZZ)
    list(APPEND ZR_SANITIZER_FLAGS -fsanitize=fuzzer-no-link)
  endif()
elseif(ZR_TSAN)
  set(ZR_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(ZR_SANITIZER_FLAGS)
  add_compile_options(${ZR_SANITIZER_FLAGS})
  add_link_options(${ZR_SANITIZER_FLAGS})
endif()
# clang's UBSan reports RapidJSON 1.1's own stack (a zero offset added to its null
# start pointer in rapidjson/internal/stack.h); that check is left out for
# RapidJSON's headers only.
if((ZR_SANITIZE OR ZR_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize-ignorelist=${CMAKE_CURRENT_LIST_DIR}/ubsan-ignore.txt)
endif()

# Warning set of every target of the project.
function(zr_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A run-time component: <name>.so without the lib prefix, loaded by path.
function(zr_component target)
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".so")
  target_link_libraries(${target} PRIVATE zrofdapi)
  zr_warnings(${target})
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endfunction()
