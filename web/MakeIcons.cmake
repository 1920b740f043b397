# The app's icons from the desktop's: PNGs at the sizes installers ask for, and a maskable one
# whose plan sits inside the central circle that every platform's mask keeps, on a full square.
# cmake -DRSVG_CONVERT=... -DICON=madorin.svg -DSITE=site -DWORK=scratch -P MakeIcons.cmake
file(READ ${ICON} Svg)
string(REGEX REPLACE "^.*<svg[^>]*>" "" Inner "${Svg}")
string(REGEX REPLACE "</svg>.*$" "" Inner "${Inner}")
# The 32-unit picture's corners are 20 units from its centre at most: a 52-unit square puts
# them inside the mask's circle (40 % of the side).
file(WRITE ${WORK}/madorin-maskable.svg
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"52\" height=\"52\" viewBox=\"-10 -10 52 52\">\n"
  "<rect x=\"-10\" y=\"-10\" width=\"52\" height=\"52\" fill=\"#ffffff\"/>\n${Inner}</svg>\n")
foreach(Job IN ITEMS "${ICON}|192|madorin-192.png" "${ICON}|512|madorin-512.png"
                     "${WORK}/madorin-maskable.svg|512|madorin-maskable-512.png")
  string(REPLACE "|" ";" Job "${Job}")
  list(GET Job 0 Source)
  list(GET Job 1 Size)
  list(GET Job 2 Name)
  execute_process(COMMAND ${RSVG_CONVERT} -w ${Size} -h ${Size} -o ${SITE}/${Name} ${Source}
                  RESULT_VARIABLE Status)
  if(NOT Status EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not make ${Name} from ${Source}")
  endif()
endforeach()
