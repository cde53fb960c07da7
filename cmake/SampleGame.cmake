# The sample game is built from sample/ by the project's own tools into
# build/sample/<data folder>/. Its rules are added here as the tools that
# make its data land. Each rule says in a few words what it makes: left to
# itself the build would print the whole list of a rule's outputs on one line.
set(TOLV_SAMPLE_DIR ${CMAKE_BINARY_DIR}/sample)

# The game definition.
set(TOLV_SAMPLE_DATA ${TOLV_SAMPLE_DIR}/ソルヴェナA)
set(TOLV_SAMPLE_CONFIG ${TOLV_SAMPLE_DATA}/_CONFIG.QVX)
add_custom_command(OUTPUT ${TOLV_SAMPLE_CONFIG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_DATA}
  COMMAND qvtool config ${CMAKE_SOURCE_DIR}/sample/config.txt ${TOLV_SAMPLE_CONFIG}
  DEPENDS qvtool ${CMAKE_SOURCE_DIR}/sample/config.txt
  COMMENT "Making the sample's game definition"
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
  COMMENT "Making the sample's scripts"
  VERBATIM)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_scr.qvx
  COMMAND qvtool pack scripts ${TOLV_SAMPLE_DATA}/qv_scr.qvx ${TOLV_SAMPLE_COMPILED}
  DEPENDS qvtool ${TOLV_SAMPLE_COMPILED}
  COMMENT "Making the sample's script archive"
  VERBATIM)
add_custom_target(sample_scripts ALL DEPENDS ${TOLV_SAMPLE_DATA}/qv_scr.qvx)

# The pictures: painted by "qvtool sample-art", then some packed into the engine's picture
# archive and the rest served as PNG files from the kit-format archive "qv_pg", so the
# sample uses both stores.
set(TOLV_SAMPLE_ART ${TOLV_SAMPLE_DIR}/art)
set(TOLV_SAMPLE_PACKED_PICTURES BG_SHORE BG_STAIRS)
set(TOLV_SAMPLE_PNG_PICTURES BG_LAMP BG_LAMP_LIT BG_TITLE OVR_MIST RULE_SPIRAL
  CHR_HARU_BODY CHR_HARU_SMILE CHR_HARU_FROWN CHR_MIO_BODY CHR_MIO_SMILE CHR_MIO_FROWN OBJ_LANTERN FACE_MIO
  SYS_TW SYS_NP SYS_CLICKW SYS_SEL SYS_SEL2
  SYS_BL_BAR SYS_BL_CUR SYS_BL_UP1 SYS_BL_UP2 SYS_BL_DOWN1 SYS_BL_DOWN2 SYS_BL_VR1 SYS_BL_VR2
  SYS_BL_END1 SYS_BL_END2 SYS_BL_LINE
  SYS_PANEL SYS_PANEL_Y1 SYS_PANEL_Y2 SYS_PANEL_N1 SYS_PANEL_N2 SYS_PANEL_O1 SYS_PANEL_O2
  SYS_CFG1 SYS_CFG2 SYS_CFG3 SYS_CFG4
  GAL_PAGE GAL_PAGE_ON GAL_LOCK TH_SHORE TH_LAMP MUS_PAGE MUS_PAGE_ON SYS_NAME_ENTRY
  CHARVIEW_PANEL CHARVIEW_ITEM CHARVIEW_ITEM_ON CHARVIEW_LEFT CHARVIEW_LEFT_ON CHARVIEW_RIGHT CHARVIEW_RIGHT_ON
  CHARVIEW_BACK CHARVIEW_BACK_ON CHARVIEW_HIDE CHARVIEW_HIDE_ON
  SYS_SV1 SYS_SV2 SYS_SV_ON SYS_LD1 SYS_LD2 SYS_LD_ON SYS_SV3 SYS_SV4 SYS_SV_LATEST)
foreach(button 01 02 03 04 07 08 10)
  foreach(face A B C)
    list(APPEND TOLV_SAMPLE_PNG_PICTURES SYS_QB${button}${face})
  endforeach()
endforeach()
# The flowchart's views, their node frames and covers, the scenes' pictures and its buttons.
foreach(view CP01 FC_CH1 FC_CH2 FC_SC)
  list(APPEND TOLV_SAMPLE_PNG_PICTURES ${view} ${view}_ONM ${view}_MASK)
endforeach()
list(APPEND TOLV_SAMPLE_PNG_PICTURES FC_IT01 FC_IT02 FC_IT03 ST_EXIT ST_EXIT_ONM ST_EXIT_CLICK
  PG_L PG_L_ONM PG_R PG_R_ONM PG_P1 PG_P1_ONM PG_P2 PG_P2_ONM)
# The practice battle's pictures.
list(APPEND TOLV_SAMPLE_PNG_PICTURES BTL_BG BTL_FRAME BT_MASK_L BT_MASK_R BT_HP_L BT_HP_R BT_CHARGEGAUGE
  BTL_FRAME_CHG BTL_FRAME_DMG_L BTL_FRAME_DMG_R BULLET1 BULLET2 BULLET3)
foreach(button BTN_GD BTN1 BTN2 BTN3 BTN_SP)
  foreach(state A B C D)
    list(APPEND TOLV_SAMPLE_PNG_PICTURES ${button}${state})
  endforeach()
endforeach()
foreach(n RANGE 1 10)
  set(i ${n})
  if(n LESS 10)
    set(i 0${n})
  endif()
  list(APPEND TOLV_SAMPLE_PNG_PICTURES ef_301_${i})
  if(i LESS_EQUAL 6)
    list(APPEND TOLV_SAMPLE_PNG_PICTURES ef_250_${i} ef_251_${i})
  endif()
  if(i LESS_EQUAL 8)
    list(APPEND TOLV_SAMPLE_PNG_PICTURES ef_260_${i} ef_211_${i})
  endif()
  if(n LESS_EQUAL 4)
    list(APPEND TOLV_SAMPLE_PNG_PICTURES defence${n})
  endif()
endforeach()
# The comic symbols' frames: a sweat drop and a star sheet.
list(APPEND TOLV_SAMPLE_PNG_PICTURES MANPU_SWEAT1 MANPU_SWEAT2 MANPU_SWEAT3 MANPU_STAR)
set(TOLV_SAMPLE_ART_FILES)
foreach(name ${TOLV_SAMPLE_PACKED_PICTURES} ${TOLV_SAMPLE_PNG_PICTURES})
  list(APPEND TOLV_SAMPLE_ART_FILES ${TOLV_SAMPLE_ART}/${name}.png)
endforeach()
# The lettering opens fontconfig, which keeps its parsed configuration until exit: a sanitized
# build is told so, as the tests are.
add_custom_command(OUTPUT ${TOLV_SAMPLE_ART_FILES}
  COMMAND ${CMAKE_COMMAND} -E env LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
          $<TARGET_FILE:qvtool> sample-art ${TOLV_SAMPLE_ART}
  DEPENDS qvtool
  COMMENT "Making the sample's pictures"
  VERBATIM)
set(TOLV_SAMPLE_PACKED)
foreach(name ${TOLV_SAMPLE_PACKED_PICTURES})
  add_custom_command(OUTPUT ${TOLV_SAMPLE_ART}/packed/${name}.pic
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_ART}/packed
    COMMAND qvtool image --stages all ${TOLV_SAMPLE_ART}/${name}.png ${TOLV_SAMPLE_ART}/packed/${name}.pic
    DEPENDS qvtool ${TOLV_SAMPLE_ART}/${name}.png
    COMMENT "Making the sample's packed picture ${name}"
    VERBATIM)
  list(APPEND TOLV_SAMPLE_PACKED ${TOLV_SAMPLE_ART}/packed/${name}.pic)
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_gra.qvx
  COMMAND qvtool pack pictures ${TOLV_SAMPLE_DATA}/qv_gra.qvx ${TOLV_SAMPLE_PACKED}
  DEPENDS qvtool ${TOLV_SAMPLE_PACKED}
  COMMENT "Making the sample's picture archive"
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
  COMMENT "Making the sample's PNG archive"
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
  COMMENT "Making the sample's opening movie"
  VERBATIM)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_jpg.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_MOVIES}/qv_jpg
  COMMAND qvtool movie --jpeg 2 640 360 ${TOLV_SAMPLE_MOVIES}/qv_jpg/OP
  COMMAND qvtool kitpack ${TOLV_SAMPLE_MOVIES}/qv_jpg ${TOLV_SAMPLE_DATA}/qv_jpg.qvx
  DEPENDS qvtool
  COMMENT "Making the sample's opening pictures"
  VERBATIM)
add_custom_target(sample_movies ALL DEPENDS ${TOLV_SAMPLE_DATA}/qv_anim.qvx ${TOLV_SAMPLE_DATA}/qv_jpg.qvx)

# The sounds: made at build time with sox (music, effects, system sounds) and espeak-ng (the
# voice), then encoded by qvtool: the music as a streamed track with a loop in the music
# archive, the voice and the effects as Ogg Vorbis in the kit-format archives "qv_cv" and
# "qv_se".
find_program(TOLV_SOX sox REQUIRED)
find_program(TOLV_ESPEAK espeak-ng REQUIRED)
set(TOLV_SAMPLE_SOUND ${TOLV_SAMPLE_DIR}/sound)
# Eight seconds of a slow two-voice chord at 22050 Hz; it loops from its second second, and
# its tones and tremolo run whole cycles over the loop so that the wrap makes no click.
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_bgm.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_SOUND}
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 2 -b 16 ${TOLV_SAMPLE_SOUND}/M01.wav
          synth 8 sine 220 sine 330 tremolo 0.5714286 40 vol 0.3
  COMMAND qvtool wady ${TOLV_SAMPLE_SOUND}/M01.wav ${TOLV_SAMPLE_SOUND}/M01 --loop 22050,176400
  # The flowchart's track 35: four seconds of a brighter chord, looped whole.
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 2 -b 16 ${TOLV_SAMPLE_SOUND}/M35.wav
          synth 4 sine 262 sine 392 tremolo 0.5 30 vol 0.25
  COMMAND qvtool wady ${TOLV_SAMPLE_SOUND}/M35.wav ${TOLV_SAMPLE_SOUND}/M35 --loop 0,88200
  # The music room's second track: six seconds of a lower, slower chord, looped whole.
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 2 -b 16 ${TOLV_SAMPLE_SOUND}/M02.wav
          synth 6 sine 196 sine 294 tremolo 0.3333333 35 vol 0.28
  COMMAND qvtool wady ${TOLV_SAMPLE_SOUND}/M02.wav ${TOLV_SAMPLE_SOUND}/M02 --loop 0,132300
  COMMAND qvtool pack music ${TOLV_SAMPLE_DATA}/qv_bgm.qvx ${TOLV_SAMPLE_SOUND}/M01 ${TOLV_SAMPLE_SOUND}/M02
          ${TOLV_SAMPLE_SOUND}/M35
  DEPENDS qvtool
  COMMENT "Making the sample's music"
  VERBATIM)
set(TOLV_SAMPLE_VOICE_FOLDER ${TOLV_SAMPLE_SOUND}/qv_cv)
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_cv.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_VOICE_FOLDER}
  COMMAND ${TOLV_ESPEAK} -v ja -s 150 -w ${TOLV_SAMPLE_SOUND}/MIO_001_raw.wav "ごめんなさい。窓を数えていたの。"
  COMMAND ${TOLV_SOX} -q ${TOLV_SAMPLE_SOUND}/MIO_001_raw.wav ${TOLV_SAMPLE_SOUND}/MIO_001.wav vol 0.6
  COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/MIO_001.wav ${TOLV_SAMPLE_VOICE_FOLDER}/MIO_001.ogg
  # Spoken from kana, which the synthesiser reads as the line is meant; the scene "beam" times
  # its background changes by this voice.
  COMMAND ${TOLV_ESPEAK} -v ja -s 150 -w ${TOLV_SAMPLE_SOUND}/HARU_001_raw.wav "みてごらん。ひかりが、みさきまで、とどいている。"
  COMMAND ${TOLV_SOX} -q ${TOLV_SAMPLE_SOUND}/HARU_001_raw.wav ${TOLV_SAMPLE_SOUND}/HARU_001.wav vol 0.6
  COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/HARU_001.wav ${TOLV_SAMPLE_VOICE_FOLDER}/HARU_001.ogg
  COMMAND qvtool kitpack ${TOLV_SAMPLE_VOICE_FOLDER} ${TOLV_SAMPLE_DATA}/qv_cv.qvx
  DEPENDS qvtool
  COMMENT "Making the sample's voices"
  VERBATIM)
# A bell (quiet enough to ring over the music and the sea at their peaks without clipping),
# the sea as a looping effect, the sound of the opening's picture sequence (which plays the
# effect of its own name; the movie's 440 Hz tone, as long as the movie), and short clicks
# of different pitch for the system sounds (1 confirm, 2 cancel, 3 choice, 4 hover, 5 open,
# 6 close, 9 quick button), quiet enough that two of them at once, as a click that opens a
# panel plays them, do not clip.
set(TOLV_SAMPLE_SE_FOLDER ${TOLV_SAMPLE_SOUND}/qv_se)
set(TOLV_SAMPLE_SYSTEM_SOUNDS "01 1320" "02 660" "03 990" "04 1760" "05 880" "06 740" "09 1175")
set(TOLV_SAMPLE_SYSTEM_SOUND_COMMANDS)
foreach(entry ${TOLV_SAMPLE_SYSTEM_SOUNDS})
  separate_arguments(entry)
  list(GET entry 0 number)
  list(GET entry 1 hz)
  list(APPEND TOLV_SAMPLE_SYSTEM_SOUND_COMMANDS
    COMMAND ${TOLV_SOX} -q -n -r 22050 -c 1 -b 16 ${TOLV_SAMPLE_SOUND}/SSE${number}.wav
            synth 0.09 sine ${hz} fade 0 0.09 0.06 vol 0.3
    COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/SSE${number}.wav ${TOLV_SAMPLE_SE_FOLDER}/SSE${number}.ogg)
endforeach()
# The practice battle's effects, under the names the battle plays: a blocker thrown into the
# field (59) and at the enemy (58), a ball destroyed (54), a new ball (56), a blocker broken
# (55) and a ball striking the player (57).
set(TOLV_SAMPLE_BATTLE_SOUNDS
  "bSE0059 synth 0.15 pinknoise highpass 1500 fade 0 0.15 0.12 vol 0.5"
  "bSE0058 synth 0.18 sine 500-1400 fade 0 0.18 0.1 vol 0.4"
  "bSE0054 synth 0.22 sine 1600-300 fade 0 0.22 0.18 vol 0.45"
  "bSE0056 synth 0.12 sine 300-800 fade 0 0.12 0.08 vol 0.3"
  "bSE0055 synth 0.2 brownnoise lowpass 900 fade 0 0.2 0.15 vol 0.6"
  "bSE0057 synth 0.3 square 110 fade 0 0.3 0.25 vol 0.35")
# Haru's voices in the battle (hurt twice, guard, charge, full charge) and Mio's when she is
# struck, spoken from kana.
set(TOLV_SAMPLE_BATTLE_VOICES "bSE0010 うっ" "bSE0011 くっ" "bSE0017 まもる" "bSE0018 ためるよ"
  "bSE0019 いっぱいだ" "MIO_002 きゃっ")
set(TOLV_SAMPLE_BATTLE_SOUND_COMMANDS)
foreach(entry ${TOLV_SAMPLE_BATTLE_SOUNDS})
  separate_arguments(entry)
  list(POP_FRONT entry name)
  list(APPEND TOLV_SAMPLE_BATTLE_SOUND_COMMANDS
    COMMAND ${TOLV_SOX} -q -n -r 22050 -c 1 -b 16 ${TOLV_SAMPLE_SOUND}/${name}.wav ${entry}
    COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/${name}.wav ${TOLV_SAMPLE_SE_FOLDER}/${name}.ogg)
endforeach()
foreach(entry ${TOLV_SAMPLE_BATTLE_VOICES})
  separate_arguments(entry)
  list(GET entry 0 name)
  list(GET entry 1 words)
  list(APPEND TOLV_SAMPLE_BATTLE_SOUND_COMMANDS
    COMMAND ${TOLV_ESPEAK} -v ja -s 160 -w ${TOLV_SAMPLE_SOUND}/${name}_raw.wav ${words}
    COMMAND ${TOLV_SOX} -q ${TOLV_SAMPLE_SOUND}/${name}_raw.wav ${TOLV_SAMPLE_SOUND}/${name}.wav vol 0.6
    COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/${name}.wav ${TOLV_SAMPLE_SE_FOLDER}/${name}.ogg)
endforeach()
add_custom_command(OUTPUT ${TOLV_SAMPLE_DATA}/qv_se.qvx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLV_SAMPLE_SE_FOLDER}
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 1 -b 16 ${TOLV_SAMPLE_SOUND}/BELL.wav
          synth 1.5 pluck 1046.5 fade 0 1.5 1.2 vol 0.5
  COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/BELL.wav ${TOLV_SAMPLE_SE_FOLDER}/BELL.ogg
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 1 -b 16 ${TOLV_SAMPLE_SOUND}/WAVES.wav
          synth 4 brownnoise fade 1 4 1 vol 0.1
  COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/WAVES.wav ${TOLV_SAMPLE_SE_FOLDER}/WAVES.ogg
  COMMAND ${TOLV_SOX} -q -n -r 22050 -c 1 -b 16 ${TOLV_SAMPLE_SOUND}/OP.wav
          synth 2 sine 440 fade 0 2 0.05 vol 0.25
  COMMAND qvtool ogg ${TOLV_SAMPLE_SOUND}/OP.wav ${TOLV_SAMPLE_SE_FOLDER}/OP.ogg
  ${TOLV_SAMPLE_SYSTEM_SOUND_COMMANDS}
  ${TOLV_SAMPLE_BATTLE_SOUND_COMMANDS}
  COMMAND qvtool kitpack ${TOLV_SAMPLE_SE_FOLDER} ${TOLV_SAMPLE_DATA}/qv_se.qvx
  DEPENDS qvtool
  COMMENT "Making the sample's sound effects"
  VERBATIM)
add_custom_target(sample_sounds ALL
  DEPENDS ${TOLV_SAMPLE_DATA}/qv_bgm.qvx ${TOLV_SAMPLE_DATA}/qv_cv.qvx ${TOLV_SAMPLE_DATA}/qv_se.qvx)
