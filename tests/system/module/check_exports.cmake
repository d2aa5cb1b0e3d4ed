cmake_minimum_required(VERSION 3.25)
# Compares the dynamic symbol table of libSystem.so with the list of its interface, both ways.
#   cmake -DNM=nm -DLIBRARY=<libSystem.so> [-DLIST=<exports.txt>] [-DWRITE=ON] -P check_exports.cmake
# Run by CTest. WRITE=ON rewrites the list from the library instead of checking it.
if(NOT LIST)
  set(LIST ${CMAKE_CURRENT_LIST_DIR}/exports.txt)
endif()
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(exported)
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
    set(name "${CMAKE_MATCH_1}")
    # The linker's own markers of the data segment, present in some builds only.
    if(NOT name MATCHES "^(__bss_start|_edata|_end)$")
      list(APPEND exported "${name}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES exported)
list(SORT exported)

# A list line as the list keeps it: the mangled name, then the readable one as a comment.
find_program(CXXFILT c++filt)
function(list_lines out)
  set(result)
  foreach(name ${ARGN})
    set(readable "")
    if(CXXFILT)
      execute_process(COMMAND ${CXXFILT} ${name} OUTPUT_VARIABLE readable
                      OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    if(readable AND NOT readable STREQUAL name)
      list(APPEND result "${name}  # ${readable}")
    else()
      list(APPEND result "${name}")
    endif()
  endforeach()
  string(REPLACE ";" "\n" result "${result}")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

set(header
"# The interface of libSystem.so: exactly the names its dynamic symbol table holds
# (nm -D --defined-only), one mangled name a line, sorted; text after the name is a comment.
# The system_exports test fails when the library exports a name missing here or misses a name
# listed here, and prints the exact lines to add or remove.
#
# A new exported function or class: mark it LQ_API, build, run
#   ctest --test-dir build-asan -R system_exports --output-on-failure
# and paste the lines it prints (any place; the test does not mind the order). To rewrite the
# whole list from a build:
#   cmake -DNM=nm -DLIBRARY=build-asan/bin/libSystem.so -DWRITE=ON \\
#         -P tests/system/module/check_exports.cmake
")

# Whatever the list says, the standard library's instantiations and the anonymous namespace stay
# inside (a line pasted blindly must not let them out).
foreach(name ${exported})
  if(name MATCHES "_GLOBAL__N_" OR name MATCHES "^_Z(T[IVS]|GVZ|Z)?N?K?St")
    message(SEND_ERROR "exported but internal, hide it: ${name}")
  endif()
endforeach()

if(WRITE)
  list_lines(body ${exported})
  file(WRITE ${LIST} "${header}${body}\n")
  list(LENGTH exported count)
  message(STATUS "${count} names written to ${LIST}")
  return()
endif()

file(STRINGS ${LIST} listed_lines)
set(listed)
set(listed_text)  # name -> the line as written, for the message
foreach(line IN LISTS listed_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(line MATCHES "^[ \t]*([^ \t#]+)")
    set(name "${CMAKE_MATCH_1}")
    list(APPEND listed "${name}")
    string(MAKE_C_IDENTIFIER "${name}" key)
    set(line_${key} "${line}")
  endif()
endforeach()

set(missing ${listed})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${listed})

if(extra OR missing)
  set(text "libSystem.so does not export exactly the names of ${LIST}.\n")
  if(extra)
    list_lines(add ${extra})
    string(APPEND text "\nExported but not listed (add these lines, or hide the names):\n${add}\n")
  endif()
  if(missing)
    set(remove)
    foreach(name ${missing})
      string(MAKE_C_IDENTIFIER "${name}" key)
      list(APPEND remove "${line_${key}}")
    endforeach()
    string(REPLACE ";" "\n" remove "${remove}")
    string(APPEND text
           "\nListed but not exported (remove these lines, or export the names again):\n${remove}\n")
  endif()
  # NOTICE prints the lines as they are (an error message is reflowed).
  message(NOTICE "${text}")
  message(FATAL_ERROR "The exports differ from the list; see the lines above.")
endif()
list(LENGTH exported count)
message(STATUS "${count} exported names match ${LIST}")
