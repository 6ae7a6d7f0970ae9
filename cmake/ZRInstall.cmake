include(CMakePackageConfigHelpers)

install(TARGETS zrofdapi zrbase zrutility FixDocLayout sealkit
  EXPORT zrofdapiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY include/zrofdapi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY platform/zrbase/include/zrbase DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY platform/zrutility/include/zrutility DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY platform/FixDocLayout/include/FixDocLayout DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY platform/sealkit/include/sealkit DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT zrofdapiTargets NAMESPACE zrofdapi:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zrofdapi)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zrofdapiConfig.cmake.in
  ${CMAKE_BINARY_DIR}/zrofdapiConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zrofdapi)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/zrofdapiConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/zrofdapiConfig.cmake ${CMAKE_BINARY_DIR}/zrofdapiConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/zrofdapi)

configure_file(${PROJECT_SOURCE_DIR}/cmake/zrofdapi.pc.in ${CMAKE_BINARY_DIR}/zrofdapi.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zrofdapi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
