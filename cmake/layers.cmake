# The native code in layers. Each layer is a static library compiled against an include root of
# its own that holds only the folders the layer may use, so an include that points up or sideways
# is a compile error, not a review comment:
#
#   shell/ (composition root, overlay, global shortcuts)
#     -> tray/, highlights/, store/        features, each on its own
#          -> core/ (bridge, settings, files)
#               -> platform/shell.h        the seam
#   platform/gtk/ -> core/, platform/shell.h
function(inkveil_layer target)
  cmake_parse_arguments(LAYER "" "" "SOURCES;SEES;LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  foreach(path ${LAYER_SEES})
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${LAYER_SOURCES})
  target_include_directories(${target} PRIVATE ${root})
  target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
endfunction()
