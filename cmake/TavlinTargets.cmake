# Every source folder is one static library made of the .cpp files in it, so
# adding a file needs no CMake edit. Files ending in _main.cpp are program
# entry points and stay out of the library.
function(tavlin_folder_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// folder has no sources yet\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
endfunction()

# One GoogleTest program per test folder: every *_test.cpp in it. Files ending
# in _uitest.cpp send synthetic X input and go into a second program whose
# tests never run beside each other.
#   tavlin_folder_tests(name LINK libs... [GUI])
function(tavlin_folder_tests name)
  cmake_parse_arguments(ARG "GUI" "" "LINK" ${ARGN})
  include(GoogleTest)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB uisources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_uitest.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
  # Test programs without the client get the empty application hooks of the
  # server main; a test file that defines the hooks itself takes precedence
  # (the library member is then never pulled in).
  if(ARG_GUI)
    set(main tavlin_wx_test_main)
    set(hooks "")
  else()
    set(main GTest::gtest_main)
    set(hooks vorn_empty_hooks)
  endif()
  foreach(kind plain ui)
    if(kind STREQUAL "plain")
      set(srcs ${sources})
      set(exe ${name}_tests)
    else()
      set(srcs ${uisources})
      set(exe ${name}_uitests)
    endif()
    if(NOT srcs)
      continue()
    endif()
    add_executable(${exe} ${srcs} ${helpers})
    target_link_libraries(${exe} PRIVATE ${ARG_LINK} ${hooks} tavlin_test_support ${main} GTest::gtest GTest::gmock)
    target_compile_definitions(${exe} PRIVATE TAVLIN_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                              TAVLIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(props TIMEOUT 120)
    if(kind STREQUAL "ui")
      # Synthetic X input goes to whatever window is at the pointer: another
      # test's client window opened over the one aimed at takes the click.
      # These tests run with nothing else beside them.
      list(APPEND props RESOURCE_LOCK x11_input RUN_SERIAL TRUE)
    endif()
    # Parameterised tests carry names of their own (each instantiation gives
    # a name generator); without NO_PRETTY_VALUES CMake would append the
    # parameter as GoogleTest prints it, a byte dump with heap addresses that
    # changes at every build, so "ctest --rerun-failed" could not find it.
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ${props})
  endforeach()
endfunction()
