# The sample game is built from sample/ by the project's own tools into
# build/sample/<data folder>/. Its rules are added here as the tools that
# make its data land.
set(TOLV_SAMPLE_DIR ${CMAKE_BINARY_DIR}/sample)
