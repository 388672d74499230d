# The game's icon in the hicolor theme: the SVG as drawn, and the PNG sizes
# menus ask for, rasterised from it by rsvg-convert (librsvg2-bin, installed
# by scripts/setup.sh). Without the tool the SVG alone is installed.
# Each is installed under the application's id, the name the desktop entry
# and the AppStream file give (AppStream checks want the two to match), and
# under the game's own name as well.
set(VORSKALA_ICON ${PROJECT_SOURCE_DIR}/packaging/icons/vorskala.svg)
set(VORSKALA_ICON_NAMES vorskala io.github.vorskala.vorskala)
foreach(name ${VORSKALA_ICON_NAMES})
  install(FILES ${VORSKALA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${name}.svg)
endforeach()
find_program(VORSKALA_RSVG_CONVERT rsvg-convert)
if(VORSKALA_RSVG_CONVERT)
  set(pngs "")
  foreach(size 48 64 128 256)
    set(png ${PROJECT_BINARY_DIR}/icons/${size}x${size}/vorskala.png)
    add_custom_command(OUTPUT ${png}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
                       COMMAND ${VORSKALA_RSVG_CONVERT} --width=${size} --height=${size} --format=png
                               --output=${png} ${VORSKALA_ICON}
                       DEPENDS ${VORSKALA_ICON} VERBATIM)
    foreach(name ${VORSKALA_ICON_NAMES})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${name}.png)
    endforeach()
    list(APPEND pngs ${png})
  endforeach()
  add_custom_target(vorskala_icons ALL DEPENDS ${pngs})
else()
  message(STATUS "rsvg-convert not found (librsvg2-bin): installing the icon as SVG only")
endif()
