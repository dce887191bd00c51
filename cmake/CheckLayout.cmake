# The house's floors: a folder includes only itself and the floors below it, and no core/
# includes a ui/. Run by the build (target layout_check) so a wrong include fails it at once.
#   cmake -DROOT=<source root> -P cmake/CheckLayout.cmake
set(floors
  base 0
  frames 1
  project 2 media 2 calendar 2
  displaylink 3
  editors 4
  Languages 5 tools 5
  app 6)

set(folders "")
set(i 0)
list(LENGTH floors n)
while(i LESS n)
  list(GET floors ${i} name)
  math(EXPR j "${i} + 1")
  list(GET floors ${j} level)
  set(floor_${name} ${level})
  list(APPEND folders ${name})
  math(EXPR i "${i} + 2")
endwhile()

set(faults "")
foreach(folder ${folders})
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(f ${files})
    file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    string(REGEX MATCH "^[^/]+/(core|ui)/" own_room "${f}")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
      string(REGEX MATCH "^[^/]+" target "${inc}")
      if(NOT DEFINED floor_${target})
        continue() # a file beside this one, or outside the house's folders
      endif()
      if(NOT target STREQUAL folder AND NOT floor_${target} LESS floor_${folder})
        list(APPEND faults "${f}: ${inc} (${target} is not below ${folder})")
      endif()
      if(own_room MATCHES "/core/$" AND inc MATCHES "^[^/]+/ui/")
        list(APPEND faults "${f}: ${inc} (a core file includes a window)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layout:\n  ${text}")
endif()
