# One include root per layer. A layer's headers are included as
# "layer/Header.h"; the root that makes them reachable holds that one layer's
# folder and nothing else (build/layers/<layer>/<layer> links to src/<layer>).
# A library exports its own root and gets the roots of the layers below it
# only through the libraries it links, so an include that runs up a layer
# (formats including "songlist/...") fails to build.
#
#   pellucon_layer_includes(<target> <layer>)
#       <target> exports the root of src/<layer> (the folder of the calling
#       CMakeLists.txt) as its PUBLIC include path.
function(pellucon_layer_includes target layer)
  set(_root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${_root})
  if(NOT EXISTS ${_root}/${layer})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${_root}/${layer} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${_root})
endfunction()
