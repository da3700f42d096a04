# SPDX-License-Identifier: GPL-3.0-or-later
# The program's pictures are drawn as SVG here and rendered to PNG at build time, so that the
# program reads small PNGs from its own resources and loads neither an SVG plugin nor the
# desktop's icon theme. Each picture is rendered at the sizes the windows show it, at twice those
# sizes for high-density screens (name@2x.png), and greyed and faded through disabled.css for
# controls that are disabled: Qt's own greying of a colourful picture stays too close to it.
# Included from the top-level CMakeLists.txt, in its directory, so that the rules below belong to
# qentro_ui's directory.

find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin

set(QENTRO_PICTURE_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/resources/icons)
set(QENTRO_PICTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/pictures)
file(MAKE_DIRECTORY ${QENTRO_PICTURE_DIR})
set(QENTRO_PICTURES)

# One PNG of name.svg, pixels wide and high, as file png; further arguments go to rsvg-convert.
function(qentro_render_png name pixels png)
  set(svg ${QENTRO_PICTURE_SOURCE}/${name}.svg)
  set(options ${ARGN})
  set(inputs ${svg})
  if(options)
    list(APPEND inputs ${QENTRO_PICTURE_SOURCE}/disabled.css)
  endif()
  add_custom_command(
    OUTPUT ${QENTRO_PICTURE_DIR}/${png}
    COMMAND ${RSVG_CONVERT} -w ${pixels} -h ${pixels} ${options} -o ${QENTRO_PICTURE_DIR}/${png}
            ${svg}
    DEPENDS ${inputs}
    COMMENT "Rendering ${png}"
    VERBATIM)
  set(QENTRO_PICTURES ${QENTRO_PICTURES} ${QENTRO_PICTURE_DIR}/${png} PARENT_SCOPE)
endfunction()

# A command's or a button's picture at each of the given sizes, normal and disabled, 1x and 2x:
# name-SIZE.png, name-SIZE@2x.png, name-disabled-SIZE.png, name-disabled-SIZE@2x.png.
function(qentro_picture name)
  foreach(size ${ARGN})
    math(EXPR double "${size} * 2")
    qentro_render_png(${name} ${size} ${name}-${size}.png)
    qentro_render_png(${name} ${double} ${name}-${size}@2x.png)
    qentro_render_png(${name} ${size} ${name}-disabled-${size}.png
                      -s ${QENTRO_PICTURE_SOURCE}/disabled.css)
    qentro_render_png(${name} ${double} ${name}-disabled-${size}@2x.png
                      -s ${QENTRO_PICTURE_SOURCE}/disabled.css)
  endforeach()
  set(QENTRO_PICTURES ${QENTRO_PICTURES} PARENT_SCOPE)
endfunction()

# The commands show their pictures on the toolbar (the buttons' icon size in Main.ui, 18) and in
# the menus (the style's small icon size, 16); the push buttons at the style's button icon size.
foreach(command new-user select-user save buy ex-rights report history fee-settings help about
                close-user)
  qentro_picture(${command} 16 18)
endforeach()
foreach(button ok cancel forecast edit cash clear)
  qentro_picture(${button} 16)
endforeach()
# The program's icon, for title bars, task bars and the About box.
foreach(size 16 24 32 48 64 128 256)
  qentro_render_png(qentro ${size} qentro-${size}.png)
endforeach()

qt_add_resources(qentro_ui pictures PREFIX /pictures BASE ${QENTRO_PICTURE_DIR}
                 FILES ${QENTRO_PICTURES})
