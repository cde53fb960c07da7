# The sample game is built from sample/ by the project's own tools into
# build/sample/<data folder>/. Its rules are added here as the tools that
# make its data land.
set(TOLV_SAMPLE_DIR ${CMAKE_BINARY_DIR}/sample)

# The game definition.
set(TOLV_SAMPLE_DATA ${TOLV_SAMPLE_DIR}/ソルヴェナA)
set(TOLV_SAMPLE_CONFIG ${TOLV_SAMPLE_DATA}/_CONFIG.QVX)
add_custom_command(OUTPUT ${TOLV_SAMPLE_CONFIG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_DATA}
  COMMAND qvtool config ${CMAKE_SOURCE_DIR}/sample/config.txt ${TOLV_SAMPLE_CONFIG}
  DEPENDS qvtool ${CMAKE_SOURCE_DIR}/sample/config.txt
  VERBATIM)
add_custom_target(sample_config ALL DEPENDS ${TOLV_SAMPLE_CONFIG})

# The scripts and definition lists: UTF-8 sources compiled against the game definition (its
# paging mode decides the click waits), then packed into the scrambled script archive. "_DEF"
# holds the defines and is not compiled itself.
file(GLOB TOLV_SAMPLE_SCRIPT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample/scripts/*.S)
set(TOLV_SAMPLE_SCRIPT_OUT ${TOLV_SAMPLE_DIR}/scripts)
set(TOLV_SAMPLE_COMPILED)
foreach(source ${TOLV_SAMPLE_SCRIPT_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  if(NOT name STREQUAL "_DEF")
    list(APPEND TOLV_SAMPLE_COMPILED ${TOLV_SAMPLE_SCRIPT_OUT}/${name}.CMP)
  endif()
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_COMPILED}
  COMMAND qvtool compile --utf8 --config ${TOLV_SAMPLE_CONFIG} --out ${TOLV_SAMPLE_SCRIPT_OUT}
          ${TOLV_SAMPLE_SCRIPT_SOURCES}
  DEPENDS qvtool ${TOLV_SAMPLE_CONFIG} ${TOLV_SAMPLE_SCRIPT_SOURCES}
  VERBATIM)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_scr.qvx
  COMMAND qvtool pack scripts ${TOLV_SAMPLE_DATA}/qv_scr.qvx ${TOLV_SAMPLE_COMPILED}
  DEPENDS qvtool ${TOLV_SAMPLE_COMPILED}
  VERBATIM)
add_custom_target(sample_scripts ALL DEPENDS ${TOLV_SAMPLE_DATA}/qv_scr.qvx)

# The pictures: painted by "qvtool sample-art", then some packed into the engine's picture
# archive and the rest served as PNG files from the kit-format archive "qv_pg", so the
# sample uses both stores.
set(TOLV_SAMPLE_ART ${TOLV_SAMPLE_DIR}/art)
set(TOLV_SAMPLE_PACKED_PICTURES BG_SHORE BG_STAIRS)
set(TOLV_SAMPLE_PNG_PICTURES BG_LAMP BG_LAMP_LIT OVR_MIST)
set(TOLV_SAMPLE_ART_FILES)
foreach(name ${TOLV_SAMPLE_PACKED_PICTURES} ${TOLV_SAMPLE_PNG_PICTURES})
  list(APPEND TOLV_SAMPLE_ART_FILES ${TOLV_SAMPLE_ART}/${name}.png)
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_ART_FILES}
  COMMAND qvtool sample-art ${TOLV_SAMPLE_ART}
  DEPENDS qvtool
  VERBATIM)
set(TOLV_SAMPLE_PACKED)
foreach(name ${TOLV_SAMPLE_PACKED_PICTURES})
  add_custom_command(OUTPUT ${TOLV_SAMPLE_ART}/packed/${name}.pic
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_ART}/packed
    COMMAND qvtool image --stages all ${TOLV_SAMPLE_ART}/${name}.png ${TOLV_SAMPLE_ART}/packed/${name}.pic
    DEPENDS qvtool ${TOLV_SAMPLE_ART}/${name}.png
    VERBATIM)
  list(APPEND TOLV_SAMPLE_PACKED ${TOLV_SAMPLE_ART}/packed/${name}.pic)
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_gra.qvx
  COMMAND qvtool pack pictures ${TOLV_SAMPLE_DATA}/qv_gra.qvx ${TOLV_SAMPLE_PACKED}
  DEPENDS qvtool ${TOLV_SAMPLE_PACKED}
  VERBATIM)
set(TOLV_SAMPLE_PNG_FOLDER ${TOLV_SAMPLE_ART}/qv_pg)
set(TOLV_SAMPLE_PNG_COPIES)
foreach(name ${TOLV_SAMPLE_PNG_PICTURES})
  list(APPEND TOLV_SAMPLE_PNG_COPIES COMMAND ${CMAKE_COMMAND} -E copy ${TOLV_SAMPLE_ART}/${name}.png ${TOLV_SAMPLE_PNG_FOLDER}/${name}.png)
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_pg.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_PNG_FOLDER}
  ${TOLV_SAMPLE_PNG_COPIES}
  COMMAND qvtool kitpack ${TOLV_SAMPLE_PNG_FOLDER} ${TOLV_SAMPLE_DATA}/qv_pg.qvx
  DEPENDS qvtool ${TOLV_SAMPLE_ART_FILES}
  VERBATIM)
add_custom_target(sample_pictures ALL DEPENDS ${TOLV_SAMPLE_DATA}/qv_gra.qvx ${TOLV_SAMPLE_DATA}/qv_pg.qvx)

# The opening: a two-second movie painted by "qvtool movie", as Ogg Theora in the kit-format
# archive "qv_anim" for players who chose movies, and as a JPEG picture sequence OP01..OP60 in
# "qv_jpg" for those who chose pictures (the default).
set(TOLV_SAMPLE_MOVIES ${TOLV_SAMPLE_DIR}/movies)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_anim.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_MOVIES}/qv_anim
  COMMAND qvtool movie 2 640 360 ${TOLV_SAMPLE_MOVIES}/qv_anim/OP.OGV
  COMMAND qvtool kitpack ${TOLV_SAMPLE_MOVIES}/qv_anim ${TOLV_SAMPLE_DATA}/qv_anim.qvx
  DEPENDS qvtool
  VERBATIM)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_jpg.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_MOVIES}/qv_jpg
  COMMAND qvtool movie --jpeg 2 640 360 ${TOLV_SAMPLE_MOVIES}/qv_jpg/OP
  COMMAND qvtool kitpack ${TOLV_SAMPLE_MOVIES}/qv_jpg ${TOLV_SAMPLE_DATA}/qv_jpg.qvx
  DEPENDS qvtool
  VERBATIM)
add_custom_target(sample_movies ALL DEPENDS ${TOLV_SAMPLE_DATA}/qv_anim.qvx ${TOLV_SAMPLE_DATA}/qv_jpg.qvx)
