# Run by CTest (tests/CMakeLists.txt): shows that CheckLayers.cmake tells a Qt
# include where it belongs from one where it does not. A tree holding nothing
# but one file with a Qt include, in FOLDER, is checked; EXPECT says how the
# check must end.
#   -DCHECK=<CheckLayers.cmake> -DFOLDER=src/player -DEXPECT=fail|pass -DWORK_DIR=...
string(REPLACE "/" "_" _name ${FOLDER})
set(_tree ${WORK_DIR}/${_name})
file(REMOVE_RECURSE ${_tree})
file(WRITE ${_tree}/${FOLDER}/Probe.h "#pragma once\n#include <QString>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${_tree} -P ${CHECK}
                RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(EXPECT STREQUAL "fail")
  if(_rc EQUAL 0)
    message(FATAL_ERROR "a Qt include in ${FOLDER} passed the check")
  endif()
  # CMake wraps the message's lines: compare it with its blanks taken out.
  string(REGEX REPLACE "[ \t\n]+" "" _said "${_err}")
  if(NOT _said MATCHES "${FOLDER}/Probe.h:Qtheaderinatoolkit-freefolder")
    message(FATAL_ERROR "the check failed without naming ${FOLDER}/Probe.h:\n${_err}")
  endif()
elseif(NOT _rc EQUAL 0)
  message(FATAL_ERROR "a Qt include in ${FOLDER} failed the check:\n${_err}")
endif()
