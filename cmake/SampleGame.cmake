# The sample game is built from sample/ by the project's own tools into
# build/sample/<data folder>/. Its rules are added here as the tools that
# make its data land.
set(TOLV_SAMPLE_DIR ${CMAKE_BINARY_DIR}/sample)

# The game definition.
set(TOLV_SAMPLE_DATA ${TOLV_SAMPLE_DIR}/ソルヴェナA)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/_CONFIG.QVX
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_DATA}
  COMMAND qvtool config ${CMAKE_SOURCE_DIR}/sample/config.txt ${TOLV_SAMPLE_DATA}/_CONFIG.QVX
  DEPENDS qvtool ${CMAKE_SOURCE_DIR}/sample/config.txt
  VERBATIM)
add_custom_target(sample_config ALL DEPENDS ${TOLV_SAMPLE_DATA}/_CONFIG.QVX)
