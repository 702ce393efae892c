# Draws the stock pictures and renders the regular font twice into fresh folders and checks
# that both runs and the build's own resources hold the same bytes.
#   cmake -DPICTURES=<halyard_pictures> -DFONTS=<halyard_fonts> -DFONT=<ttf> -DRESOURCES=<dir>
#         -DOUT=<scratch dir> -P StockContentIsDeterministic.cmake
foreach(run a b)
  file(REMOVE_RECURSE ${OUT}/${run})
  file(MAKE_DIRECTORY ${OUT}/${run}/fonts)
  execute_process(COMMAND ${PICTURES} ${OUT}/${run} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "halyard_pictures failed (${rc})")
  endif()
  execute_process(COMMAND ${FONTS} ${FONT} 28 ${OUT}/${run} font RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "halyard_fonts failed (${rc})")
  endif()
endforeach()
foreach(name WhiteBlank1x1.png Point.png fonts/font.png fonts/font.fnt)
  file(SHA256 ${OUT}/a/${name} first)
  file(SHA256 ${OUT}/b/${name} second)
  file(SHA256 ${RESOURCES}/${name} built)
  if(NOT first STREQUAL second OR NOT first STREQUAL built)
    message(FATAL_ERROR "${name} differs between runs")
  endif()
endforeach()
