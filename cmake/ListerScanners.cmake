# lister_scanners(OUT_VAR RULE_FILE [SOURCE FILE] [HEADER FILE]): a token
# lister's two scanners, generated from RULE_FILE into the current binary
# folder, for the program and for the fuzz targets alike; OUT_VAR is set to
# their sources.
#   - its own scanner, SOURCE (lex.yy.cpp unless given), with the table
#     options of the batch scanners (FLEX_TABLE_OPTIONS), and with HEADER,
#     the header that declares it (for a caller that drives it from outside);
#   - its explaining scanner (common/token_explain.h), beside it with
#     _explaining before .yy.cpp, with the explain_ prefix and
#     EXPLAINING_BUILD defined: the program links it beside its own and runs
#     it only when asked.
function(lister_scanners out_var rule_file)
  cmake_parse_arguments(arg "" "SOURCE;HEADER" "" ${ARGN})
  set(source lex.yy.cpp)
  if(arg_SOURCE)
    set(source ${arg_SOURCE})
  endif()
  string(REGEX REPLACE "\\.yy\\.cpp$" "" stem ${source})
  set(dir ${CMAKE_CURRENT_BINARY_DIR})
  set(header "")
  if(arg_HEADER)
    set(header DEFINES_FILE ${dir}/${arg_HEADER})
  endif()
  FLEX_TARGET(${stem}_scanner ${rule_file} ${dir}/${source}
              COMPILE_FLAGS "${FLEX_TABLE_OPTIONS}" ${header})
  FLEX_TARGET(${stem}_explaining ${rule_file} ${dir}/${stem}_explaining.yy.cpp
              COMPILE_FLAGS "-Pexplain_")
  set_source_files_properties(${FLEX_${stem}_explaining_OUTPUTS}
                              PROPERTIES COMPILE_DEFINITIONS EXPLAINING_BUILD)
  set(${out_var} ${FLEX_${stem}_scanner_OUTPUTS} ${FLEX_${stem}_explaining_OUTPUTS} PARENT_SCOPE)
endfunction()
