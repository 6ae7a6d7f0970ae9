# The umbrella header (every exported header of the library) and a build-time
# check that each public header compiles alone in a fresh translation unit.
file(GLOB ZR_PUBLIC_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/zrofdapi/*.h)
list(SORT ZR_PUBLIC_HEADERS)
set(ZR_UMBRELLA_DIR ${CMAKE_BINARY_DIR}/include)
set(umbrella "// Every exported header of zrofdapi.\n#pragma once\n\n")
foreach(h ${ZR_PUBLIC_HEADERS})
  get_filename_component(name ${h} NAME)
  string(APPEND umbrella "#include \"zrofdapi/${name}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${ZR_UMBRELLA_DIR}/zrofdapi/zrofdapi.h CONTENT "${umbrella}")
target_include_directories(zrofdapi PUBLIC $<BUILD_INTERFACE:${ZR_UMBRELLA_DIR}>)
install(FILES ${ZR_UMBRELLA_DIR}/zrofdapi/zrofdapi.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zrofdapi)

if(ZR_BUILD_TESTS)
  file(GLOB ZR_ALL_HEADERS CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/include/zrofdapi/*.h
    ${PROJECT_SOURCE_DIR}/platform/zrbase/include/zrbase/*.h
    ${PROJECT_SOURCE_DIR}/platform/zrutility/include/zrutility/*.h
    ${PROJECT_SOURCE_DIR}/platform/FixDocLayout/include/FixDocLayout/*.h
    ${PROJECT_SOURCE_DIR}/platform/sealkit/include/sealkit/*.h)
  list(APPEND ZR_ALL_HEADERS ${ZR_UMBRELLA_DIR}/zrofdapi/zrofdapi.h)
  set(check_sources "")
  foreach(h ${ZR_ALL_HEADERS})
    string(MD5 tag ${h})
    set(src ${CMAKE_BINARY_DIR}/header_check/${tag}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "#include \"${h}\"\n#include \"${h}\"\n")
    list(APPEND check_sources ${src})
  endforeach()
  add_library(zr_header_check OBJECT ${check_sources})
  target_link_libraries(zr_header_check PRIVATE zrofdapi sealkit)
  zr_warnings(zr_header_check)
endif()
