# The gameplay scene manager: console play-throughs of the gameplay scene on the game's content,
# plus the test scenes of content/ (copied together before the tests run).
set(GAMEPLAY_CONTENT ${CMAKE_CURRENT_BINARY_DIR}/gameplay_content)
add_custom_target(gameplay_test_content ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/content ${GAMEPLAY_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_SOURCE_DIR}/gameplay_content ${GAMEPLAY_CONTENT}
  COMMENT "Flow test content")

set(GAMEPLAY_DATA ${CMAKE_CURRENT_BINARY_DIR}/gameplay_data)
set(GAMEPLAY_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/gameplay_scripts)
set(GAMEPLAY_CHECK ${CMAKE_CURRENT_SOURCE_DIR}/check_replies.sh)
add_test(NAME gameplay.clean_stores COMMAND ${CMAKE_COMMAND} -E rm -rf ${GAMEPLAY_DATA})
set_tests_properties(gameplay.clean_stores PROPERTIES FIXTURES_SETUP gameplay_fresh)

# gameplay_play(NAME SCRIPT [CMD PATTERN ...] [DT SECONDS]): plays SCRIPT from a fresh store and checks
# the last reply of each CMD against PATTERN.
function(gameplay_play name script)
  cmake_parse_arguments(P "" "DT" "" ${ARGN})
  set(dt 0.0166667)
  if(P_DT)
    set(dt ${P_DT})
  endif()
  add_test(NAME gameplay.${name}
    COMMAND ${GAMEPLAY_CHECK} ${P_UNPARSED_ARGUMENTS} -- $<TARGET_FILE:ravo-drive> --headless --language en --content ${GAMEPLAY_CONTENT}
            --data-dir ${GAMEPLAY_DATA}/${name} --dt ${dt} --script ${script})
  set_tests_properties(gameplay.${name} PROPERTIES FIXTURES_REQUIRED gameplay_fresh)
endfunction()

# Writes a script from a template, with the variables of the calling scope filled in.
function(gameplay_script out template)
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/scripts/${template}.txt.in ${GAMEPLAY_SCRIPTS}/${out}.txt @ONLY)
endfunction()

gameplay_play(fresh_start ${CMAKE_CURRENT_SOURCE_DIR}/scripts/gameplay_fresh_start.txt
  engine "\"qualityLevel\":2,.*\"targetFrameRate\":60,.*\"vsyncCount\":0" find "\"value\":\\[\"/Hatchback\"\\]")
foreach(dt 0.0166667 0.05)
  gameplay_play(driving_timer_${dt} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/driving_timer.txt DT ${dt})
endforeach()
foreach(name finish_panel finish_account button_lamps job_buttons example drive_through drive_over_water train_on_rails world_in_scene)
  gameplay_play(${name} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${name}.txt)
endforeach()
gameplay_play(heli_and_boat ${CMAKE_CURRENT_SOURCE_DIR}/scripts/heli_and_boat.txt scene "\"value\":\"GamePlay\"")
gameplay_play(plane_and_dump_truck ${CMAKE_CURRENT_SOURCE_DIR}/scripts/plane_and_dump_truck.txt)
gameplay_play(building_site_doors ${CMAKE_CURRENT_SOURCE_DIR}/scripts/building_site_doors.txt)
gameplay_play(dump_truck_play ${CMAKE_CURRENT_SOURCE_DIR}/scripts/dump_truck_play.txt)
gameplay_play(no_stored_vehicle ${CMAKE_CURRENT_SOURCE_DIR}/scripts/no_stored_vehicle.txt find "\"value\":\\[\\]")

# "CarID" -> the vehicle created.
foreach(row "0 Hatchback" "1 Sedan" "2 Pickup" "3 Suv" "4 CityBus" "5 BoxTruck")
  separate_arguments(row)
  list(GET row 0 CARID)
  list(GET row 1 VEHICLE)
  gameplay_script(stored_vehicle_${CARID} stored_vehicle)
  gameplay_play(stored_vehicle_${CARID} ${GAMEPLAY_SCRIPTS}/stored_vehicle_${CARID}.txt find "\"value\":\\[\"/${VEHICLE}\"\\]")
endforeach()

# "CarID" | vehicle | own mass | loaded mass (kg): a cargo adds 1000 kg and its delivery takes them off.
foreach(row "0|Hatchback|1100|2100" "4|CityBus|12000|13000")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 CARID)
  list(GET row 1 VEHICLE)
  list(GET row 2 MASS)
  list(GET row 3 LOADED)
  gameplay_script(cargo_mass_${VEHICLE} cargo_mass)
  gameplay_play(cargo_mass_${VEHICLE} ${GAMEPLAY_SCRIPTS}/cargo_mass_${VEHICLE}.txt)
endforeach()

# The language on screen: --language, else the locale (LC_ALL, LC_MESSAGES, LANG), Indonesian
# for "id" and English otherwise. Name | environment (comma-separated) | option | language.
set(english "English|Settings|High · 20 cars|Get out|Map|Brake|Finish!|Time 0:00 · Jobs done 0")
set(indonesian "Indonesian|Pengaturan|Tinggi · 20 mobil|Turun|Peta|Rem|Selesai!|Waktu 0:00 · Tugas selesai 0")
foreach(row "option_id||--language=id|indonesian" "option_en|LANG=id_ID.UTF-8|--language=en|english"
            "lang_id|LANG=id_ID.UTF-8||indonesian" "lang_en|LANG=en_GB.UTF-8||english"
            "messages_first|LANG=id_ID.UTF-8,LC_MESSAGES=en_US.UTF-8||english" "c_locale|LANG=C.UTF-8||english")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 name)
  list(GET row 1 environment)
  list(GET row 2 option)
  list(GET row 3 language)
  string(REPLACE "," ";" environment "${environment}")
  string(REPLACE "|" ";" words "${${language}}")
  list(GET words 0 LANGUAGE)
  list(GET words 1 SETTINGS)
  list(GET words 2 TRAFFIC_HIGH)
  list(GET words 3 GET_OUT)
  list(GET words 4 MAP)
  list(GET words 5 BRAKE)
  list(GET words 6 FINISH)
  list(GET words 7 SUMMARY)
  gameplay_script(language_${name} language)
  add_test(NAME gameplay.language_${name}
    COMMAND ${GAMEPLAY_CHECK} -- $<TARGET_FILE:ravo-drive> --headless ${option} --content ${GAMEPLAY_CONTENT}
            --data-dir ${GAMEPLAY_DATA}/language_${name} --scene GameMenu --script ${GAMEPLAY_SCRIPTS}/language_${name}.txt)
  # Only the named variables: the rest of the locale is cleared, so the machine's own cannot decide.
  set_tests_properties(gameplay.language_${name} PROPERTIES FIXTURES_REQUIRED gameplay_fresh
                       ENVIRONMENT "LC_ALL=;LC_MESSAGES=;LANG=;${environment}")
endforeach()

# "Kota" -> the one active finish ("-" none).
set(CITIES Satu Dua Tiga Empat Lima Enam Tujuh)
foreach(row "empty|Satu" "satu|Satu" "dua|Dua" "tujuh|Tujuh" "Satu|-" "delapan|-")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 active)
  set(KOTA ${case})
  if(case STREQUAL "empty")
    set(KOTA "")
  endif()
  foreach(city ${CITIES})
    if(city STREQUAL active)
      set(${city} true)
    else()
      set(${city} false)
    endif()
  endforeach()
  gameplay_script(city_finish_${case} city_finish)
  gameplay_play(city_finish_${case} ${GAMEPLAY_SCRIPTS}/city_finish_${case}.txt)
endforeach()

# "Setir" | "Graphic" | "Traffic" -> wheel panel, button panel, quality level, traffic vehicles.
# Unrecognised values leave the earlier quality level (3) and the scene's 12 vehicles.
set(SETTINGS
  "empty||||true|false|2|10"
  "low|Tombol|Low|Low|false|true|0|5"
  "medium|Tilt|Medium|Medium|false|false|1|10"
  "high|Kiri|High|High|true|false|3|20"
  "right|Kanan|Ultra|Heavy|true|false|3|12"
  "wrong_case|tombol|high|low|true|false|3|12")
foreach(row ${SETTINGS})
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 SETIR)
  list(GET row 2 GRAPHIC)
  list(GET row 3 TRAFFIC)
  list(GET row 4 WHEEL)
  list(GET row 5 BUTTONS)
  list(GET row 6 QUALITY)
  list(GET row 7 VEHICLES)
  gameplay_script(settings_${case} settings)
  gameplay_play(settings_${case} ${GAMEPLAY_SCRIPTS}/settings_${case}.txt engine "\"qualityLevel\":${QUALITY},")
endforeach()

# Ready-placed vehicles: "CarID" -> the one activated ("-" none).
foreach(row "0|Player1" "2|Player3" "5|Player6" "6|-" "-1|-")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 CARID)
  list(GET row 1 ACTIVE)
  set(pattern "\"value\":\\[\"/${ACTIVE}\"\\]")
  if(ACTIVE STREQUAL "-")
    set(pattern "\"value\":\\[\\]")
  endif()
  foreach(i 1 2 3 4 5 6)
    if(ACTIVE STREQUAL "Player${i}")
      set(Player${i} true)
    else()
      set(Player${i} false)
    endif()
  endforeach()
  gameplay_script(ready_vehicles_${CARID} ready_vehicles)
  gameplay_play(ready_vehicles_${CARID} ${GAMEPLAY_SCRIPTS}/ready_vehicles_${CARID}.txt find "${pattern}")
endforeach()

# The scene manager and the world's layout through a real World.
add_executable(test_gameplay flow_test_world.cpp test_game_manager.cpp test_city_layout.cpp test_city_world.cpp test_traffic.cpp test_finish_gate.cpp
  test_job_components.cpp test_game_labels.cpp)
target_compile_definitions(test_gameplay PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(test_gameplay PRIVATE ravo_flow ravo_test_support GTest::gtest_main ravo_warnings)
gtest_discover_tests(test_gameplay)

# "Traffic" -> the traffic cars driving in the gameplay scene after 3 seconds (beside the player's
# vehicle, the train standing on its line and the 14 boardable cars parked in the towns).
foreach(row "Low|5" "Medium|10" "High|20")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 TRAFFIC)
  list(GET row 1 count)
  gameplay_script(traffic_${TRAFFIC} traffic)
  gameplay_play(traffic_${TRAFFIC} ${GAMEPLAY_SCRIPTS}/traffic_${TRAFFIC}.txt
    6 "\"value\":\\[\"/Train\",\"/DumpTruck\"(,\"/Parked[A-Za-z]+[0-9]+\"){14},\"/Hatchback\"(,\"/Traffic/TrafficCar[0-9]+\"){${count}}\\]" 7 "\"value\":\\[\"/Hatchback\"\\]")
endforeach()

# The desktop host under a display (Xvfb in `make test`): a city street, checked.
add_test(NAME gameplay.desktop_street
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/gameplay_screenshot.sh $<TARGET_FILE:ravo-drive> $<TARGET_FILE:check_png>
          ${CMAKE_CURRENT_BINARY_DIR}/gameplay_desktop)
set_tests_properties(gameplay.desktop_street PROPERTIES SKIP_RETURN_CODE 77)

# A minute of traffic in the real gameplay scene, through a whole game session.
add_executable(test_traffic_soak test_traffic_soak.cpp traffic_yard.cpp test_traffic_yard.cpp)
target_compile_definitions(test_traffic_soak PRIVATE RAVO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
target_link_libraries(test_traffic_soak PRIVATE ravo_app ravo_test_support GTest::gtest_main ravo_warnings)
gtest_discover_tests(test_traffic_soak)
gameplay_play(drive_by_keys ${CMAKE_CURRENT_SOURCE_DIR}/scripts/drive_by_keys.txt)

# About 300 m from the menu through city 1, steered by finger drags on the wheel, in each view.
foreach(view "Follow;" "Orbit;key down C\nframes 1\nkey up C\nframes 1"
             "Supir;key down C\nframes 1\nkey up C\nframes 1\nkey down C\nframes 1\nkey up C\nframes 1")
  list(GET view 0 mode)
  list(GET view 1 camera_keys)
  string(REPLACE "\\n" "\n" camera_keys "${camera_keys}")
  gameplay_script(drive_300m_${mode} drive_300m)
  gameplay_play(drive_300m_${mode} ${GAMEPLAY_SCRIPTS}/drive_300m_${mode}.txt)
endforeach()

# The dashboard, the jobs and the street lamps, played on the game's own scenes from the menu
# (so the advertising manager lives, as in the game).
foreach(name dashboard_lamps board_lockout hide_controls leave_put_point second_job passengers_walk passenger_leave
             street_lamps bare_vehicle)
  gameplay_play(${name} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${name}.txt)
endforeach()
# The pause panel: what stands still under it, and the way back to the menu from it.
gameplay_play(pause_panel ${CMAKE_CURRENT_SOURCE_DIR}/scripts/pause_panel.txt)
# The camera button and the share with nothing to capture.
gameplay_play(camera_headless ${CMAKE_CURRENT_SOURCE_DIR}/scripts/camera_headless.txt)
# A full-screen advertisement holds the same pause while it is up.
gameplay_play(interstitial_pause ${CMAKE_CURRENT_SOURCE_DIR}/scripts/interstitial_pause.txt
  engine "\"timeScale\":0")
gameplay_play(pause_to_menu ${CMAKE_CURRENT_SOURCE_DIR}/scripts/pause_to_menu.txt
  engine "\"scene\":\"GameMenu\",.*\"timeScale\":1\.0")
# Scripts whose advertising events are checked in order (#> and #!> lines in the script).
function(gameplay_events name)
  add_test(NAME gameplay.${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/ads/check_script.sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/${name}.txt
            $<TARGET_FILE:ravo-drive> --headless --content ${GAMEPLAY_CONTENT} --data-dir ${GAMEPLAY_DATA}/${name})
  set_tests_properties(gameplay.${name} PROPERTIES FIXTURES_REQUIRED gameplay_fresh)
endfunction()
foreach(name back_to_menu cargo_job whole_route)
  gameplay_events(${name})
endforeach()
# "Menu" at the first frame, 1 s and 2 s into the opening fade still ends in the menu.
foreach(row "first_frame|frames 1" "1s|seconds 1" "2s|seconds 2")
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 case)
  list(GET row 1 BEFORE_PRESS)
  gameplay_script(menu_during_fade_${case} menu_during_fade)
  gameplay_play(menu_during_fade_${case} ${GAMEPLAY_SCRIPTS}/menu_during_fade_${case}.txt)
endforeach()

# The desktop host under a display: a night street with lamps and headlights, and an
# interstitial after a delivery.
add_test(NAME gameplay.desktop_jobs
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/jobs_screenshots.sh $<TARGET_FILE:ravo-drive> $<TARGET_FILE:check_png>
          ${CMAKE_CURRENT_BINARY_DIR}/jobs_desktop ${CMAKE_SOURCE_DIR}/content)
set_tests_properties(gameplay.desktop_jobs PROPERTIES SKIP_RETURN_CODE 77)

# The cameras and the map played as on a phone (scripts of the cameras layer).
set(CAMERA_SCRIPTS ${CMAKE_SOURCE_DIR}/tests/cameras/scripts)
foreach(name map_on_screen camera_buttons showroom_orbit rear_view_mirror)
  gameplay_play(${name} ${CAMERA_SCRIPTS}/${name}.txt)
endforeach()
gameplay_play(orbit_by_finger ${CAMERA_SCRIPTS}/orbit_by_finger.txt get "\"distance\":7\\.75")

# The camera button and the share panel in a window: the photos in the album, checked.
add_test(NAME gameplay.desktop_share
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/share_screenshots.sh $<TARGET_FILE:ravo-drive> $<TARGET_FILE:check_png>
          ${CMAKE_CURRENT_BINARY_DIR}/share_desktop)
set_tests_properties(gameplay.desktop_share PROPERTIES SKIP_RETURN_CODE 77)
