# Run by CTest (tests/CMakeLists.txt): compiles one-line probes with exactly
# the include path a library's target gives its sources, and checks that a
# header of every layer the library may use is found, and a header of every
# other layer is not.
#   -DCOMPILER=... -DLIBRARY=<layer> -DINCLUDES=<dir;dir> -DALLOWED=<layer;...>
#   -DLAYERS=<layer;...> -DSOURCE_DIR=... -DWORK_DIR=...
file(MAKE_DIRECTORY ${WORK_DIR})
set(_flags "")
foreach(_dir IN LISTS INCLUDES)
  list(APPEND _flags "-I${_dir}")
endforeach()
set(_failures "")
foreach(_layer IN LISTS LAYERS)
  file(GLOB _headers RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/${_layer}/*.h)
  if(NOT _headers)
    continue()
  endif()
  # A header that needs no Qt, where the layer has one: the probe is
  # compiled with the library's own include path, which may lack Qt's.
  list(SORT _headers)
  list(GET _headers 0 _header)
  foreach(_candidate IN LISTS _headers)
    file(STRINGS ${SOURCE_DIR}/src/${_candidate} _qt REGEX "#[ \t]*include[ \t]*<Q")
    if(NOT _qt)
      set(_header ${_candidate})
      break()
    endif()
  endforeach()
  set(_probe ${WORK_DIR}/${LIBRARY}-uses-${_layer}.cpp)
  file(WRITE ${_probe} "#include \"${_header}\"\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${_flags} ${_probe}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  list(FIND ALLOWED ${_layer} _index)
  if(_index GREATER_EQUAL 0 AND NOT _rc EQUAL 0)
    list(APPEND _failures "${LIBRARY} may include ${_header}, but it does not build:\n${_err}")
  elseif(_index LESS 0 AND _rc EQUAL 0)
    list(APPEND _failures "${LIBRARY} must not reach ${_header}, but it builds")
  elseif(_index LESS 0 AND NOT _err MATCHES "No such file")
    list(APPEND _failures "${LIBRARY} including ${_header} failed for another reason:\n${_err}")
  endif()
endforeach()
if(_failures)
  list(JOIN _failures "\n" _text)
  message(FATAL_ERROR "${_text}")
endif()
