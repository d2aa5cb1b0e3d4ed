cmake_minimum_required(VERSION 3.25)
# Checks the dynamic symbol table of libSystem.so. Run by CTest with NM and LIBRARY set.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(names)
foreach(line ${lines})
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()

# Part of the interface (mangled: the names carry their argument types).
set(required
  _Z7StrInitv                 # StrInit()
  _Z14StrStringErrorv         # StrStringError()
  _Z9StrAssignPKcsPcs         # StrAssign(const char*, short, char*, short)
  _Z10StrsprintfPcPKcz        # Strsprintf(char*, const char*, ...)
  _Z11StrvfprintfP8_IO_FILEPKcP13__va_list_tag  # Strvfprintf(FILE*, const char*, va_list)
  _Z6ErrSetP13TskKovaModuleiiPv  # ErrSet(TskKovaModule*, LONG, LONG, void*)
  _Z9ErrReportv               # ErrReport()
  _Z9TraceCodej               # TraceCode(uint32_t)
  _Z3ERR11eErrorLeveljjjPvi   # ERR(eErrorLevel, uint32_t, uint32_t, uint32_t, void*, int)
  _ZN4Tree10DepthFirstEv      # Tree::DepthFirst()
  _ZN8SortTree6InsertEP17DoubleListElement  # SortTree::Insert(DoubleListElement*)
)
foreach(name ${required})
  if(NOT name IN_LIST names)
    message(SEND_ERROR "not exported: ${name}")
  endif()
endforeach()

# Internal helpers, the anonymous namespace and the standard library's instantiations stay inside.
foreach(name ${names})
  if(name MATCHES "Strsnprintf|Strvsnprintf|StrFormatBounded|SeamsGet|SeamsSet|SeamsRecorder|gStrStringError|StrFlagSet"
     OR name MATCHES "TraceLogging|TraceLogCode|TraceLogClear|TraceDeferred|ModuleTracef|MsgAlertf"
     OR name MATCHES "_GLOBAL__N_"
     OR name MATCHES "^_Z(T[IVS]|GVZ|Z)?N?K?St")
    message(SEND_ERROR "exported but internal: ${name}")
  endif()
endforeach()
list(LENGTH names count)
message(STATUS "${count} exported symbols checked")
