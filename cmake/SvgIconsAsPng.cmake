# For a build of the editor without Qt Svg (Windows, see scripts/windows
# --editor): the SVG icons of a resource file are drawn once, when the build
# is configured, by rsvg-convert into PNG files of 48 pixels square, and a
# resource file of the same name lists them under the SVG files' names. Qt's
# icons find a picture's format from its content, so the code names the same
# files either way.
#
#   svg_icons_as_png(QRC_FILE OUTPUT_VARIABLE)   the new resource file's path
function(svg_icons_as_png qrc output)
  find_program(OMBRELIA_RSVG_CONVERT rsvg-convert REQUIRED)
  get_filename_component(qrc_dir ${qrc} DIRECTORY)
  get_filename_component(qrc_name ${qrc} NAME)
  set(png_dir ${CMAKE_CURRENT_BINARY_DIR}/icons-png)
  file(MAKE_DIRECTORY ${png_dir})
  file(READ ${qrc} text)
  string(REGEX MATCHALL "<file>[^<]+</file>" entries "${text}")
  set(listing "<RCC>\n  <qresource prefix=\"/\">\n")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "</?file>" "" name "${entry}")
    set(source ${qrc_dir}/${name})
    if(name MATCHES "\\.svg$")
      string(MAKE_C_IDENTIFIER ${name} png_name)
      set(target ${png_dir}/${png_name}.png)
      execute_process(COMMAND ${OMBRELIA_RSVG_CONVERT} -w 48 -h 48 ${source} -o ${target}
        COMMAND_ERROR_IS_FATAL ANY)
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      set(source ${target})
    endif()
    string(APPEND listing "    <file alias=\"${name}\">${source}</file>\n")
  endforeach()
  string(APPEND listing "  </qresource>\n</RCC>\n")
  set(new_qrc ${CMAKE_CURRENT_BINARY_DIR}/${qrc_name})
  file(WRITE ${new_qrc} "${listing}")
  set(${output} ${new_qrc} PARENT_SCOPE)
endfunction()
