# The builds beside the main one run only the tests that need them (TOLV_TEST_SET):
# - threads: ThreadSanitizer runs the tests of every unit that hands work to another thread
#   (pictures decoded side by side, the pixel pool they share, the mixer and the audio device's
#   callback, the streamed-music ring, the movies' sound feed, the folder listings and archive
#   slots read from both) and of the screens and the battle that decode their pictures on
#   workers. The rest of the suite is single-threaded.
set(TOLV_TEST_SET_SUPPORT
  ${CMAKE_SOURCE_DIR}/tests/support/Golden.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/IsolatedHome.cpp)
if(TOLV_TEST_SET STREQUAL "threads")
  file(GLOB TOLV_BATTLE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/title/*.cpp)
  set(TOLV_TEST_SOURCES ${TOLV_TEST_SET_SUPPORT} ${TOLV_BATTLE_TESTS}
    ${CMAKE_SOURCE_DIR}/tests/kit/SdlWindowCapture.cpp
    ${CMAKE_SOURCE_DIR}/tests/core/PictureLoadTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/PixelPoolTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/SoundKitTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/SoundSdlTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/MovieTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/FolderNamesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/KitArchiveTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/kit/KitUrlTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/scene/SoundStreamTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/scene/MovieTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/screens/SaveScreenSampleTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/screens/SystemSampleTest.cpp)
elseif(TOLV_TEST_SET STREQUAL "all")
  file(GLOB_RECURSE TOLV_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
else()
  message(FATAL_ERROR "TOLV_TEST_SET is all or threads, not \"${TOLV_TEST_SET}\"")
endif()
