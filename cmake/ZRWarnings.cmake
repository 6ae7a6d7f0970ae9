find_package(Threads REQUIRED)

set(ZR_SANITIZER_FLAGS "")
if(ZR_SANITIZE)
  set(ZR_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ZR_TSAN)
  set(ZR_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(ZR_SANITIZER_FLAGS)
  add_compile_options(${ZR_SANITIZER_FLAGS})
  add_link_options(${ZR_SANITIZER_FLAGS})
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
